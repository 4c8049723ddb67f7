// Load of the principal synchronisation loop, all traffic on 127.0.0.1 and bounded in count and
// time (the team server itself listens on every interface; nothing here talks to another address).
//
// 1. The real `kaldeo --serve` on a temporary data folder shares its store (demarrer_serveur_wifi).
//    Five managers are created on the principal and signed in through the team API (first access,
//    with the 600,000-iteration PBKDF2 digests computed here), four devices each: 20 devices.
// 2. Each device sends 500 changes to /api/wifi/mutate, with short random pauses: new sales, edits
//    of its own sales from the version it last saw, deletions. About 10 % of the accepted changes are
//    sent again with the same op_uuid (expected: idempotent), 5 % carry a stale version (expected:
//    409). Midway the host is killed with SIGKILL and started again on the same data folder, sharing
//    is started again, and the devices send again what got no answer.
// 3. At the end: every accepted change is in the database exactly once (record, version, op_uuid,
//    its journal entry in the collaborator's name, deletion markers), every stale change got 409, the
//    journal chain verifies (verifier_journal), and nothing is left pending: the last change number
//    the store wrote is the last one the host gave.
// 4. With 50,000 sales shared: the CPU time of one idle cycle (the loop's thread, from /proc), and the
//    bytes moved by a device's refresh that finds nothing new.
//
// Usage: node bench/lan_sync_load.mjs    (KALDEO_BINARY chooses the host binary, default build/kaldeo)
import { execFileSync } from 'node:child_process';
import { pbkdf2 } from 'node:crypto';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { promisify } from 'node:util';
import { gunzipSync } from 'node:zlib';
import { hostCommand, startHost } from '../tests/e2e/host.mjs';
import { shopSales } from './sales.mjs';

const loopback = '127.0.0.1';
const managers = 5;
const devicesPerManager = 4;
const changesPerDevice = 500;
const saleCount = 50000;
const idleSeconds = 20;
const deadlineMs = 10 * 60 * 1000;  // the whole run
const table = 'ventes_librairie';
const started = performance.now();

const digest = async (text, saltHex) =>
  (await promisify(pbkdf2)(text, Buffer.from(saltHex, 'hex'), 600000, 32, 'sha256')).toString('hex');

// A small seeded generator, so that every run sends the same changes.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// One exchange with the team server on 127.0.0.1; rejects on a network failure.
function request(port, path, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const outgoing = http.request({ host: loopback, port, path, method, agent: false, timeout: 30000,
      headers: body === undefined ? headers : { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body), ...headers } },
    (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
      response.on('error', reject);
    });
    outgoing.on('timeout', () => outgoing.destroy(new Error(`${path}: no answer within 30 s`)));
    outgoing.on('error', reject);
    outgoing.end(body);
  });
}

// ---- The host, its sharing, and its restart after a kill ----------------------------------------

let host = await startHost();
const dataDir = host.dataDir;
let lanPort = 0;
let hostDown = null;  // a promise while the host is being started again
let leftAtKill = 0;
const databaseFile = join(dataDir, 'kaldeo_com_kaldeo_librairie_papeterie.sqlite3');

// A row's value read from the database file outside the host (python3's sqlite3, read-only).
function storedValue(tableName, key) {
  const script = 'import json,sqlite3,sys\n' +
    `row=sqlite3.connect(f"file:{sys.argv[1]}?mode=ro",uri=True).execute("SELECT donnees FROM ${tableName} WHERE cle = ?", (sys.argv[2],)).fetchone()\n` +
    'print(row[0] if row else "null")';
  return JSON.parse(execFileSync('python3', ['-c', script, databaseFile, key], { encoding: 'utf8' }))?.valeur;
}

async function startSharing() {
  const status = await hostCommand(host, 'demarrer_serveur_wifi', { port: 0, snapshotJson: '' });
  lanPort = status.port;
  return status;
}

async function killAndRestart() {
  const killedAt = performance.now();
  const exited = new Promise((done) => {
    const timer = setInterval(() => {
      try { process.kill(host.pid, 0); } catch { clearInterval(timer); done(); }
    }, 20);
  });
  process.kill(host.pid, 'SIGKILL');
  await exited;
  // What the killed host had accepted and its store had not written yet: written at the next start.
  const written = storedValue('meta', 'equipe_changements_ecrits') ?? 0;
  leftAtKill = JSON.parse(readFileSync(join(dataDir, 'wifi_state.json'), 'utf8'))
    .changements_en_attente.filter((change) => change.sequence > written).length;
  host = await startHost({ dataDir });
  await startSharing();
  return performance.now() - killedAt;
}

function loopThreadCpuNs(pid) {
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    if (readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim() === 'kaldeo-synchro')
      return Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
  }
  throw new Error('the loop thread is not running');
}

function processCpuNs(pid) {
  let total = 0;
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try { total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]); } catch { /* thread gone */ }
  }
  return total;
}

// The journal entries of module tables, oldest first, read from the database file outside the host.
function journalRows() {
  const script = 'import json,sqlite3,sys\n' +
    'rows=sqlite3.connect(f"file:{sys.argv[1]}?mode=ro",uri=True).execute(' +
    '"SELECT utilisateur, action, cible, details FROM journal ORDER BY horodatage, id").fetchall()\n' +
    'print(json.dumps(rows))';
  return JSON.parse(execFileSync('python3', ['-c', script, databaseFile],
    { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 }));
}

try {
  const timer = setTimeout(() => { console.error('the benchmark ran past its deadline'); process.exit(1); }, deadlineMs);
  timer.unref();

  await hostCommand(host, 'creer_proprietaire', { identifiant: 'proprietaire', pin: '246810', profil: {} });
  await startSharing();
  console.log(`host pid ${host.pid}, team server on port ${lanPort} (traffic sent to ${loopback} only)`);

  // ---- 1. Twenty devices of five managers ---------------------------------------------------------

  const names = Array.from({ length: managers }, (_, m) => `gerant${m + 1}`);
  for (const name of names) {
    await hostCommand(host, 'creer_collaborateur', {
      nom_complet: `Gérant ${name}`, identifiant: name, mot_de_passe: 'secret1', pin: '246810', role: 'gestionnaire',
      telephone_whatsapp: '', adresse_base: `http://${loopback}:${lanPort}`, utilisateur: 'proprietaire',
    });
  }
  const login = async (body) => {
    const answer = await request(lanPort, '/api/wifi/login', { method: 'POST', body: JSON.stringify(body) });
    const parsed = JSON.parse(answer.body.toString());
    if (!parsed.token) throw new Error(`sign-in refused: ${answer.status} ${answer.body.toString()}`);
    return parsed.token;
  };
  const signInStarted = performance.now();
  const devices = [];
  await Promise.all(names.map(async (name, m) => {
    const salt = JSON.parse((await request(lanPort, `/api/wifi/salt?identifiant=${name}`)).body.toString()).sel_hex;
    const newSalt = `00112233445566778899aabbccddee${String(m).padStart(2, '0')}`;
    const [pin, password, newPin, newPassword] = await Promise.all([
      digest('246810', salt), digest('secret1', salt), digest('135791', newSalt), digest('mon-secret', newSalt)]);
    for (let d = 0; d < devicesPerManager; d++) {
      const token = await login(d === 0
        ? { identifiant: name, pin_hash_hex: pin, mot_de_passe_hash_hex: password, device_label: `${name} appareil ${d}`,
          nouveau_sel_hex: newSalt, nouveau_pin_hash_hex: newPin, nouveau_mdp_hash_hex: newPassword }
        : { identifiant: name, pin_hash_hex: newPin, mot_de_passe_hash_hex: newPassword, device_label: `${name} appareil ${d}` });
      devices.push({ name, index: devices.length, token });
    }
  }));
  console.log(`${devices.length} devices signed in (${managers} first accesses) in ${((performance.now() - signInStarted) / 1000).toFixed(1)} s`);

  // ---- 2. 500 changes per device, a kill midway ----------------------------------------------------

  const records = new Map();  // id → { user, ops: accepted upserts' op_uuid in order, deleted }
  const counts = { sent: 0, accepted: 0, acceptedAfterLostAnswer: 0, resent: 0, resentIdempotent: 0, stale: 0, stale409: 0,
    unexpected: [], networkRetries: 0, busyRetries: 0, deletes: 0 };
  const deletesByUser = new Map();
  const total = devices.length * changesPerDevice;
  let answered = 0;
  let killMs = null;

  // Sends one change until the host answers it; a change that got no answer is sent again as it was.
  async function send(device, change) {
    for (;;) {
      if (hostDown) await hostDown;
      try {
        const answer = await request(lanPort, '/api/wifi/mutate', {
          method: 'POST', body: JSON.stringify(change), headers: { Authorization: `Bearer ${device.token}` } });
        if (answer.status === 503) {
          counts.busyRetries++;
          await sleep(200);
          continue;
        }
        return { status: answer.status, body: JSON.parse(answer.body.toString()) };
      } catch {
        counts.networkRetries++;
        await sleep(100 + Math.random() * 200);
      }
    }
  }

  function noteAnswered() {
    answered++;
    if (answered === Math.floor(total / 2) && !hostDown) {
      hostDown = killAndRestart().then((ms) => { killMs = ms; hostDown = null; });
    }
  }

  async function runDevice(device) {
    const next = random(1000 + device.index);
    const own = new Map();  // id → version last seen, for the device's own live records
    let created = 0;
    for (let step = 0; step < changesPerDevice; step++) {
      await sleep(Math.floor(next() * 15));
      const ids = [...own.keys()];
      const pick = () => ids[Math.floor(next() * ids.length)];
      const op = `op-${device.index}-${step}`;
      let change;
      let kind;
      if (step % 20 === 7 && ids.length > 0) {
        kind = 'stale';
        const id = pick();
        change = { type: 'upsert', table, op_uuid: op, base_version: own.get(id) - 1,
          record: { id, nom_client: `Version périmée ${op}`, date_vente: '01/12/2026' } };
      } else if (next() < 0.1 && ids.length > 5) {
        kind = 'delete';
        change = { type: 'delete', table, op_uuid: op, id: pick() };
      } else if (next() < 0.35 && ids.length > 0) {
        kind = 'edit';
        const id = pick();
        change = { type: 'upsert', table, op_uuid: op, base_version: own.get(id),
          record: { id, numero_facture: `VEN-${device.index}-${id}`, nom_client: `Client ${op}`, date_vente: '02/12/2026',
            quantite: 1 + (step % 5), prix_unitaire: 3500, montant_total: 3500 * (1 + (step % 5)), statut: 'Payée & Retirée' } };
      } else {
        kind = 'create';
        const id = `appareil-${device.index}-${created++}`;
        change = { type: 'upsert', table, op_uuid: op,
          record: { id, numero_facture: `VEN-${device.index}-${id}`, nom_client: `Client ${op}`, date_vente: '01/12/2026',
            code_article: 'LIV-LBR-001', quantite: 1, prix_unitaire: 3500, montant_total: 3500, mode_paiement: 'Espèces',
            statut: 'Payée & Retirée' } };
      }
      counts.sent++;
      const answer = await send(device, change);
      noteAnswered();
      if (kind === 'stale') {
        counts.stale++;
        if (answer.status === 409 && answer.body.conflit === true) counts.stale409++;
        else counts.unexpected.push(`${op} stale: ${answer.status} ${JSON.stringify(answer.body).slice(0, 120)}`);
        continue;
      }
      if (answer.status !== 200) {
        counts.unexpected.push(`${op} ${kind}: ${answer.status} ${JSON.stringify(answer.body).slice(0, 120)}`);
        continue;
      }
      counts.accepted++;
      if (answer.body.idempotent) counts.acceptedAfterLostAnswer++;  // accepted before the kill, its answer lost
      const id = kind === 'delete' ? change.id : change.record.id;
      const entry = records.get(id) ?? { user: device.name, ops: [], deleted: false };
      records.set(id, entry);
      if (kind === 'delete') {
        entry.deleted = true;
        own.delete(id);
        counts.deletes++;
        deletesByUser.set(device.name, (deletesByUser.get(device.name) ?? 0) + 1);
      } else {
        entry.ops.push(op);
        // Only this device edits its own sales, so the version it sent from plus one is the new one.
        own.set(id, answer.body.record?.version_enregistrement ?? (change.base_version ?? 0) + 1);
      }
      if (step % 10 === 3) {
        counts.resent++;
        const again = await send(device, change);
        if (again.status === 200 && again.body.idempotent === true) counts.resentIdempotent++;
        else counts.unexpected.push(`${op} resent: ${again.status} ${JSON.stringify(again.body).slice(0, 120)}`);
      }
    }
  }

  const loadStarted = performance.now();
  await Promise.all(devices.map(runDevice));
  if (hostDown) await hostDown;
  const loadSeconds = (performance.now() - loadStarted) / 1000;

  // ---- 3. Everything written once, nothing pending -----------------------------------------------

  const written = async () => (await hostCommand(host, 'lire_ligne', { table: 'meta', cle: 'equipe_changements_ecrits' }))?.valeur ?? 0;
  const lastGiven = () => JSON.parse(readFileSync(join(dataDir, 'wifi_state.json'), 'utf8')).sequence;
  const drainStarted = performance.now();
  while (await written() < lastGiven() && performance.now() - drainStarted < 60000) await sleep(200);
  const drainMs = performance.now() - drainStarted;
  const pending = lastGiven() - await written();

  const stored = new Map((await hostCommand(host, 'lire_table', { table })).map((record) => [record.id, record]));
  const markers = new Map(((await hostCommand(host, 'lire_ligne', { table: 'meta', cle: 'tombstones_sync' }))?.valeur ?? []).map((marker) => [marker.id, marker]));
  const entries = new Map();  // cible → [user action details]
  const deletionEntries = new Map();
  for (const [user, action, cible, details] of journalRows()) {
    if (action === 'SUPPRESSION_GROUPEE' && cible === table) deletionEntries.set(user, (deletionEntries.get(user) ?? 0) + 1);
    if (!cible.startsWith(`${table}:appareil-`)) continue;
    const list = entries.get(cible) ?? [];
    list.push(`${user} ${action} ${details}`);
    entries.set(cible, list);
  }
  const faults = [];
  for (const [id, expected] of records) {
    const record = stored.get(id);
    const want = expected.ops.map((op, k) => `${expected.user} ${k === 0 ? 'CREATION' : 'MODIFICATION'} version=${k + 1}`);
    const got = entries.get(`${table}:${id}`) ?? [];
    if (JSON.stringify(got) !== JSON.stringify(want)) faults.push(`${id}: journal ${JSON.stringify(got)} instead of ${JSON.stringify(want)}`);
    if (expected.deleted) {
      if (record) faults.push(`${id}: deleted on a device, still stored`);
      if (markers.get(id)?.deleted_by !== expected.user) faults.push(`${id}: no deletion marker by ${expected.user}`);
    } else if (!record) {
      faults.push(`${id}: accepted, not stored`);
    } else if (record.op_uuid !== expected.ops.at(-1) || record.version_enregistrement !== expected.ops.length) {
      faults.push(`${id}: stored ${record.op_uuid} version ${record.version_enregistrement}, expected ${expected.ops.at(-1)} version ${expected.ops.length}`);
    }
  }
  for (const id of stored.keys()) if (id.startsWith('appareil-') && !records.has(id)) faults.push(`${id}: stored, never accepted`);
  for (const name of names) {
    if ((deletionEntries.get(name) ?? 0) !== (deletesByUser.get(name) ?? 0))
      faults.push(`${name}: ${deletionEntries.get(name) ?? 0} deletion entries for ${deletesByUser.get(name) ?? 0} deletions`);
  }
  const verdict = await hostCommand(host, 'verifier_journal', {});

  console.log(`\n${devices.length} devices × ${changesPerDevice} changes in ${loadSeconds.toFixed(1)} s ` +
    `(${(counts.sent / loadSeconds).toFixed(0)} changes/s), host killed with SIGKILL after ${Math.floor(total / 2)} answers ` +
    `and sharing again ${killMs?.toFixed(0)} ms later:`);
  console.log(`  accepted by the killed host and not yet written by its store: ${leftAtKill}, written when it started again`);
  console.log(`  accepted: ${counts.accepted} (${counts.acceptedAfterLostAnswer} of them answered "idempotent" when sent again after the kill), ` +
    `${counts.deletes} deletions`);
  console.log(`  sent again with the same op_uuid: ${counts.resent}, answered idempotent: ${counts.resentIdempotent}`);
  console.log(`  stale versions: ${counts.stale}, answered 409: ${counts.stale409}`);
  console.log(`  sent again after no answer: ${counts.networkRetries} times; answered 503: ${counts.busyRetries}`);
  console.log(`  unexpected answers: ${counts.unexpected.length}${counts.unexpected.length ? `, first: ${counts.unexpected.slice(0, 3).join(' | ')}` : ''}`);
  console.log(`  written by the store after the last answer within ${drainMs.toFixed(0)} ms; changes left pending: ${pending}`);
  console.log(`  records checked: ${records.size} (${stored.size} stored sales), faults: ${faults.length}${faults.length ? `, first: ${faults.slice(0, 3).join(' | ')}` : ''}`);
  console.log(`  journal chain: ${verdict.intact ? 'intact' : `broken at ${verdict.anomalieIndex}`}, ${verdict.total} entries`);

  // ---- 4. 50,000 sales shared: an idle cycle and a refresh with nothing new ------------------------

  const sales = shopSales(saleCount);
  const importStarted = performance.now();
  await hostCommand(host, 'importer_paquet_sync', { contenu: JSON.stringify({ tables: { [table]: sales } }), utilisateur: 'proprietaire' });
  const importMs = performance.now() - importStarted;
  // The loop publishes the whole store after an import: wait until the devices see the 50,000 sales.
  const device = devices[0];
  const auth = { Authorization: `Bearer ${device.token}` };
  let first;
  const publishStarted = performance.now();
  for (;;) {
    first = await request(lanPort, '/api/wifi/snapshot', { headers: { ...auth, 'Accept-Encoding': 'gzip' } });
    if (JSON.parse(gunzipSync(first.body).toString()).tables[table].length >= saleCount) break;
    if (performance.now() - publishStarted > 120000) throw new Error('the 50,000 sales never reached the devices');
    await sleep(500);
  }
  const publishMs = performance.now() - publishStarted;
  const plain = await request(lanPort, '/api/wifi/snapshot', { headers: auth });
  const tag = first.headers.etag;

  await sleep(2 * 2000);  // past any cycle the import asked for
  const revision = async () => (await hostCommand(host, 'etat_serveur_wifi', {})).revision;
  const revisionBefore = await revision();
  const loopBefore = loopThreadCpuNs(host.pid);
  const processBefore = processCpuNs(host.pid);
  await sleep(idleSeconds * 1000);
  const loopAfter = loopThreadCpuNs(host.pid);
  const processAfter = processCpuNs(host.pid);
  const cycles = await revision() - revisionBefore;

  // A device's refresh, counted in bytes on its socket: the request as the browser would send it
  // with the tag it holds, and the answer.
  const refresh = await new Promise((resolve, reject) => {
    const socket = net.connect({ host: loopback, port: lanPort });
    const head = `GET /api/wifi/snapshot HTTP/1.1\r\nHost: ${loopback}:${lanPort}\r\nAuthorization: Bearer ${device.token}\r\n` +
      `Accept-Encoding: gzip, deflate\r\nIf-None-Match: ${tag}\r\nConnection: close\r\n\r\n`;
    let received = Buffer.alloc(0);
    socket.on('connect', () => socket.write(head));
    socket.on('data', (chunk) => { received = Buffer.concat([received, chunk]); });
    socket.on('end', () => resolve({ sent: Buffer.byteLength(head), received: received.length, status: received.toString().slice(9, 12) }));
    socket.on('error', reject);
    socket.setTimeout(30000, () => socket.destroy(new Error('refresh: no answer within 30 s')));
  });

  console.log(`\n${saleCount} sales shared (imported in ${importMs.toFixed(0)} ms, seen by the devices ${publishMs.toFixed(0)} ms after the import answered):`);
  console.log(`  snapshot answer: ${(plain.body.length / 1048576).toFixed(1)} MiB plain, ${(first.body.length / 1048576).toFixed(2)} MiB gzip`);
  console.log(`  idle cycles over ${idleSeconds} s: ${cycles}; CPU of the loop's thread per cycle: ` +
    `${((loopAfter - loopBefore) / cycles / 1e6).toFixed(3)} ms (goal < 20 ms); the whole host's per cycle, status calls included: ` +
    `${((processAfter - processBefore) / cycles / 1e6).toFixed(3)} ms`);
  console.log(`  refresh with nothing new: ${refresh.status}, ${refresh.sent} bytes sent + ${refresh.received} bytes received = ` +
    `${refresh.sent + refresh.received} bytes (goal < 1024)`);
  console.log(`\ntotal ${((performance.now() - started) / 1000).toFixed(0)} s`);

  const failed = counts.unexpected.length + faults.length + pending + (verdict.intact ? 0 : 1) + (counts.stale409 === counts.stale ? 0 : 1);
  if (failed) process.exitCode = 1;
} finally {
  await host.stop().catch(() => {});
  rmSync(dataDir, { recursive: true, force: true });
}
