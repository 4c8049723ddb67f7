// Starts `kaldeo --serve` on a temporary data folder and a headless Chromium for browser tests.
import { execFileSync, spawn } from 'node:child_process';
import http from 'node:http';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { build } from 'esbuild';
import { chromium } from 'playwright-core';

const root = resolve(import.meta.dirname, '../..');
export const binary = process.env.KALDEO_BINARY ?? join(root, 'build/kaldeo');

// A PDF's text as the shop's other tools read it, with poppler's pdftotext, laid out.
export const pdfText = (path) => execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' });

// `env`: variables added to the host's environment; `dataDir`: a data folder left by an earlier
// host (a new temporary one by default).
export async function startHost({ env = {}, dataDir = mkdtempSync(join(tmpdir(), 'kaldeo-e2e-')) } = {}) {
  // Saved files go to a documents folder inside the data folder, never to the user's own.
  const documentsDir = join(dataDir, 'Documents');
  // Phones open the team server as kaldeo-lan.test (see phoneSwitches), a name the host accepts.
  const child = spawn(binary, ['--serve', '--data-dir', dataDir, '--lan-name', 'kaldeo-lan.test'],
    { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, XDG_DOCUMENTS_DIR: documentsDir, ...env } });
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

// One POST on the host's loopback address with the headers the served page sends.
function post(host, path, headers, body) {
  const { hostname, port } = new URL(host.address);
  return new Promise((resolveAnswer, reject) => {
    const outgoing = http.request({ host: hostname, port, path, method: body === undefined ? 'GET' : 'POST', agent: false, timeout: 120000,
      headers: { Host: `${hostname}:${port}`, Origin: `http://${hostname}:${port}`, ...headers } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolveAnswer({ status: response.statusCode, body: Buffer.concat(chunks).toString() }));
    });
    outgoing.on('timeout', () => outgoing.destroy(new Error(`${path} : pas de réponse en 120 s`)));
    outgoing.on('error', reject);
    outgoing.end(body);
  });
}

// Calls a native command of a started host as its page does, with the per-run secret the page
// receives; resolves to the command's result, rejects with its French error. `args` is an object,
// or a Buffer already holding its JSON text (for benchmarks that time the host, not the encoding).
export async function hostCommand(host, name, args, contentType = 'application/json') {
  host.secret ??= JSON.parse((await post(host, '/', {})).body.match(/window\.__KALDEO_HOTE__=(.*?);<\/script>/)[1]).secret;
  const body = Buffer.isBuffer(args) ? args : JSON.stringify(args);
  const answer = await post(host, `/commande/${name}`,
    { 'X-Kaldeo-Secret': host.secret, 'Content-Type': contentType, 'Content-Length': Buffer.byteLength(body) }, body);
  if (answer.status !== 200) throw new Error(`${name} : ${answer.status} ${answer.body.slice(0, 200)}`);
  const parsed = JSON.parse(answer.body);
  if (!parsed.ok) throw new Error(`${name} : ${parsed.erreur}`);
  return parsed.resultat;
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

// On the owner's page: creates the collaborator Awa Diallo (identifier awa, PIN 246810) with `role`,
// starts sharing on the Wi-Fi, and gives her invitation code and the team server's port.
export async function inviteAwaAndShare(page, role) {
  await page.getByTestId('nav-equipe').click();
  await page.getByTestId('collab-nom').fill('Awa Diallo');
  await page.getByTestId('collab-id').fill('awa');
  await page.getByTestId('collab-mdp').fill('secret1');
  await page.getByTestId('collab-pin').fill('246810');
  await page.getByTestId('collab-role').selectOption(role);
  await page.getByTestId('btn-creer-collab').click();
  const code = await page.getByTestId('code-invitation-genere').textContent();
  await page.getByTestId('btn-toggle-wifi').click();
  await page.getByTestId('badge-serveur-wifi').getByText('Actif · ').waitFor();
  const port = new URL((await page.getByTestId('badge-serveur-wifi').textContent()).replace('Actif · ', '')).port;
  return { code, port };
}

// On a phone at Awa's invitation page: checks the invitation, signs in with the credentials the
// owner gave her and replaces them with her own (password mon-secret, PIN 135791).
export async function joinAsAwa(phone) {
  await phone.getByTestId('btn-verifier-invitation-wifi').click();
  await phone.getByTestId('bloc-personnalisation-premier-acces').waitFor();
  await phone.getByTestId('wifi-login-mdp').fill('secret1');
  await phone.getByTestId('wifi-login-pin').fill('246810');
  await phone.getByTestId('wifi-new-mdp').fill('mon-secret');
  await phone.getByTestId('wifi-new-mdp-confirm').fill('mon-secret');
  await phone.getByTestId('wifi-new-pin').fill('135791');
  await phone.getByTestId('wifi-new-pin-confirm').fill('135791');
  await phone.getByTestId('btn-connexion-collaborateur-wifi').click();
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

// Chromium switches for a phone on the shop's Wi-Fi: the team address kaldeo-lan.test leads to
// 127.0.0.1, and a page opened there is not a secure context, as on a real network.
export const phoneSwitches = ['--host-resolver-rules=MAP kaldeo-lan.test 127.0.0.1'];

// Creates the owner of a fresh host and starts its team server through the host's commands;
// resolves to the team address as a phone opens it.
export async function startTeamServer(host) {
  await hostCommand(host, 'creer_proprietaire', { identifiant: 'proprietaire', pin: ownerPin, profil: {} });
  const { port } = await hostCommand(host, 'demarrer_serveur_wifi', { port: 0, snapshotJson: '' });
  return `http://kaldeo-lan.test:${port}/`;
}

// Adds web/credential_digest.js to the page, bundled as the site's runtime is, as
// window.kaldeoEmpreinte: the page's digest path can then be called without a screen that asks for it.
export async function addCredentialDigest(page) {
  const { outputFiles } = await build({
    entryPoints: [join(root, 'web/credential_digest.js')], bundle: true, minify: true, format: 'iife', target: ['es2020'],
    globalName: 'kaldeoEmpreinte', write: false, logLevel: 'warning',
  });
  await page.addScriptTag({ content: outputFiles[0].text });
}
