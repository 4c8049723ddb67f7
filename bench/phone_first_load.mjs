// A phone's first load of the team address: from navigation to the drawn "join the team" screen, in a
// fresh browser context (nothing cached), and how many times the page fetched app.wasm. The phone
// opens the host as kaldeo-lan.test, mapped to 127.0.0.1, as the browser tests do.
// Usage: node bench/phone_first_load.mjs [runs] [binary…] — each binary (build/kaldeo by default)
// is measured in turn, interleaved run by run, so that several builds compare side by side.
import { launchBrowser, phoneSwitches, startTeamServer } from '../tests/e2e/host.mjs';

const runs = Number(process.argv[2] ?? 9);
const binaries = process.argv.slice(3);
const browser = await launchBrowser(phoneSwitches);

async function startFor(binary) {
  const previous = process.env.KALDEO_BINARY;
  if (binary) process.env.KALDEO_BINARY = binary;
  // host.mjs reads the binary when it is first imported: a fresh import per binary.
  const { startHost: start } = await import(`../tests/e2e/host.mjs?binaire=${encodeURIComponent(binary ?? '')}`);
  process.env.KALDEO_BINARY = previous;
  return start();
}

async function measure(binary) {
  const host = await startFor(binary);
  const team = await startTeamServer(host);
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  let wasmFetches = 0;
  page.on('request', (request) => { if (new URL(request.url()).pathname === '/assets/app.wasm') wasmFetches += 1; });
  const started = Date.now();
  await page.goto(`${team}rejoindre-equipe`);
  await page.getByTestId('ecran-rejoindre-equipe').waitFor();
  const elapsed = Date.now() - started;
  await context.close();
  await host.stop();
  return { elapsed, wasmFetches };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const targets = binaries.length ? binaries : [undefined];
const results = targets.map(() => ({ elapsed: [], wasmFetches: [] }));
await measure(targets[0]);  // warm the browser and the file cache
for (let i = 0; i < runs; i++) {
  for (const [index, binary] of targets.entries()) {
    const { elapsed, wasmFetches } = await measure(binary);
    results[index].elapsed.push(elapsed);
    results[index].wasmFetches.push(wasmFetches);
  }
}
await browser.close();

console.log(`runs: ${runs} each, interleaved`);
for (const [index, binary] of targets.entries()) {
  const { elapsed, wasmFetches } = results[index];
  console.log(`${binary ?? 'build/kaldeo'}: navigation to join screen (median) ${median(elapsed)} ms, ` +
    `app.wasm fetches per load: ${Math.min(...wasmFetches)} to ${Math.max(...wasmFetches)}`);
}
