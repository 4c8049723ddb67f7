// Speed and load of the local-network team server, all traffic on 127.0.0.1 and bounded in count
// and time (the server itself listens on every interface; nothing here talks to another address).
//
// 1. Requests per second for a small embedded asset (/favicon.svg) and for GET /api/wifi/info,
//    50 concurrent clients, measured with wrk beside nginx (one worker) serving the same bytes from
//    a file, in the same run and interleaved. The team server answers one request per connection
//    (it always closes after its answer), so the comparison sends "Connection: close" to both; nginx
//    with keep-alive connections is printed as well, for reference.
// 2. A snapshot of 50,000 sales: the sales table is filled in one package import, the host
//    publishes it from the store, a collaborator signs in through the team API (first access, with
//    the 600,000-iteration PBKDF2-SHA-256 digests computed here), and GET /api/wifi/snapshot is
//    timed from the request to the last byte of the answer.
// 3. Memory under 500 idle or slow connections from one device (source address 127.0.0.2): the
//    host's resident memory (VmRSS) and thread count from /proc before and while the connections are
//    held, what the server's connection caps did with them (closed at once, closed at the request
//    deadline, still open), and whether another device (127.0.0.1) is served meanwhile.
//
// Bench-only tools, not part of the project's setup: nginx and wrk from Debian
//   apt-get install -y nginx-light wrk
// Usage: node bench/lan_load.mjs [seconds per wrk run, default 8]
//   KALDEO_BINARY chooses the host binary (default build/kaldeo), NGINX and WRK the tools.
import { spawn, execFileSync } from 'node:child_process';
import { pbkdf2Sync } from 'node:crypto';
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startHost } from '../tests/e2e/host.mjs';
import { shopSales } from './sales.mjs';

const seconds = Number(process.argv[2] ?? 8);
const nginxBinary = process.env.NGINX ?? '/usr/sbin/nginx';
const wrkBinary = process.env.WRK ?? 'wrk';
const loopback = '127.0.0.1';
const clients = 50;
const saleCount = 50000;
const idleConnections = 500;
const tricklingConnections = 100;  // of the 500, these send one byte of a request head per second
// The flood comes from one misbehaving device: another loopback source address, still sent to 127.0.0.1.
const floodAddress = '127.0.0.2';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;

// One HTTP exchange on 127.0.0.1 with node:http (no compression asked), answered as raw bytes.
function request(port, path, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const outgoing = http.request({ host: loopback, port, path, method, headers, agent: false, timeout: 60000 }, (response) => {
      const firstByteMs = performance.now() - started;
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks),
        firstByteMs, ms: performance.now() - started }));
    });
    outgoing.on('timeout', () => outgoing.destroy(new Error(`${path}: no answer within 60 s`)));
    outgoing.on('error', reject);
    if (body !== undefined) outgoing.write(body);
    outgoing.end();
  });
}

// The host's resident memory and thread count.
function hostMemory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return { rssKib: Number(status.match(/^VmRSS:\s+(\d+)/m)[1]), threads: Number(status.match(/^Threads:\s+(\d+)/m)[1]) };
}

function freeLoopbackPort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, loopback, () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// ---- The host in serve mode, its secret and its native commands --------------------------------

const host = await startHost();
const servePort = Number(new URL(host.address).port);
const index = (await request(servePort, '/', { headers: { Host: `127.0.0.1:${servePort}` } })).body.toString();
const secret = JSON.parse(index.match(/window\.__KALDEO_HOTE__=(.*?);<\/script>/)[1]).secret;

async function command(name, args) {
  const body = JSON.stringify(args);
  const answer = await request(servePort, `/commande/${name}`, {
    method: 'POST', body,
    headers: { Host: `127.0.0.1:${servePort}`, Origin: host.address.replace(/\/$/, ''), 'X-Kaldeo-Secret': secret,
      'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) },
  });
  const parsed = JSON.parse(answer.body.toString());
  if (answer.status !== 200 || parsed.ok === false) throw new Error(`${name}: ${answer.status} ${answer.body.toString().slice(0, 300)}`);
  return parsed.resultat;
}

const scratch = mkdtempSync(join(tmpdir(), 'kaldeo-lan-bench-'));
chmodSync(scratch, 0o755);  // nginx's worker runs as an unprivileged user when started as root
let nginx;
try {
  await command('creer_proprietaire', { identifiant: 'proprietaire', pin: '246810', profil: {} });
  const started = await command('demarrer_serveur_wifi', { port: 0, snapshotJson: '' });
  const lanPort = started.port;
  console.log(`host pid ${host.pid}, team server on port ${lanPort} (traffic sent to ${loopback} only)`);

  // ---- 1. Requests per second beside nginx --------------------------------------------------------

  // nginx serves, from files, the very bytes the team server answers for both addresses.
  const site = join(scratch, 'site');
  mkdirSync(join(site, 'api/wifi'), { recursive: true });
  const favicon = await request(lanPort, '/favicon.svg');
  const info = await request(lanPort, '/api/wifi/info');
  writeFileSync(join(site, 'favicon.svg'), favicon.body);
  writeFileSync(join(site, 'api/wifi/info'), info.body);
  console.log(`/favicon.svg: ${favicon.status}, ${favicon.body.length} bytes${favicon.headers['content-encoding'] ? ` (${favicon.headers['content-encoding']})` : ''}; ` +
    `/api/wifi/info: ${info.status}, ${info.body.length} bytes`);

  const nginxPort = await freeLoopbackPort();
  writeFileSync(join(scratch, 'nginx.conf'), `
worker_processes 1;
daemon off;
pid ${scratch}/nginx.pid;
error_log ${scratch}/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path ${scratch}/body;
  proxy_temp_path ${scratch}/proxy;
  fastcgi_temp_path ${scratch}/fastcgi;
  uwsgi_temp_path ${scratch}/uwsgi;
  scgi_temp_path ${scratch}/scgi;
  types { image/svg+xml svg; }
  default_type application/json;
  server {
    listen ${loopback}:${nginxPort};
    root ${site};
  }
}
`);
  nginx = spawn(nginxBinary, ['-p', scratch, '-e', join(scratch, 'nginx-error.log'), '-c', join(scratch, 'nginx.conf')], { stdio: 'ignore' });
  for (let tries = 0; ; tries++) {
    const answer = await request(nginxPort, '/favicon.svg').catch((error) => ({ status: error.code }));
    if (answer.status === 200) break;
    if (tries > 50) throw new Error(`nginx did not serve the file: ${answer.status}, see ${scratch}/nginx-error.log`);
    await sleep(100);
  }

  // One wrk run of `seconds` with 50 connections on two threads; requests per second and failures.
  function wrk(port, path, closeEach) {
    const args = ['-t2', `-c${clients}`, `-d${seconds}s`, '--timeout', '5s'];
    if (closeEach) args.push('-H', 'Connection: close');
    const output = execFileSync(wrkBinary, [...args, `http://${loopback}:${port}${path}`], { encoding: 'utf8', timeout: (seconds + 30) * 1000 });
    const socketErrors = output.match(/Socket errors: (.*)/)?.[1];
    const non2xx = output.match(/Non-2xx or 3xx responses: (\d+)/)?.[1];
    return {
      perSecond: Number(output.match(/Requests\/sec:\s+([\d.]+)/)[1]),
      notes: [socketErrors && `socket errors ${socketErrors}`, non2xx && `${non2xx} non-2xx`].filter(Boolean).join(', '),
    };
  }

  const rates = [];
  for (const path of ['/favicon.svg', '/api/wifi/info']) {
    const kaldeo = wrk(lanPort, path, true);
    const reference = wrk(nginxPort, path, true);
    const keptAlive = wrk(nginxPort, path, false);
    rates.push({ path, kaldeo, reference, keptAlive });
  }

  // ---- 2. A snapshot of 50,000 sales ---------------------------------------------------------------

  await command('creer_collaborateur', {
    nom_complet: 'Awa Diallo', identifiant: 'awa', mot_de_passe: 'secret1', pin: '246810', role: 'operateur',
    telephone_whatsapp: '', adresse_base: `http://${loopback}:${lanPort}`, utilisateur: 'proprietaire',
  });
  const sales = shopSales(saleCount);
  let clock = performance.now();
  const imported = await command('importer_paquet_sync', { contenu: JSON.stringify({ tables: { ventes_librairie: sales } }), utilisateur: 'proprietaire' });
  const fillMs = performance.now() - clock;
  clock = performance.now();
  const published = await command('maj_snapshot_wifi', { snapshotJson: '' });
  const publishMs = performance.now() - clock;

  const digest = (text, saltHex) => pbkdf2Sync(text, Buffer.from(saltHex, 'hex'), 600000, 32, 'sha256').toString('hex');
  const salt = JSON.parse((await request(lanPort, '/api/wifi/salt?identifiant=awa')).body.toString());
  const newSalt = '00112233445566778899aabbccddeeff';
  const loginBody = JSON.stringify({
    identifiant: 'awa', pin_hash_hex: digest('246810', salt.sel_hex), mot_de_passe_hash_hex: digest('secret1', salt.sel_hex),
    device_label: 'Banc de charge',
    nouveau_sel_hex: newSalt, nouveau_pin_hash_hex: digest('135791', newSalt), nouveau_mdp_hash_hex: digest('mon-secret', newSalt),
  });
  const login = await request(lanPort, '/api/wifi/login', {
    method: 'POST', body: loginBody, headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(loginBody) },
  });
  const { token } = JSON.parse(login.body.toString());
  if (!token) throw new Error(`sign-in refused: ${login.status} ${login.body.toString()}`);

  const snapshotTimes = [];
  const snapshotFirstBytes = [];
  let snapshotBytes = 0;
  let snapshotSales = 0;
  for (let run = 0; run < 6; run++) {
    const answer = await request(lanPort, '/api/wifi/snapshot', { headers: { Authorization: `Bearer ${token}` } });
    if (answer.status !== 200) throw new Error(`snapshot: ${answer.status} ${answer.body.toString().slice(0, 200)}`);
    snapshotTimes.push(answer.ms);
    snapshotFirstBytes.push(answer.firstByteMs);
    snapshotBytes = answer.body.length;
    if (run === 0) snapshotSales = JSON.parse(answer.body.toString()).tables?.ventes_librairie?.length;
  }

  // ---- 3. Memory under 500 idle or slow connections --------------------------------------------------

  const before = hostMemory(host.pid);
  const sockets = [];
  // When the server closed each connection, counted from its connection: at once (past the cap), around the
  // 5 s request deadline, or at another time.
  const fate = { connected: 0, closedAtOnce: 0, closedAtDeadline: 0, closedOtherwise: 0, resetOrError: 0, answered: 0 };
  const opened = performance.now();
  for (let i = 0; i < idleConnections; i++) {
    const socket = net.connect({ host: loopback, port: lanPort, localAddress: floodAddress });
    const entry = { socket, connectedAt: 0, closed: false, trickle: i < tricklingConnections };
    socket.on('connect', () => { fate.connected++; entry.connectedAt = performance.now(); });
    socket.on('data', () => { fate.answered++; });
    socket.on('error', () => { fate.resetOrError++; });
    socket.on('close', () => {
      entry.closed = true;
      if (!entry.connectedAt) return;
      const openMs = performance.now() - entry.connectedAt;
      if (openMs < 1000) fate.closedAtOnce++;
      else if (openMs > 4500 && openMs < 6500) fate.closedAtDeadline++;
      else fate.closedOtherwise++;
    });
    sockets.push(entry);
  }
  const head = 'GET /api/wifi/info HTTP/1.1\r\nHost: 127.0.0.1\r\n';
  let sent = 0;
  let peak = before;
  let peakThreads = before.threads;
  let legitimate = null;
  // Eight seconds with the connections held (past the server's 5 s request deadline), sampling every 250 ms.
  for (let tick = 0; tick < 32; tick++) {
    await sleep(250);
    if (tick % 4 === 0) {
      for (const entry of sockets) if (entry.trickle && !entry.closed && entry.connectedAt) entry.socket.write(head[sent % head.length]);
      sent++;
    }
    const now = hostMemory(host.pid);
    if (now.rssKib > peak.rssKib) peak = now;
    peakThreads = Math.max(peakThreads, now.threads);
    if (tick === 8) {
      // Another device (127.0.0.1) while the flood is on.
      legitimate = await request(lanPort, '/api/wifi/info').then((answer) => `${answer.status} in ${answer.ms.toFixed(0)} ms`,
        (error) => `failed (${error.code ?? error.message})`);
    }
  }
  const during = hostMemory(host.pid);
  const stillOpen = sockets.filter((entry) => !entry.closed).length;
  const fateAtEnd = { ...fate };
  const heldMs = performance.now() - opened;
  for (const entry of sockets) entry.socket.destroy();
  await sleep(500);
  const afterwards = await request(lanPort, '/api/wifi/info').then((answer) => `${answer.status}`, (error) => `failed (${error.code})`);
  const after = hostMemory(host.pid);

  // ---- Report -----------------------------------------------------------------------------------------

  console.log(`\nrequests per second, ${clients} clients, wrk -t2 for ${seconds} s each, one request per connection:`);
  for (const { path, kaldeo, reference, keptAlive } of rates) {
    console.log(`  ${path}`);
    console.log(`    kaldeo team server:  ${kaldeo.perSecond.toFixed(0).padStart(7)} /s${kaldeo.notes ? `  (${kaldeo.notes})` : ''}`);
    console.log(`    nginx, 1 worker:     ${reference.perSecond.toFixed(0).padStart(7)} /s${reference.notes ? `  (${reference.notes})` : ''}`);
    console.log(`    ratio:               ${(100 * kaldeo.perSecond / reference.perSecond).toFixed(0).padStart(6)} %  (goal >= 25 %)`);
    console.log(`    nginx, keep-alive:   ${keptAlive.perSecond.toFixed(0).padStart(7)} /s  (reference only; ratio ${(100 * kaldeo.perSecond / keptAlive.perSecond).toFixed(0)} %)`);
  }
  console.log(`\nsnapshot of ${snapshotSales} sales (${(snapshotBytes / 1048576).toFixed(1)} MiB answer, revision ${published.revision}):`);
  console.log(`  store filled in one write (${imported.ajoutes} rows): ${fillMs.toFixed(0)} ms; published from the store: ${publishMs.toFixed(0)} ms`);
  console.log(`  GET /api/wifi/snapshot, first: ${snapshotTimes[0].toFixed(0)} ms, median of ${snapshotTimes.length}: ${median(snapshotTimes).toFixed(0)} ms (goal < 300 ms)`);
  console.log(`    of which request to first byte of the answer (median): ${median(snapshotFirstBytes).toFixed(0)} ms`);
  console.log(`\n${idleConnections} idle connections from ${floodAddress} to 127.0.0.1:${lanPort} (${tricklingConnections} trickling a request head, one byte a second), held ${(heldMs / 1000).toFixed(1)} s:`);
  console.log(`  host RSS before: ${mib(before.rssKib)} (${before.threads} threads)`);
  console.log(`  host RSS peak:   ${mib(peak.rssKib)}; at the end of the hold: ${mib(during.rssKib)}; most threads seen: ${peakThreads}`);
  console.log(`  host RSS after closing them: ${mib(after.rssKib)} (${after.threads} threads)`);
  console.log(`  connections: ${fateAtEnd.connected} connected, ${fateAtEnd.closedAtOnce} closed by the server within 1 s, ` +
    `${fateAtEnd.closedAtDeadline} closed at the 5 s request deadline, ${fateAtEnd.closedOtherwise} closed at another time, ` +
    `${stillOpen} still open at the end, ${fateAtEnd.resetOrError} reset or errors, ${fateAtEnd.answered} got bytes back`);
  console.log(`  GET /api/wifi/info from another device during the hold: ${legitimate}; after: ${afterwards}`);
} finally {
  if (nginx) {
    const exited = new Promise((done) => nginx.once('exit', done));
    nginx.kill('SIGQUIT');
    await exited;
  }
  rmSync(scratch, { recursive: true, force: true });
  await host.stop();
}
