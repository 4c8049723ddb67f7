// Starts `kaldeo --serve` on a temporary data folder and a headless Chromium for browser tests.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const root = resolve(import.meta.dirname, '../..');
export const binary = process.env.KALDEO_BINARY ?? join(root, 'build/kaldeo');

export async function startHost() {
  const dataDir = mkdtempSync(join(tmpdir(), 'kaldeo-e2e-'));
  // Saved files go to a documents folder inside the data folder, never to the user's own.
  const documentsDir = join(dataDir, 'Documents');
  const child = spawn(binary, ['--serve', '--data-dir', dataDir],
    { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, XDG_DOCUMENTS_DIR: documentsDir } });
  const address = await new Promise((resolveAddress, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`pas d'adresse : ${output}`)), 15000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = output.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) {
        clearTimeout(timer);
        resolveAddress(found[0]);
      }
    });
    child.on('exit', (code) => reject(new Error(`kaldeo s'est arrêté (${code}) : ${output}`)));
  });
  return {
    address,
    dataDir,
    documentsDir,
    pid: child.pid,
    async stop() {
      const exited = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await exited;
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// `extraArgs`: more Chromium switches, such as a host name mapped to 127.0.0.1 for a phone's view.
export function launchBrowser(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...extraArgs],
  });
}

// Fails the test on any error the page reports.
export function watchErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  return errors;
}

export const ownerPin = '246810';

// Opens the application as its owner: creates the owner on a fresh installation, unlocks otherwise.
export async function openAsOwner(page, address) {
  await page.goto(address);
  const creation = page.getByTestId('ecran-creation-proprietaire');
  const unlock = page.getByTestId('ecran-connexion');
  await creation.or(unlock).waitFor();
  if (await creation.isVisible()) {
    await page.getByTestId('champ-pin').fill(ownerPin);
    await page.getByTestId('bouton-creer-proprietaire').click();
  } else {
    await page.getByTestId('login-pin').fill(ownerPin);
    await page.getByTestId('bouton-deverrouiller').click();
  }
  await page.getByTestId('ecran-accueil').waitFor();
}

// Registers the hooks that start a host on a fresh data folder and a browser for the tests of one
// file; the returned object holds them once the tests run.
export function useHostAndBrowser(before, after) {
  const shared = {};
  before(async () => {
    shared.host = await startHost();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.host?.stop();
  });
  return shared;
}
