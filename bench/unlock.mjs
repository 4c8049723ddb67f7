// One unlock in the interface, from the press on "Déverrouiller l'application" to the home
// dashboard drawn, beside the bare 600,000-iteration PBKDF2-HMAC-SHA-256 digest measured in the
// same run with the system's OpenSSL, the library the host uses (through Python's hashlib, timed
// inside Python so that its start-up is not counted).
// The unlock is also split, from the page's resource timing of the host command, into the time
// before the command leaves, the command itself (the host's digest and the round trip) and the
// time from its answer to the drawn home.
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
const before = [];
const command = [];
const after = [];
for (let run = 0; run < runs; run++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(host.address);
  await page.getByTestId('login-pin').fill(ownerPin);
  const timing = await page.evaluate(() => new Promise((resolve) => {
    const started = performance.now();
    const observer = new MutationObserver(() => {
      if (document.querySelector('[data-testid="ecran-accueil"]')) {
        observer.disconnect();
        requestAnimationFrame(() => {
          const drawn = performance.now();
          const sent = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('/commande/deverrouiller'));
          resolve({ total: drawn - started, before: sent.startTime - started, command: sent.responseEnd - sent.startTime, after: drawn - sent.responseEnd });
        });
      }
    });
    observer.observe(document.getElementById('root'), { childList: true, subtree: true });
    document.querySelector('[data-testid="bouton-deverrouiller"]').click();
  }));
  unlock.push(timing.total);
  before.push(timing.before);
  command.push(timing.command);
  after.push(timing.after);
  await page.close();
  bare.push(Number(execFileSync('python3', ['-c',
    'import hashlib,os,time; s=os.urandom(16); t=time.perf_counter(); hashlib.pbkdf2_hmac("sha256", b"246810", s, 600000); print((time.perf_counter()-t)*1000)'],
    { encoding: 'utf8' })));
}
await browser.close();
await host.stop();
console.log(`runs: ${runs}, interleaved`);
console.log(`unlock, press to home drawn (median):   ${median(unlock).toFixed(0)} ms`);
console.log(`  press to command sent (median):       ${median(before).toFixed(0)} ms`);
console.log(`  command, host and round trip (median): ${median(command).toFixed(0)} ms`);
console.log(`  answer to home drawn (median):        ${median(after).toFixed(0)} ms`);
console.log(`bare PBKDF2 600,000 iterations, system OpenSSL (median): ${median(bare).toFixed(0)} ms`);
console.log(`ratio: ${(median(unlock) / median(bare)).toFixed(2)} (goal <= 1.20)`);
