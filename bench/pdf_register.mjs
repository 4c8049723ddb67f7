// A register of sales saved as a PDF in Chromium, from the click on "Exporter PDF sélection" to the
// saved file's message, for 1,000 and 10,000 sales; beside it, the PDF generator's own time for the
// same layout in a fresh worker, and how long the page takes to answer a click while the larger
// register is being drawn.
// Usage: node bench/pdf_register.mjs [runs, default 3]
import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchBrowser, openAsOwner, startHost } from '../tests/e2e/host.mjs';

const runs = Number(process.argv[2] ?? 3);
const root = resolve(import.meta.dirname, '..');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Keeps the last layout the page sent to the PDF worker, to time the generator alone on it.
function captureLayouts() {
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (data, ...rest) {
    if (data && typeof data === 'object' && 'layout' in data) window.__dernierePageMise = data.layout;
    return post.call(this, data, ...rest);
  };
}

async function measure(count) {
  const records = execFileSync(join(root, 'build/bench/sales_fixture'), [String(count)], { maxBuffer: 1 << 30, encoding: 'utf8' });
  const host = await startHost();
  const browser = await launchBrowser();
  try {
    const filling = await browser.newPage();
    await openAsOwner(filling, host.address);
    await filling.evaluate(async (text) => {
      await fetch('/commande/importer_paquet_sync', {
        method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Kaldeo-Secret': window.__KALDEO_HOTE__.secret },
        body: JSON.stringify({ contenu: `{"tables":{"ventes_librairie":${text}}}`, utilisateur: 'proprietaire' }),
      });
    }, records);
    await filling.close();
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await page.addInitScript(captureLayouts);
    await openAsOwner(page, host.address);
    await page.getByTestId('acces-module2').click();
    await page.getByTestId('compte-module2').waitFor({ timeout: 60000 });
    await page.getByTestId('tableau-module2').getByRole('checkbox', { name: 'Tout sélectionner' }).check();
    const message = page.getByTestId('message-module');
    const totals = [];
    const generator = [];
    const clicks = [];
    const handlers = [];
    let size = 0;
    for (let run = 0; run < runs; run++) {
      const started = Date.now();
      // The click's own handling: the register and its layout are built before the page answers.
      await page.evaluate(() => document.querySelector('[data-testid="pdf-selection-module2"]').click());
      handlers.push(Date.now() - started);
      // While the PDF is drawn, a person opens and closes the tools: the page must answer each click.
      const probing = (async () => {
        while (!(await message.innerText()).includes('Fichier enregistré')) {
          // From the moment the click is sent until the page has drawn its answer.
          const before = Date.now();
          await page.evaluate(() => document.querySelector('[data-testid="outils-module2"]').click());
          clicks.push(Date.now() - before);
          await page.waitForTimeout(150);
        }
      })();
      await message.filter({ hasText: 'Fichier enregistré dans' }).waitFor({ timeout: 120000 });
      totals.push(Date.now() - started);
      await probing;
      const path = (await message.innerText()).match(/Fichier enregistré dans : (.+\.pdf) \(/)[1];
      size = statSync(path).size;
      generator.push(await page.evaluate(() => new Promise((done, fail) => {
        const worker = new Worker('/assets/pdf/pdf_worker.js');
        const layout = window.__dernierePageMise;
        // The first request loads the generator and its fonts; the second is the generator's own time.
        worker.onmessage = () => {
          const started = performance.now();
          worker.onmessage = ({ data }) => {
            worker.terminate();
            if (data.erreur) fail(new Error(data.erreur));
            else done(performance.now() - started);
          };
          worker.postMessage({ id: 2, layout });
        };
        worker.postMessage({ id: 1, layout: { content: [{ text: '' }] } });
      })));
      await page.getByTestId('message-module').filter({ hasText: 'Fichier enregistré' }).waitFor();
    }
    return { count, total: median(totals), generator: median(generator), handler: median(handlers), clickMax: Math.max(0, ...clicks), clickMedian: clicks.length ? median(clicks) : 0, size };
  } finally {
    await browser.close();
    await host.stop();
  }
}

for (const count of [1000, 10000]) {
  const result = await measure(count);
  console.log(`${count} ventes : clic → PDF enregistré ${result.total} ms (médiane de ${runs}), générateur seul ${Math.round(result.generator)} ms, ` +
    `rapport ${(result.total / result.generator).toFixed(2)}; le clic d'export rend la main en ${result.handler} ms; clics pendant le rendu : médiane ${result.clickMedian} ms, max ${result.clickMax} ms; ` +
    `fichier ${(result.size / 1024).toFixed(0)} Ko`);
}
