// Encrypted backup of a shop with 50,000 sales, export and restore through the host's native
// commands (serve mode, traffic on 127.0.0.1 only), each beside a baseline measured in the same run:
// what the work cannot avoid, done by Node's OpenSSL — PBKDF2-HMAC-SHA-256 with 600,000 iterations
// once, AES-256-GCM over the same number of bytes, and writing a file of the same size.
// Restoring also receives the file over loopback to the host's disk, as a page sends it (the
// arguments' line, then the file as it is on disk), reads its text twice and writes the records into
// the database, which the baseline does not do.
// The restores run on a second host with a new data folder, as on a new computer, so that its peak
// memory (VmHWM from /proc) is the restore's own; the goal is under 512 MiB whatever the file's size.
// The sales are seeded through one sync package sent as a file, not through a request per sale.
// Usage: node bench/backup.mjs [sales, default 50000] [runs, default 3]
//   KALDEO_BINARY chooses the host binary (default build/kaldeo).
import { createCipheriv, pbkdf2Sync, randomBytes } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { hostCommand, startHost } from '../tests/e2e/host.mjs';
import { shopSales } from './sales.mjs';

const saleCount = Number(process.argv[2] ?? 50000);
const runs = Number(process.argv[3] ?? 3);
const phrase = 'Sauvegarde de fin de rentrée';
const user = 'proprietaire';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;

function peakMemoryBytes(pid) {
  return 1024 * Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmHWM:\s+(\d+)/m)[1]);
}

async function timed(work) {
  const started = performance.now();
  const result = await work();
  return { ms: performance.now() - started, result };
}

// PBKDF2 once, AES-GCM over `plainBytes` bytes, and a file of `fileBytes` bytes written to disk.
function baseline(plainBytes, fileBytes, folder) {
  const plain = randomBytes(plainBytes);
  const text = Buffer.alloc(fileBytes, 0x20);
  const started = performance.now();
  const key = pbkdf2Sync(phrase, randomBytes(16), 600000, 32, 'sha256');
  const cipher = createCipheriv('aes-256-gcm', key, randomBytes(12));
  cipher.update(plain);
  cipher.final();
  cipher.getAuthTag();
  writeFileSync(join(folder, 'baseline.json'), text);
  const ms = performance.now() - started;
  unlinkSync(join(folder, 'baseline.json'));
  return ms;
}

const withFile = 'application/x-kaldeo-commande-fichier';
const documents = mkdtempSync(join(tmpdir(), 'kaldeo-backup-bench-'));
const host = await startHost({ env: { XDG_DOCUMENTS_DIR: documents } });
const restoring = await startHost();
const call = (name, args) => hostCommand(host, name, args);
try {
  await call('creer_proprietaire', { identifiant: user, pin: '246810', profil: { nomOrganisme: 'Librairie du Port' } });
  await hostCommand(restoring, 'creer_proprietaire', { identifiant: user, pin: '246810', profil: { nomOrganisme: 'Nouvel ordinateur' } });
  const packageBody = Buffer.concat([Buffer.from(`${JSON.stringify({ contenu: { fichierRetenu: true }, utilisateur: user })}\n`),
    Buffer.from(JSON.stringify({ tables: { ventes_librairie: shopSales(saleCount) } }))]);
  await hostCommand(host, 'importer_paquet_sync', packageBody, withFile);
  const storedRss = peakMemoryBytes(host.pid);
  console.log(`host pid ${host.pid}: ${saleCount} sales stored; peak memory so far ${mib(storedRss)}`);

  const exports = [];
  let saved;
  for (let run = 0; run < runs; run++) {
    const { ms, result } = await timed(() => call('exporter_sauvegarde', { phrase, dossierApp: 'KALDEO Librairie Papeterie Pro' }));
    if (!result.ok) throw new Error(result.message);
    if (saved) unlinkSync(saved.chemin);
    saved = result;
    exports.push(ms);
  }
  const exportPeak = peakMemoryBytes(host.pid);
  const fileBytes = statSync(saved.chemin).size;
  const file = readFileSync(saved.chemin);
  // Each byte of ciphertext is one line of the "donnees" array; the header and the other arrays are a few hundred bytes.
  let lines = 0;
  for (let at = file.indexOf('"donnees"'); at !== -1; at = file.indexOf(10, at + 1)) lines++;
  const plainBytes = lines - 3 - 16;

  // The body is built once, outside the timing: what is timed is the transfer and the host.
  const restoreBody = Buffer.concat([Buffer.from(`${JSON.stringify({ contenu: { fichierRetenu: true }, phrase, utilisateur: user })}\n`), file]);
  const restores = [];
  for (let run = 0; run < runs; run++) {
    const { ms, result } = await timed(() => hostCommand(restoring, 'restaurer_sauvegarde', restoreBody, withFile));
    if (result.lignesRestaurees !== saleCount) throw new Error(`restored ${result.lignesRestaurees} records`);
    restores.push(ms);
  }
  const restorePeak = peakMemoryBytes(restoring.pid);
  // The restored shop backed up again on the new computer: that host's peak is now the export's.
  const again = await hostCommand(restoring, 'exporter_sauvegarde', { phrase, dossierApp: 'KALDEO Librairie Papeterie Pro' });
  if (!again.ok) throw new Error(again.message);
  unlinkSync(again.chemin);
  const exportAlonePeak = peakMemoryBytes(restoring.pid);
  const baselines = [];
  for (let run = 0; run < runs; run++) baselines.push(baseline(plainBytes, fileBytes, documents));
  const base = median(baselines);

  console.log(`backup file ${mib(fileBytes)} (${(fileBytes / (plainBytes + 16)).toFixed(2)} bytes of file per encrypted byte), document ${mib(plainBytes)}`);
  console.log(`baseline (PBKDF2 600,000 + AES-256-GCM of ${mib(plainBytes)} + writing ${mib(fileBytes)}, Node): median ${seconds(base)}`);
  const goal = (ms) => `${(ms / base).toFixed(2)}× baseline, goal ≤ 2×: ${ms <= 2 * base ? 'met' : 'NOT met'}`;
  console.log(`export  (exporter_sauvegarde, ${runs} runs): median ${seconds(median(exports))}, ${goal(median(exports))}`);
  console.log(`restore (restaurer_sauvegarde, ${runs} runs, file sent over HTTP as a page sends it): median ${seconds(median(restores))}, ${goal(median(restores))}`);
  console.log(`host peak memory (VmHWM) after seeding and the exports: ${mib(exportPeak)} = ${(exportPeak / fileBytes).toFixed(2)}× the file`);
  console.log(`restoring host's peak memory (VmHWM): ${mib(restorePeak)}, goal < 512 MiB: ${restorePeak < 512 * 1048576 ? 'met' : 'NOT met'}`);
  console.log(`the same host's peak after exporting the restored shop: ${mib(exportAlonePeak)} = ${(exportAlonePeak / fileBytes).toFixed(2)}× the file`);
} finally {
  await host.stop();
  await restoring.stop();
  rmSync(documents, { recursive: true, force: true });
}
