// A collaborator's phone opening the team address while the principal shares years of sales: for
// each shop size, the store is seeded directly (build/bench/phone_window_seed), sharing starts, and
// the bench reports the time from the page's start to the home screen counting the sales, then to
// the sales list drawn, in Chromium as a phone sees the principal (a mapped host name, not a
// secure context); the snapshot's size, a refresh with nothing new measured on the wire, a search
// beyond the recent window, and the host's resident memory while sharing (now and at its peak).
// The session token is given to the tab as a signed-in phone keeps it, so only the snapshot is timed.
//
//   node bench/phone_snapshot.mjs [runs=3] [sales counts, comma-separated=50000,250000]
import { execFileSync } from 'node:child_process';
import { pbkdf2 } from 'node:crypto';
import { mkdtempSync, readFileSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { hostCommand, launchBrowser, phoneSwitches, startHost } from '../tests/e2e/host.mjs';

const runs = Number(process.argv[2] ?? 3);
const counts = (process.argv[3] ?? '50000,250000').split(',').map(Number);
const root = resolve(import.meta.dirname, '..');
const digest = async (text, saltHex) => (await promisify(pbkdf2)(text, Buffer.from(saltHex, 'hex'), 600000, 32, 'sha256')).toString('hex');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (kib) => (kib / 1024).toFixed(0);

function memoryOf(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(status.match(new RegExp(`${name}:\\s+(\\d+) kB`))[1]);
  return { rss: field('VmRSS'), peak: field('VmHWM') };
}

// One GET on a socket of its own; resolves to every byte the host sent back.
function rawGet(port, path, headers) {
  return new Promise((done, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('connect', () => socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n${headers}\r\n`));
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('end', () => done(Buffer.concat(chunks)));
    socket.on('error', reject);
  });
}

async function measure(browser, saleCount) {
  const dataDir = mkdtempSync(join(tmpdir(), 'kaldeo-bench-'));
  const seedStarted = Date.now();
  execFileSync(join(root, 'build/bench/phone_window_seed'), [dataDir, String(saleCount)], { stdio: 'ignore' });
  const seedMs = Date.now() - seedStarted;
  const host = await startHost({ dataDir });
  try {
    await hostCommand(host, 'creer_proprietaire', { identifiant: 'proprietaire', pin: '246810', profil: {} });
    const shareStarted = Date.now();
    const { port } = await hostCommand(host, 'demarrer_serveur_wifi', { port: 0, snapshotJson: '' });
    const shareMs = Date.now() - shareStarted;
    const base = `http://kaldeo-lan.test:${port}`;
    await hostCommand(host, 'creer_collaborateur', {
      nom_complet: 'Awa Diallo', identifiant: 'awa', mot_de_passe: 'secret1', pin: '246810', role: 'gestionnaire',
      telephone_whatsapp: '', adresse_base: base, utilisateur: 'proprietaire',
    });
    const call = async (path, body, token) => {
      const headers = { ...(body ? { 'Content-Type': 'application/json' } : {}), ...(token ? { Authorization: `Bearer ${token}` } : {}) };
      const response = await fetch(`http://127.0.0.1:${port}${path}`, body ? { method: 'POST', headers, body: JSON.stringify(body) } : { headers });
      return response.json();
    };
    // The loop publishes the new account within a cycle: asked until the host knows it.
    let salt;
    for (const started = Date.now(); !(salt = (await call('/api/wifi/salt?identifiant=awa')).sel_hex);) {
      if (Date.now() - started > 30000) throw new Error('the account never reached the team host');
      await new Promise((done) => setTimeout(done, 200));
    }
    const newSalt = '00112233445566778899aabbccddeeff';
    const { token } = await call('/api/wifi/login', {
      identifiant: 'awa', pin_hash_hex: await digest('246810', salt), mot_de_passe_hash_hex: await digest('secret1', salt), code_invite: '',
      nouveau_sel_hex: newSalt, nouveau_pin_hash_hex: await digest('135791', newSalt), nouveau_mdp_hash_hex: await digest('mon-secret', newSalt),
      device_label: 'Banc',
    });
    if (!token) throw new Error('sign-in refused');

    const auth = `Authorization: Bearer ${token}\r\n`;
    const whole = await rawGet(port, '/api/wifi/snapshot', `${auth}Accept-Encoding: gzip\r\n`);
    const head = whole.subarray(0, whole.indexOf('\r\n\r\n')).toString();
    const etag = head.match(/\r\nETag: (.*)/i)[1];
    const snapshot = await call('/api/wifi/snapshot', undefined, token);
    const held = snapshot.tables.ventes_librairie.length;
    const refresh = await rawGet(port, '/api/wifi/snapshot', `${auth}Accept-Encoding: gzip\r\nIf-None-Match: ${etag}\r\n`);
    const refreshStatus = refresh.toString().split(' ')[1];

    const searchStarted = performance.now();
    const found = await call(`/api/wifi/recherche?table=ventes_librairie&q=${encodeURIComponent('Famille Mbemba — Liste CP')}`, undefined, token);
    const searchMs = performance.now() - searchStarted;
    // A text no record holds: the whole table is read.
    const scanStarted = performance.now();
    await call('/api/wifi/recherche?table=ventes_librairie&q=introuvable', undefined, token);
    const scanMs = performance.now() - scanStarted;

    const home = [], list = [];
    for (let run = 0; run < runs; run++) {
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
      await context.addInitScript((kept) => sessionStorage.setItem('kaldeo-wifi-secondary-token', kept), token);
      const page = await context.newPage();
      await page.goto(`${base}/`);
      await page.getByTestId('total-enregistrements').filter({ hasText: String(saleCount) }).waitFor({ timeout: 60000 });
      home.push(await page.evaluate(() => performance.now()));
      const tapped = await page.evaluate(() => performance.now());
      await page.getByTestId('acces-module2').tap();
      await page.getByTestId('tableau-module2').locator('tbody tr[data-key]').first().waitFor({ timeout: 60000 });
      list.push((await page.evaluate(() => performance.now())) - tapped);
      await context.close();
    }
    const memory = memoryOf(host.pid);
    return {
      saleCount, seedMs, shareMs, held, snapshotBytes: whole.length, refreshBytes: refresh.length, refreshStatus,
      searchMs, scanMs, searchFound: found.records?.length ?? 0, searchComplete: found.complet,
      homeMs: median(home), listMs: median(list), rss: memory.rss, peak: memory.peak,
    };
  } finally {
    await host.stop();
  }
}

const browser = await launchBrowser(phoneSwitches);
const results = [];
try {
  for (const saleCount of counts) {
    const result = await measure(browser, saleCount);
    results.push(result);
    console.log(JSON.stringify(result));
  }
} finally {
  await browser.close();
}
const rows = [
  ['sales in the store', (r) => String(r.saleCount)],
  ['seeded in (ms)', (r) => String(r.seedMs)],
  ['sharing started in (ms)', (r) => String(r.shareMs)],
  ['sales in the snapshot', (r) => String(r.held)],
  ['snapshot on the wire, gzip (bytes)', (r) => String(r.snapshotBytes)],
  ['refresh with nothing new (bytes, status)', (r) => `${r.refreshBytes} (${r.refreshStatus}) goal < 1024`],
  ['search beyond the window (ms, found)', (r) => `${r.searchMs.toFixed(0)} (${r.searchFound}${r.searchComplete ? '' : '+'})`],
  ['search matching nothing: whole table read (ms)', (r) => r.scanMs.toFixed(0)],
  [`home counting the sales (median of ${runs}, ms)`, (r) => `${r.homeMs.toFixed(0)} goal < 3000`],
  ['sales list drawn after the tap (ms)', (r) => r.listMs.toFixed(0)],
  ['host RSS while sharing (MiB)', (r) => `${mib(r.rss)} goal < 300`],
  ['host peak RSS (MiB)', (r) => mib(r.peak)],
];
for (const [label, cell] of rows) console.log(`${label.padEnd(48)}${results.map((r) => cell(r).padEnd(26)).join('')}`);
