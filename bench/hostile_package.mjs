// A hostile synchronisation package of about 60 MB sent to the host as a page sends a chosen file:
// records that are only `{}`, then markers of a table this application does not have. Prints each
// answer and the host's peak memory (goal: under 3 times the file), and its memory 2 s after.
// Usage: KALDEO_BINARY=path node bench/hostile_package.mjs
import http from 'node:http';
import { readFileSync } from 'node:fs';
import { startHost } from '../tests/e2e/host.mjs';

const loopback = '127.0.0.1';
const targetBytes = 60 * 1048576;
const mib = (pid, field) => (Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+)`, 'm'))[1]) / 1024).toFixed(0);

function request(port, path, headers, body) {
  return new Promise((resolve, reject) => {
    const outgoing = http.request({ host: loopback, port, path, method: body === undefined ? 'GET' : 'POST', headers, agent: false, timeout: 300000 },
      (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => resolve({ status: response.statusCode, body: Buffer.concat(chunks).toString() }));
      });
    outgoing.on('timeout', () => outgoing.destroy(new Error(`${path}: no answer within 300 s`)));
    outgoing.on('error', reject);
    outgoing.end(body);
  });
}

const repeated = (head, element, tail) => head + Array(Math.floor((targetBytes - head.length - tail.length) / (element.length + 1))).fill(element).join(',') + tail;
const packages = {
  'records {}': repeated('{"tables":{"ventes_librairie":[', '{}', ']}}'),
  'markers of an unknown table': repeated('{"tombstones":[', '{"table":"inconnue","id":"x"}', ']}'),
};

const host = await startHost();
try {
  const port = Number(new URL(host.address).port);
  const headers = { Host: `${loopback}:${port}` };
  const secret = JSON.parse((await request(port, '/', headers)).body.match(/window\.__KALDEO_HOTE__=(.*?);<\/script>/)[1]).secret;
  console.log(`host idle: ${mib(host.pid, 'VmRSS')} MiB`);
  for (const [label, text] of Object.entries(packages)) {
    const body = Buffer.concat([Buffer.from(`${JSON.stringify({ contenu: { fichierRetenu: true }, utilisateur: 'proprietaire' })}\n`), Buffer.from(text)]);
    const answer = await request(port, '/commande/importer_paquet_sync', {
      ...headers, Origin: `http://${loopback}:${port}`, 'X-Kaldeo-Secret': secret,
      'Content-Type': 'application/x-kaldeo-commande-fichier', 'Content-Length': body.length }, body);
    await new Promise((done) => setTimeout(done, 2000));
    console.log(`${label}, ${(text.length / 1048576).toFixed(0)} MiB: ${answer.status} ${answer.body.slice(0, 90)}; ` +
      `host peak ${mib(host.pid, 'VmHWM')} MiB, 2 s after ${mib(host.pid, 'VmRSS')} MiB`);
  }
  const stored = await request(port, '/commande/exporter_paquet_sync', { ...headers, Origin: `http://${loopback}:${port}`, 'X-Kaldeo-Secret': secret,
    'Content-Type': 'application/json' }, JSON.stringify({ dossierApp: 'KALDEO Librairie Papeterie Pro' }));
  console.log(`markers kept afterwards: ${JSON.parse(stored.body).resultat?.suppressions}`);
} finally {
  await host.stop();
}
