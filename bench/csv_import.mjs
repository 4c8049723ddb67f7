// A CSV import of 100,000 lines (about 44 MB, each line with a long note, as a shop's catalogue
// kept for years) in the interface on the principal, from the chosen file to the message
// "… ligne(s) importée(s) depuis le fichier CSV." and the list count drawn, then the export of the
// records listed to a file (goal: each under 10 s). Also shown: when the page announced the import,
// and the progress lines the screen showed on the way.
// Usage: node bench/csv_import.mjs [lines, default 100000]
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, openAsOwner, startHost } from '../tests/e2e/host.mjs';

const lines = Number(process.argv[2] ?? 100000);
const note = 'Édition 2026 conforme au programme officiel du ministère, livrée sous film, couverture rigide, ' +
  'remise libraire négociée avec le diffuseur pour la rentrée scolaire, réassort possible sous huit jours ouvrés, ' +
  'retours acceptés jusqu\'au 31 octobre sur présentation du bon de livraison d\'origine.';
const host = await startHost();
const browser = await launchBrowser();
try {
  const file = join(host.dataDir, 'catalogue.csv');
  const records = ['Code article / ISBN;Titre livre / Fourniture;Catégorie;Niveau / Format;Prix achat;Prix vente;Éditeur / Marque;Disponibilité;Édition & programme'];
  for (let i = 1; i <= lines; i++)
    records.push(`LIV-${i};"Cahier ${i}; 96 pages";Cahiers & Blocs-notes;Paquet / Lot;${100 + (i % 900)};"${200 + (i % 900)},5";Éditions ${i % 40};Disponible;"${note} Lot ${i}."`);
  const text = '\ufeff' + records.join('\r\n');
  writeFileSync(file, text);

  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await openAsOwner(page, host.address);
  await page.getByTestId('acces-module1').click();
  await page.getByTestId('ecran-module').waitFor();
  // Every progress line the screen draws, with the moment it was drawn.
  await page.evaluate(() => {
    window.__lignesProgression = [];
    new MutationObserver(() => {
      const line = document.querySelector('[data-testid="progression-operation-etape"]')?.textContent;
      const seen = window.__lignesProgression;
      if (line && seen[seen.length - 1]?.line !== line) seen.push({ line, at: performance.now() });
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });

  const started = Date.now();
  const pageStarted = await page.evaluate(() => performance.now());
  await page.getByTestId('csv-import-module1').setInputFiles(file);
  const message = page.getByTestId('message-module');
  await message.filter({ hasText: /^Import .* en cours/ }).waitFor({ timeout: 200000 });
  const announcedMs = Date.now() - started;
  await message.filter({ hasText: `${lines} ligne(s) importée(s) depuis le fichier CSV.` }).waitFor({ timeout: 200000 });
  const messageMs = Date.now() - started;
  await page.getByTestId('compte-module1').filter({ hasText: `${lines} éléments` }).waitFor({ timeout: 200000 });
  const drawnMs = Date.now() - started;
  const progress = await page.evaluate(() => window.__lignesProgression);

  const exportStarted = Date.now();
  await page.getByTestId('csv-export-module1').click();
  await page.getByTestId('message-module').filter({ hasText: `${lines} ligne(s) CSV exportée(s).` }).waitFor({ timeout: 200000 });
  const exportMs = Date.now() - exportStarted;

  console.log(`CSV import of ${lines} lines (${(Buffer.byteLength(text) / 1048576).toFixed(1)} MiB):`);
  console.log(`  import announced after ${announcedMs} ms`);
  console.log(`  chosen file to message: ${messageMs} ms; to the list count drawn: ${drawnMs} ms (goal < 10000 ms)`);
  console.log(`  progress lines drawn: ${progress.length}`);
  for (const { line, at } of progress.filter((_, i, all) => i === 0 || i === all.length - 1 || i % 10 === 0))
    console.log(`    ${(at - pageStarted).toFixed(0).padStart(6)} ms  ${line}`);
  console.log(`CSV export of the ${lines} records listed: ${exportMs} ms (goal < 10000 ms)`);
  await page.close();
} finally {
  await browser.close();
  await host.stop();
}
