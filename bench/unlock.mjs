// One unlock in the interface, from the press on "Déverrouiller l'application" to the home
// dashboard drawn, beside the bare 600,000-iteration PBKDF2-HMAC-SHA-256 digest measured in the
// same run with the system's OpenSSL, the library the host uses (through Python's hashlib, timed
// inside Python so that its start-up is not counted).
// Usage: node bench/unlock.mjs [runs]
import { execFileSync } from 'node:child_process';
import { launchBrowser, openAsOwner, ownerPin, startHost } from '../tests/e2e/host.mjs';

const runs = Number(process.argv[2] ?? 5);
const host = await startHost();
const browser = await launchBrowser();
const first = await browser.newPage();
await openAsOwner(first, host.address);  // creates the owner
await first.close();

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const unlock = [];
const bare = [];
for (let run = 0; run < runs; run++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(host.address);
  await page.getByTestId('login-pin').fill(ownerPin);
  unlock.push(await page.evaluate(() => new Promise((resolve) => {
    const started = performance.now();
    const observer = new MutationObserver(() => {
      if (document.querySelector('[data-testid="ecran-accueil"]')) {
        observer.disconnect();
        requestAnimationFrame(() => resolve(performance.now() - started));
      }
    });
    observer.observe(document.getElementById('root'), { childList: true, subtree: true });
    document.querySelector('[data-testid="bouton-deverrouiller"]').click();
  })));
  await page.close();
  bare.push(Number(execFileSync('python3', ['-c',
    'import hashlib,os,time; s=os.urandom(16); t=time.perf_counter(); hashlib.pbkdf2_hmac("sha256", b"246810", s, 600000); print((time.perf_counter()-t)*1000)'],
    { encoding: 'utf8' })));
}
await browser.close();
await host.stop();
console.log(`runs: ${runs}, interleaved`);
console.log(`unlock, press to home drawn (median):   ${median(unlock).toFixed(0)} ms`);
console.log(`bare PBKDF2 600,000 iterations, system OpenSSL (median): ${median(bare).toFixed(0)} ms`);
console.log(`ratio: ${(median(unlock) / median(bare)).toFixed(2)} (goal <= 1.20)`);
