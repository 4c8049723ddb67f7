// Synchronisation packages of 50,000 sales through the host's native commands in serve mode, sent
// as a page sends a chosen file: importing them on an empty device (all added), again (all compared, nothing written), with every
// version raised (all overwritten), then exporting them (goal: each import under 10 s). The exported
// file is also checked against JavaScript's own layout of the same value.
// Usage: node bench/sync_package.mjs [records, default 50000]
import http from 'node:http';
import { readFileSync } from 'node:fs';
import { startHost } from '../tests/e2e/host.mjs';

const count = Number(process.argv[2] ?? 50000);
const loopback = '127.0.0.1';

function request(port, path, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const outgoing = http.request({ host: loopback, port, path, method, headers, agent: false, timeout: 120000 }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, body: Buffer.concat(chunks) }));
    });
    outgoing.on('timeout', () => outgoing.destroy(new Error(`${path}: no answer within 120 s`)));
    outgoing.on('error', reject);
    if (body !== undefined) outgoing.write(body);
    outgoing.end();
  });
}

const peakMib = (pid) => (Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmHWM:\s+(\d+)/m)[1]) / 1024).toFixed(0);

function sale(i, version) {
  const at = new Date(Date.UTC(2026, 8, 1) + i * 60000).toISOString();
  return {
    code_article: `LIV-${i % 3000}`, cree_le: at, date_vente: at.slice(0, 10), est_exemple: false, est_formation: false,
    id: `vente-${String(i).padStart(6, '0')}`, mode_paiement: 'Espèces', modifie_le: at, montant_total: 6000 * (1 + (i % 4)),
    montant_verse: 6000, nom_client: `Famille ${i % 997} — Lycée du quartier`, numero_facture: `VEN-${i}`,
    observations: 'Liste scolaire de la rentrée, retrait au comptoir.', op_uuid: `op-${i}-${version}`,
    prix_unitaire: 6000, profil_client: "Parent d'élève / Rentrée scolaire", quantite: 1 + (i % 4),
    reste_a_payer: 6000 * (i % 4), statut: 'Payée & Retirée', version_enregistrement: version,
  };
}

function packageText(version) {
  const ventes = [];
  for (let i = 0; i < count; i++) ventes.push(sale(i, version));
  return JSON.stringify({ version_format: 1, appareil_emetteur: 'banc', genere_le: new Date().toISOString(),
    tables: { ventes_librairie: ventes }, tombstones: [] }, null, 2);
}

const host = await startHost();
try {
  const port = Number(new URL(host.address).port);
  const index = (await request(port, '/', { headers: { Host: `${loopback}:${port}` } })).body.toString();
  const secret = JSON.parse(index.match(/window\.__KALDEO_HOTE__=(.*?);<\/script>/)[1]).secret;
  // With `file`, the command goes as a page sends a chosen file: the arguments' line, then the file.
  const command = async (name, args, file) => {
    const body = file === undefined ? JSON.stringify(args) : Buffer.concat([Buffer.from(`${JSON.stringify(args)}\n`), Buffer.from(file)]);
    const started = performance.now();
    const answer = await request(port, `/commande/${name}`, {
      method: 'POST', body,
      headers: { Host: `${loopback}:${port}`, Origin: host.address.replace(/\/$/, ''), 'X-Kaldeo-Secret': secret,
        'Content-Type': file === undefined ? 'application/json' : 'application/x-kaldeo-commande-fichier', 'Content-Length': Buffer.byteLength(body) },
    });
    const ms = performance.now() - started;
    const parsed = JSON.parse(answer.body.toString());
    if (answer.status !== 200 || parsed.ok === false) throw new Error(`${name}: ${answer.status} ${answer.body.toString().slice(0, 300)}`);
    return { result: parsed.resultat, ms };
  };
  const counts = (r) => `${r.ajoutes} ajouté(s), ${r.remplaces} mis à jour, ${r.supprimes} supprimé(s), ${r.conflits.length} conflit(s)`;

  const first = packageText(1);
  console.log(`package of ${count} sales: ${(Buffer.byteLength(first) / 1048576).toFixed(1)} MiB`);
  for (const [label, text] of [['empty device', first], ['same package again', first], ['every version raised', packageText(2)]]) {
    const { result, ms } = await command('importer_paquet_sync', { contenu: { fichierRetenu: true }, utilisateur: 'proprietaire' }, text);
    console.log(`import, ${label}: ${ms.toFixed(0)} ms (goal < 10000 ms) — ${counts(result)}; host peak ${peakMib(host.pid)} MiB`);
  }

  const { result, ms } = await command('exporter_paquet_sync', { dossierApp: 'KALDEO Librairie Papeterie Pro' });
  const exported = readFileSync(result.chemin, 'utf8');
  const sameAsJavaScript = exported === JSON.stringify(JSON.parse(exported), null, 2);
  console.log(`export: ${ms.toFixed(0)} ms, ${(Buffer.byteLength(exported) / 1048576).toFixed(1)} MiB; ` +
    `laid out as JSON.stringify(…, null, 2): ${sameAsJavaScript ? 'yes' : 'NO'}`);
  if (!sameAsJavaScript) process.exitCode = 1;
} finally {
  await host.stop();
}
