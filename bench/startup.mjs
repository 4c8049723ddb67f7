// Start-up benchmark: from the moment `kaldeo --serve` is spawned to the first drawn screen of the
// application in headless Chromium (on a fresh data folder: the owner creation screen, the first
// thing a shopkeeper sees), beside a baseline measured in the same run: the same spawn followed by the
// load of a bare page (the favicon), which counts process start, listener and browser navigation
// without the application. The browser context is opened before the clock starts. Also prints the size of app.wasm, raw and compressed.
// Usage: node bench/startup.mjs [runs]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync, deflateSync, constants } from 'node:zlib';
import { launchBrowser, startHost } from '../tests/e2e/host.mjs';

const runs = Number(process.argv[2] ?? 15);
const root = resolve(import.meta.dirname, '..');
const browser = await launchBrowser();

// The page notes, in epoch milliseconds, the first frame painted with the main shell in it, so the
// figure does not include the test driver's polling.
function noteShellDrawn() {
  const observer = new MutationObserver(() => {
    if (!document.querySelector('[data-testid="ecran-accueil"], [data-testid="ecran-creation-proprietaire"]')) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => { window.__shellDrawnAt = performance.timeOrigin + performance.now(); }));
  });
  document.addEventListener('DOMContentLoaded', () => observer.observe(document.getElementById('root'), { childList: true, subtree: true }));
}

async function measure(target) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(noteShellDrawn);
  const page = await context.newPage();
  const started = Date.now();
  const host = await startHost();
  const hostReady = Date.now();
  let drawnAt;
  if (target === 'shell') {
    await page.goto(host.address);
    await page.waitForFunction(() => window.__shellDrawnAt);
    drawnAt = await page.evaluate(() => window.__shellDrawnAt);
  } else {
    await page.goto(`${host.address}favicon.svg`, { waitUntil: 'load' });
    drawnAt = await page.evaluate(() => performance.timeOrigin + performance.getEntriesByType('navigation')[0].loadEventEnd);
  }
  await context.close();
  await host.stop();
  return { total: drawnAt - started, host: hostReady - started };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = { shell: [], baseline: [], hostShell: [] };
await measure('shell');  // warm the browser and the file cache
for (let i = 0; i < runs; i++) {
  // Interleaved so that both series see the same machine load.
  const shell = await measure('shell');
  results.shell.push(shell.total);
  results.hostShell.push(shell.host);
  results.baseline.push((await measure('baseline')).total);
}
await browser.close();

const wasm = readFileSync(join(root, 'build/site/assets/app.wasm'));
const shellMs = median(results.shell);
const baselineMs = median(results.baseline);
console.log(`runs: ${runs} each, interleaved`);
console.log(`start to first drawn screen (median):     ${shellMs.toFixed(1)} ms`);
console.log(`  of which host start to printed address:  ${median(results.hostShell).toFixed(1)} ms`);
console.log(`baseline, start to bare page (median):     ${baselineMs.toFixed(1)} ms`);
console.log(`ratio shell / baseline:                     ${(shellMs / baselineMs).toFixed(2)}`);
console.log(`app.wasm: ${wasm.length} bytes raw, ${deflateSync(wasm, { level: 9 }).length} bytes as embedded (zlib -9), ` +
  `${gzipSync(wasm, { level: constants.Z_BEST_COMPRESSION }).length} bytes gzip -9`);
