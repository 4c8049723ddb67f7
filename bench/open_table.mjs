// Opening a module of many records in the interface: from the click on the module to the count line
// counting every record (above 20,000 records, the host lists the table and sends the rows in view;
// below, the page reads the whole table). Printed beside the bare
// transfer of the same table (fetch of the native command's answer) and a JavaScript JSON.parse of
// it, measured in the same page.
// Usage: node bench/open_table.mjs [records]
import { hostCommand, launchBrowser, openAsOwner, startHost } from '../tests/e2e/host.mjs';

const count = Number(process.argv[2] ?? 50000);
const host = await startHost();
const browser = await launchBrowser();
const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
await openAsOwner(page, host.address);

// Fill the sales table in one restore-like write.
const filled = await page.evaluate(async (n) => {
  const rows = [];
  for (let i = 0; i < n; i++) {
    rows.push({
      id: `v-${i}`, op_uuid: `op-${i}`, version_enregistrement: 1, cree_le: '2026-12-01T08:00:00.000Z',
      modifie_le: '2026-12-01T08:00:00.000Z', est_exemple: false, est_formation: false,
      numero_facture: `VEN-2026-${String(i).padStart(5, '0')}`, date_vente: '01/12/2026',
      profil_client: 'Lecteur / Client comptoir', nom_client: `Client ${i}`, code_article: 'LIV-LBR-001',
      quantite: 1 + (i % 7), prix_unitaire: 6000, montant_total: 6000 * (1 + (i % 7)), montant_verse: 6000,
      reste_a_payer: 6000 * (i % 7), mode_paiement: 'Espèces', statut: 'Payée & Retirée', observations: 'Vente comptoir',
    });
  }
  // Sent as a chosen file is: the arguments' line, then the package, which may pass the 64 MiB a
  // command's arguments may hold.
  const response = await fetch('/commande/importer_paquet_sync', {
    method: 'POST', headers: { 'Content-Type': 'application/x-kaldeo-commande-fichier', 'X-Kaldeo-Secret': window.__KALDEO_HOTE__.secret },
    body: new Blob([`${JSON.stringify({ contenu: { fichierRetenu: true }, utilisateur: 'proprietaire' })}\n`,
      JSON.stringify({ tables: { ventes_librairie: rows } })]),
  });
  return (await response.json()).resultat;
}, count);
console.log(`table filled: ${filled.ajoutes} records`);

await page.close();

// Each run opens the module once in a fresh page, so nothing read before is on screen; the later
// runs each write one sale first, as a counter does between two looks at the list.
const runs = 5;
const results = { open: [], openAfterWrite: [], transfer: [], parse: [], bytes: 0 };
let stored = count;
for (let run = 0; run < 2 * runs; run++) {
  const afterWrite = run >= runs;
  if (afterWrite) {
    await hostCommand(host, 'enregistrer', { table: 'ventes_librairie', utilisateur: 'proprietaire',
      enregistrement: { nom_client: `Client du jour ${run}`, quantite: 1, prix_unitaire: 1500, montant_verse: 1500 } });
    stored += 1;
  }
  const fresh = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await openAsOwner(fresh, host.address);
  const measured = await fresh.evaluate(async (n) => {
    const expected = `${n} éléments`;
    const started = performance.now();
    const shown = new Promise((resolve) => {
      const check = () => {
        const line = document.querySelector('[data-testid="compte-module2"]');
        if (line && line.textContent.startsWith(expected)) { observer.disconnect(); resolve(performance.now()); }
      };
      const observer = new MutationObserver(check);
      observer.observe(document.getElementById('root'), { childList: true, subtree: true, characterData: true });
    });
    document.querySelector('[data-testid="nav-module2"]').click();
    const open = (await shown) - started;

    const fetchStarted = performance.now();
    const response = await fetch('/commande/lire_table', {
      method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Kaldeo-Secret': window.__KALDEO_HOTE__.secret },
      body: JSON.stringify({ table: 'ventes_librairie' }),
    });
    const text = await response.text();
    const transfer = performance.now() - fetchStarted;
    const parseStarted = performance.now();
    JSON.parse(text);
    return { open, transfer, parse: performance.now() - parseStarted, bytes: text.length };
  }, stored);
  await fresh.close();
  if (afterWrite) {
    results.openAfterWrite.push(measured.open);
    continue;
  }
  results.open.push(measured.open);
  results.transfer.push(measured.transfer);
  results.parse.push(measured.parse);
  results.bytes = measured.bytes;
}
await browser.close();
await host.stop();

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`records: ${count}, answer size: ${(results.bytes / 1048576).toFixed(1)} MiB, runs: ${runs}`);
console.log(`open module to count line shown (median):        ${median(results.open).toFixed(0)} ms (goal < 1500 ms)`);
console.log(`open module right after a sale written (median):  ${median(results.openAfterWrite).toFixed(0)} ms`);
console.log(`baseline: native read + transfer only (median):   ${median(results.transfer).toFixed(0)} ms`);
console.log(`baseline: JSON.parse of the answer in JS (median): ${median(results.parse).toFixed(0)} ms`);
console.log(`ratio open / (transfer + JS parse):               ${(median(results.open) / (median(results.transfer) + median(results.parse))).toFixed(2)}`);
