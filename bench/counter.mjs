// The counter in Chromium, where the application is wasm, over a catalogue of 50,000 articles:
// from the scanner's Enter to the line drawn, and from "Valider le ticket" on a 25-line basket to
// the ticket's receipt drawn with its « Imprimer le ticket » button (the store's transaction included).
// Usage: node bench/counter.mjs [articles, default 50000] [runs, default 5]
import { launchBrowser, openAsOwner, startHost } from '../tests/e2e/host.mjs';

const count = Number(process.argv[2] ?? 50000);
const runs = Number(process.argv[3] ?? 5);

// EAN-13 codes of books, 978 then a running number, with their check digit.
const ean13 = (n) => {
  const twelve = `978${String(n).padStart(9, '0')}`;
  const sum = [...twelve].reduce((total, digit, i) => total + Number(digit) * (i % 2 ? 3 : 1), 0);
  return twelve + ((10 - (sum % 10)) % 10);
};
const articles = Array.from({ length: count }, (_, i) => ({
  id: `art-${i}`, code_article: ean13(i + 1), designation: `Manuel ${['Mathématiques', 'Français', 'Histoire', 'Anglais', 'Physique'][i % 5]} niveau ${i % 13} édition ${i}`,
  prix_unitaire: 500 + (i % 40) * 250, version_enregistrement: 1, op_uuid: `op-art-${i}`,
}));

const host = await startHost();
const browser = await launchBrowser();
const filling = await browser.newPage();
await openAsOwner(filling, host.address);
const filled = await filling.evaluate(async (text) => {
  const response = await fetch('/commande/importer_paquet_sync', {
    method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Kaldeo-Secret': window.__KALDEO_HOTE__.secret },
    body: JSON.stringify({ contenu: `{"tables":{"catalogue_librairie":${text}}}`, utilisateur: 'proprietaire' }),
  });
  return (await response.json()).resultat;
}, JSON.stringify(articles));
await filling.close();
console.log(`articles stored: ${filled.ajoutes}`);

const scans = [];
const validations = [];
for (let run = 0; run < runs; run++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await openAsOwner(page, host.address);
  await page.evaluate(() => { window.__kaldeoMesures = []; });
  await page.getByTestId('nav-caisse').click();
  await page.waitForFunction(() => window.__kaldeoMesures.some((measure) => measure.type === 'counterCatalogueRead'), null, { timeout: 120000 });
  for (let line = 0; line < 25; line++) {
    const code = articles[(run * 25 + line) * 997 % count].code_article;
    scans.push(await page.evaluate(async (typed) => {
      const field = document.querySelector('[data-testid="caisse-scan"]');
      field.value = typed;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      window.__kaldeoMesures = [];
      const started = performance.now();
      field.closest('form').requestSubmit();
      while (!window.__kaldeoMesures.some((measure) => measure.type === 'counterScanEntered')) await new Promise((done) => requestAnimationFrame(done));
      await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      return performance.now() - started;
    }, code));
  }
  validations.push(await page.evaluate(async () => {
    const started = performance.now();
    document.querySelector('[data-testid="caisse-valider"]').click();
    const shown = () => /^Ticket .* enregistré\.$/.test(document.querySelector('[data-testid="caisse-message"]')?.textContent ?? '')
      && document.querySelector('[data-testid="caisse-ticket-texte"]') && document.querySelector('[data-testid="caisse-imprimer-ticket"]');
    while (!shown()) await new Promise((done) => requestAnimationFrame(done));
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    return performance.now() - started;
  }));
  await page.close();
}
await browser.close();
await host.stop();

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const worst = (values) => Math.max(...values);
const percentile95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];
const slowScans = scans.map((ms, i) => [ms, i % 25]).filter(([ms]) => ms > 50);
console.log(`counter in Chromium (wasm) over ${count} articles, ${runs} runs`);
console.log(`   scanner Enter to line drawn:          median ${median(scans).toFixed(1)} ms, worst ${worst(scans).toFixed(1)} ms (${scans.length} scans)`);
console.log(`                                         95th percentile ${percentile95(scans).toFixed(1)} ms; over 50 ms: ${slowScans.length}`
  + ` (place in its basket: ${slowScans.map(([, place]) => place + 1).join(', ') || 'none'})`);
console.log(`   25-line ticket validated to receipt:   median ${median(validations).toFixed(1)} ms, worst ${worst(validations).toFixed(1)} ms`);
