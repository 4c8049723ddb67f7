// The module list in Chromium, where the application is wasm, over the same 50,000 sales and the
// same interactions as build/bench/module_list_bench (bench/module_list_steps.h): for each, the
// application's update and view, the whole handler up to the patched page, and the time to the
// next drawn frame. Run build/bench/module_list_bench beside it for the native figures.
// Usage: node bench/module_list.mjs [records, default 50000] [runs, default 3]
// Beyond 50,000 records the sales repeat under new ids (bench/sales_records.h).
import { execFileSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { hostCommand, launchBrowser, openAsOwner, startHost } from '../tests/e2e/host.mjs';

const count = Number(process.argv[2] ?? 50000);
const runs = Number(process.argv[3] ?? 3);
const root = resolve(import.meta.dirname, '..');
const records = execFileSync(join(root, 'build/bench/sales_fixture'), [String(count)], { maxBuffer: 1 << 30 });

const host = await startHost();
// Sent as a chosen file is (the arguments' line, then the package): a package of 250,000 sales is
// larger than a page's evaluate argument or a command's arguments may be.
const filled = await hostCommand(host, 'importer_paquet_sync', Buffer.concat([
  Buffer.from(`${JSON.stringify({ contenu: { fichierRetenu: true }, utilisateur: 'proprietaire' })}\n{"tables":{"ventes_librairie":`),
  records, Buffer.from('}}'),
]), 'application/x-kaldeo-commande-fichier');
const browser = await launchBrowser();
console.log(`sales stored: ${filled.ajoutes}`);

// Each step acts on the page as a person would and waits for the message it causes.
const steps = [
  ['search "M"', { search: 'M' }], ['search "Mb"', { search: 'Mb' }], ['search "Mbe"', { search: 'Mbe' }],
  ['search "Mbem"', { search: 'Mbem' }], ['search "Mbemb"', { search: 'Mbemb' }], ['search back to "Mbem"', { search: 'Mbem' }],
  ['search erased', { search: '' }], ['status "Acompte versé"', { status: 'Acompte versé' }], ['status "Tous"', { status: 'TOUS' }],
  ['sort by client (text)', { sort: 'nom_client' }], ['sort by client, flipped', { sort: 'nom_client' }],
  ['sort by date', { sort: 'date_vente' }], ['sort by quantity (number)', { sort: 'quantite' }],
  ['scroll half-way', { scrollToRow: 25000 }], ['select every row', { selectAll: true }],
];

const times = steps.map(() => ({ application: [], total: [], frame: [] }));
for (let run = 0; run < runs; run++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await openAsOwner(page, host.address);
  await page.evaluate(() => { window.__kaldeoMesures = []; });
  await page.getByTestId('nav-module2').click();
  await page.getByTestId('compte-module2').filter({ hasText: `${count} éléments` }).waitFor({ timeout: 120000 });
  // A table the host lists is drawn from its answers: each step then waits for the answer too.
  const paged = await page.evaluate(() => window.__kaldeoMesures.some((measure) => measure.type === 'listPageLoaded'));
  for (const [index, [, action]] of steps.entries()) {
    const measured = await page.evaluate(async (act) => {
      window.__kaldeoMesures = [];
      const started = performance.now();
      if (act.search !== undefined) {
        const field = document.querySelector('[data-testid="recherche-module2"]');
        field.value = act.search;
        field.dispatchEvent(new Event('input', { bubbles: true }));
      } else if (act.status) {
        const select = document.querySelector('[data-testid="filtre-statut-module2"]');
        select.value = act.status;
        select.dispatchEvent(new Event('change', { bubbles: true }));
      } else if (act.sort) {
        [...document.querySelectorAll('th button.tri')].find((b) => b.getAttribute('data-on-click').includes(`"${act.sort}"`)).click();
      } else if (act.scrollToRow) {
        const body = document.querySelector('[data-testid="tableau-module2"] tbody');
        const rowHeight = Number(body.getAttribute('data-hauteur-ligne'));
        const zone = document.getElementById('zone-principale');
        const target = body.getBoundingClientRect().top + act.scrollToRow * rowHeight;
        zone.scrollBy(0, target);
        window.scrollBy(0, target);
      } else if (act.selectAll) {
        document.querySelector('[data-testid="tableau-module2"] thead input[type="checkbox"]').click();
      }
      const expected = act.search !== undefined ? 'searchChanged' : act.status ? 'statusFilterChanged' : act.sort ? 'sortBy'
        : act.scrollToRow ? 'listScrolled' : 'toggleAllRows';
      const handledBy = () => window.__kaldeoMesures.find((measure) => measure.type === expected);
      while (!handledBy()) await new Promise((done) => requestAnimationFrame(done));
      const answeredBy = () => window.__kaldeoMesures.find((measure, at) => measure.type === 'listPageLoaded' && at > window.__kaldeoMesures.indexOf(handledBy()));
      if (act.paged) while (!answeredBy()) await new Promise((done) => requestAnimationFrame(done));
      const handled = act.paged ? answeredBy() : handledBy();
      await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      return { application: handled.application, total: handled.total, frame: performance.now() - started };
    }, { ...action, paged });
    for (const key of ['application', 'total', 'frame']) times[index][key].push(measured[key]);
  }
  await page.close();
}
await browser.close();
await host.stop();

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`module list in Chromium (wasm) over ${count} sales, median of ${runs} runs`);
console.log(`   ${'step'.padEnd(28)} ${'update+view'.padStart(12)} ${'+ patch'.padStart(10)} ${'to frame'.padStart(10)}`);
for (const [index, [label]] of steps.entries()) {
  const t = times[index];
  console.log(`   ${label.padEnd(28)} ${median(t.application).toFixed(2).padStart(9)} ms ${median(t.total).toFixed(2).padStart(7)} ms ${median(t.frame).toFixed(2).padStart(7)} ms`);
}
