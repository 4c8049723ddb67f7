// The host's share of a CSV import: the command a principal's page sends with the chosen file
// (100,000 lines with long notes, as bench/csv_import.mjs builds them), from sending it to the
// answer, with the host's CPU time over the same span (Linux /proc).
// Usage: node bench/csv_import_host.mjs [lines, default 100000]
import http from 'node:http';
import { readFileSync } from 'node:fs';
import { startHost } from '../tests/e2e/host.mjs';

const lines = Number(process.argv[2] ?? 100000);
const note = 'Édition 2026 conforme au programme officiel du ministère, livrée sous film, couverture rigide, ' +
  'remise libraire négociée avec le diffuseur pour la rentrée scolaire, réassort possible sous huit jours ouvrés, ' +
  'retours acceptés jusqu\'au 31 octobre sur présentation du bon de livraison d\'origine.';
const records = ['Code article / ISBN;Titre livre / Fourniture;Catégorie;Niveau / Format;Prix achat;Prix vente;Éditeur / Marque;Disponibilité;Édition & programme'];
for (let i = 1; i <= lines; i++)
  records.push(`LIV-${i};"Cahier ${i}; 96 pages";Cahiers & Blocs-notes;Paquet / Lot;${100 + (i % 900)};"${200 + (i % 900)},5";Éditions ${i % 40};Disponible;"${note} Lot ${i}."`);
const file = Buffer.from('\ufeff' + records.join('\r\n'));

const host = await startHost();
try {
  const port = Number(new URL(host.address).port);
  const request = (path, headers, body) => new Promise((resolve, reject) => {
    const outgoing = http.request({ host: '127.0.0.1', port, path, method: body ? 'POST' : 'GET', agent: false, timeout: 120000,
      headers: { Host: `127.0.0.1:${port}`, Origin: `http://127.0.0.1:${port}`, ...headers } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve(Buffer.concat(chunks).toString()));
    });
    outgoing.on('timeout', () => outgoing.destroy(new Error(`${path}: no answer within 120 s`)));
    outgoing.on('error', reject);
    outgoing.end(body);
  });
  const secret = JSON.parse((await request('/', {})).match(/window\.__KALDEO_HOTE__=(.*?);<\/script>/)[1]).secret;
  const args = { table: 'catalogue_librairie', contenu: { fichierRetenu: true }, utilisateur: 'proprietaire', instant: Date.now(), decalage: 60 };
  const body = Buffer.concat([Buffer.from(`${JSON.stringify(args)}\n`), file]);
  // User and system time of the host in milliseconds (fields 14 and 15 of /proc/pid/stat, in ticks of 10 ms).
  const cpuMs = () => {
    const fields = readFileSync(`/proc/${host.pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) * 10;
  };
  const cpuBefore = cpuMs();
  const started = performance.now();
  const answer = await request('/commande/importer_csv',
    { 'X-Kaldeo-Secret': secret, 'Content-Type': 'application/x-kaldeo-commande-fichier', 'Content-Length': body.length }, body);
  const wallMs = performance.now() - started;
  console.log(`importer_csv, ${lines} lines (${(file.length / 1048576).toFixed(1)} MiB): ${wallMs.toFixed(0)} ms, ` +
    `host CPU ${cpuMs() - cpuBefore} ms — ${answer.slice(0, 60)}`);
} finally {
  await host.stop();
}
