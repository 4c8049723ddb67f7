// A 10,000-line CSV import in the interface on the principal, from the chosen file to the message
// "… ligne(s) importée(s) depuis le fichier CSV." and the list count drawn, then the export of the
// 10,000 records listed to a file (goal: each under 10 s). The import is also split, from the page's
// resource timing of the host command, into reading and building the records in the page, the
// host's one-transaction write, and rereading and drawing the list afterwards.
// Usage: node bench/csv_import.mjs [lines, default 10000]
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, openAsOwner, startHost } from '../tests/e2e/host.mjs';

const lines = Number(process.argv[2] ?? 10000);
const host = await startHost();
const browser = await launchBrowser();
try {
  const file = join(host.dataDir, 'catalogue.csv');
  const records = ['Code article / ISBN;Titre livre / Fourniture;Catégorie;Niveau / Format;Prix achat;Prix vente;Éditeur / Marque;Disponibilité'];
  for (let i = 1; i <= lines; i++)
    records.push(`LIV-${i};"Cahier ${i}; 96 pages";Cahiers & Blocs-notes;Paquet / Lot;${100 + (i % 900)};"${200 + (i % 900)},5";Éditions ${i % 40};Disponible`);
  writeFileSync(file, '\ufeff' + records.join('\r\n'));

  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await openAsOwner(page, host.address);
  await page.getByTestId('acces-module1').click();
  await page.getByTestId('ecran-module').waitFor();

  const started = Date.now();
  await page.getByTestId('csv-import-module1').setInputFiles(file);
  await page.getByTestId('message-module').filter({ hasText: `${lines} ligne(s) importée(s) depuis le fichier CSV.` }).waitFor({ timeout: 120000 });
  const messageMs = Date.now() - started;
  await page.getByTestId('compte-module1').filter({ hasText: `${lines} éléments` }).waitFor({ timeout: 120000 });
  const drawnMs = Date.now() - started;
  const command = await page.evaluate(() => {
    const entry = performance.getEntriesByType('resource').find((e) => e.name.includes('importer_enregistrements'));
    return entry ? entry.responseEnd - entry.startTime : null;
  });

  const exportStarted = Date.now();
  await page.getByTestId('csv-export-module1').click();
  await page.getByTestId('message-module').filter({ hasText: `${lines} ligne(s) CSV exportée(s).` }).waitFor({ timeout: 120000 });
  const exportMs = Date.now() - exportStarted;

  console.log(`CSV import of ${lines} lines (${(records.join('\r\n').length / 1048576).toFixed(1)} MiB):`);
  console.log(`  chosen file to message: ${messageMs} ms; to the list count drawn: ${drawnMs} ms (goal < 10000 ms)`);
  if (command !== null) console.log(`  of which the host's one-transaction write (command round trip): ${command.toFixed(0)} ms`);
  console.log(`CSV export of the ${lines} records listed: ${exportMs} ms (goal < 10000 ms)`);
  await page.close();
} finally {
  await browser.close();
  await host.stop();
}
