// A shop's first day with the Windows program, under Wine and headless: the installer run silently
// into a fresh Wine prefix, the installed kaldeo.exe served on 127.0.0.1 and driven by Chromium,
// and a backup made by the Linux build restored there. Run by scripts/test_windows.sh, which builds
// dist/ first.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync, spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, realpathSync, rmSync, statSync } from 'node:fs';
import { tmpdir, userInfo } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { hostCommand, launchBrowser, openAsOwner, ownerPin, startHost, watchErrors } from '../e2e/host.mjs';

const root = resolve(import.meta.dirname, '../..');
const wine = '/usr/lib/wine/wine64';
const product = 'KALDEO Librairie Papeterie Pro';
const installer = join(root, 'dist/KALDEO-Librairie-Papeterie-1.0.1-Setup.exe');
const shopName = 'Librairie Ŋgouabi 😀';
const phrase = 'Rentrée été 2026 ';
const run = promisify(execFile);

// A prefix and a home of their own: nothing Wine writes (menus, shell folders) reaches the user's.
const scratch = mkdtempSync(join(tmpdir(), 'kaldeo-wine-'));
const prefix = join(scratch, 'prefixe');
const wineEnv = {
  ...process.env, WINEPREFIX: prefix, HOME: join(scratch, 'maison'), WINEDEBUG: '-all',
  WINEDLLOVERRIDES: 'mscoree,mshtml,winemenubuilder.exe=',
};
const profile = () => join(prefix, 'drive_c/users', userInfo().username);
const installed = () => join(profile(), 'AppData/Local/Programs', product);
// A path the Windows program shows, as this machine reaches it through the prefix's drive C:.
const fromWindows = (path) => join(prefix, 'drive_c', path.replace(/^C:\\/i, '').replaceAll('\\', '/'));
const folderBytes = (folder) => readdirSync(folder, { recursive: true })
  .map((name) => statSync(join(folder, name))).filter((entry) => entry.isFile()).reduce((sum, entry) => sum + entry.size, 0);

let browser;
let linuxBackup;
let linuxStartMs;

// Starts the installed kaldeo.exe in serve mode on its own data folder (LOCALAPPDATA); resolves
// once it prints its address, with the time that took.
function startWindowsHost() {
  const started = performance.now();
  const child = spawn(wine, [join(installed(), 'kaldeo.exe'), '--serve'], { env: wineEnv, stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolveHost, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`pas d'adresse : ${output}`)), 60000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = output.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (!found) return;
      clearTimeout(timer);
      resolveHost({ address: found[0], child, startMs: performance.now() - started });
    });
    child.on('exit', (code) => reject(new Error(`kaldeo.exe s'est arrêté (${code}) : ${output}`)));
  });
}

// Ends the program at once, as a power cut or the task manager would.
async function killHost(host) {
  if (host.child.exitCode !== null || host.child.signalCode !== null) return;
  const exited = new Promise((done) => host.child.once('exit', done));
  host.child.kill('SIGKILL');
  await exited;
}

before(async () => {
  mkdirSync(wineEnv.HOME);
  // The Linux build writes the backup the Windows program restores, and is timed starting beside it
  // on a new data folder too.
  const started = performance.now();
  const linux = await startHost();
  linuxStartMs = performance.now() - started;
  try {
    await hostCommand(linux, 'creer_proprietaire', { identifiant: 'proprietaire', pin: ownerPin, profil: { nomOrganisme: shopName } });
    await hostCommand(linux, 'enregistrer', { table: 'catalogue_librairie', enregistrement: { designation: 'Cahier « Linux » 96 pages' }, utilisateur: 'proprietaire' });
    await hostCommand(linux, 'enregistrer', { table: 'ventes_librairie', enregistrement: { nom_client: 'Famille Mbemba' }, utilisateur: 'proprietaire' });
    const saved = await hostCommand(linux, 'exporter_sauvegarde', { phrase, dossierApp: product });
    linuxBackup = join(scratch, 'sauvegarde-linux.kaldeo.json');
    copyFileSync(saved.chemin, linuxBackup);
  } finally {
    await linux.stop();
  }
  await run(wine, ['wineboot', '--init'], { env: wineEnv, timeout: 180000 });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await run('/usr/lib/wine/wineserver', ['-k'], { env: wineEnv }).catch(() => {});
  rmSync(scratch, { recursive: true, force: true });
});

test('the installer installs silently for the person, with its shortcuts and an uninstaller', async (t) => {
  await run(wine, [installer, '/S'], { env: wineEnv, timeout: 120000 });
  for (const file of [
    join(installed(), 'kaldeo.exe'),
    join(installed(), 'Desinstaller.exe'),
    join(profile(), 'AppData/Roaming/Microsoft/Windows/Start Menu/Programs', `${product}.lnk`),
    join(profile(), 'Desktop', `${product}.lnk`),
  ]) assert.ok(existsSync(file), file);
  const key = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KALDEO-Librairie-Papeterie';
  const { stdout } = await run(wine, ['reg', 'query', key, '/v', 'QuietUninstallString'], { env: wineEnv });
  assert.match(stdout, /Desinstaller\.exe" \/S/);
  t.diagnostic(`installateur : ${statSync(installer).size} octets ; programme installé : ${folderBytes(installed())} octets`);
});

test('the installed program serves a day of work on 127.0.0.1 and loses no acknowledged sale when killed', async (t) => {
  let host = await startWindowsHost();
  t.diagnostic(`démarrage jusqu'à l'adresse : kaldeo.exe sous Wine ${Math.round(host.startMs)} ms, Linux ${Math.round(linuxStartMs)} ms`);
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    const errors = watchErrors(page);
    await openAsOwner(page, host.address);

    // The backup the Linux build made, restored from the settings screen.
    await page.getByTestId('bouton-parametres').click();
    await page.getByTestId('btn-restaurer-sauvegarde').setInputFiles(linuxBackup);
    await page.getByTestId('input-phrase-sauvegarde').fill(phrase);
    await page.getByTestId('confirmer-sauvegarde').click();
    await page.getByTestId('message-parametres').filter({ hasText: 'Sauvegarde restaurée : 5 module(s), 2 fiche(s).' }).waitFor({ timeout: 60000 });
    assert.deepEqual(await hostCommand(host, 'compter_enregistrements', {}).then(({ module1, module2 }) => [module1, module2]), [1, 1]);

    // A sale at the counter.
    await hostCommand(host, 'importer_enregistrements', {
      table: 'catalogue_librairie', utilisateur: 'proprietaire',
      enregistrements: [{ code_article: '9782070360024', designation: "L'Étranger (poche)", prix_unitaire: 3500 }],
    });
    await page.getByTestId('nav-caisse').click();
    await page.getByTestId('caisse-scan').waitFor();
    // The counter reads the catalogue as it opens; a code entered before is asked again.
    await page.getByTestId('caisse-chargement').waitFor({ state: 'detached' });
    await page.getByTestId('caisse-scan').fill('9782070360024');
    await page.getByTestId('caisse-scan').press('Enter');
    await page.getByTestId('caisse-ligne-0').filter({ hasText: "L'Étranger (poche)" }).waitFor();
    await page.getByTestId('caisse-nom_client').fill('Famille Okemba');
    await page.getByTestId('caisse-montant_recu').fill('5000');
    await page.getByTestId('caisse-valider').click();
    await page.getByTestId('caisse-message').filter({ hasText: /^Ticket VEN-\d{4}-\d{4} enregistré\.$/ }).waitFor();

    // The sales register as a PDF in the Wine user's Documents.
    await page.getByTestId('nav-module2').click();
    await page.getByTestId('compte-module2').filter({ hasText: 'éléments' }).waitFor();
    await page.getByTestId('tableau-module2').getByRole('checkbox', { name: 'Tout sélectionner' }).check();
    await page.getByTestId('pdf-selection-module2').click();
    const message = page.getByTestId('message-module');
    await message.filter({ hasText: '(Paysage (A4 horizontal))' }).waitFor({ timeout: 30000 });
    const shown = (await message.innerText()).match(/Fichier enregistré dans : (.+\.pdf) \(/)?.[1];
    assert.ok(shown?.startsWith(`C:\\users\\${userInfo().username}\\Documents\\${product}\\`), shown);
    const register = execFileSync('pdftotext', ['-layout', realpathSync(fromWindows(shown)), '-'], { encoding: 'utf8' });
    assert.match(register, /Famille Okemba/);
    assert.match(register, /Famille Mbemba/);

    // Sharing on the Wi-Fi, its team server answering on 127.0.0.1.
    await page.getByTestId('nav-equipe').click();
    await page.getByTestId('btn-toggle-wifi').click();
    await page.getByTestId('badge-serveur-wifi').getByText('Actif · ').waitFor();
    const port = new URL((await page.getByTestId('badge-serveur-wifi').textContent()).replace('Actif · ', '')).port;
    const info = await fetch(`http://127.0.0.1:${port}/api/wifi/info`);
    assert.equal(info.status, 200);
    const described = await info.json();
    assert.deepEqual([described.app_version, described.structure_nom], ['1.0.1', shopName]);
    assert.deepEqual(errors, []);
    await page.close();

    // Sales acknowledged one after the other, then the process killed right after the last one.
    for (let i = 1; i <= 20; i++)
      await hostCommand(host, 'enregistrer', { table: 'ventes_librairie', enregistrement: { nom_client: `Client ${i}` }, utilisateur: 'proprietaire' });
    await killHost(host);
    host = await startWindowsHost();
    t.diagnostic(`redémarrage après l'arrêt brutal : ${Math.round(host.startMs)} ms`);
    const reopened = await browser.newPage();
    await openAsOwner(reopened, host.address);
    assert.equal((await hostCommand(host, 'compter_enregistrements', {})).module2, 1 + 1 + 20);
    await reopened.close();
  } finally {
    await killHost(host);
  }
});

test('a silent uninstall removes the program and its shortcuts and keeps the shop\'s data', async () => {
  const dataFolder = join(profile(), 'AppData/Local/KALDEO/com.kaldeo.librairie-papeterie');
  const records = readdirSync(dataFolder).filter((name) => name.endsWith('.sqlite3'));
  assert.ok(records.length > 0, readdirSync(dataFolder).join(', '));
  // The uninstaller runs from a copy of itself that it starts and leaves: the prefix's programs
  // have all ended once the Wine server has.
  await run(wine, [join(installed(), 'Desinstaller.exe'), '/S'], { env: wineEnv, timeout: 60000 });
  await run('/usr/lib/wine/wineserver', ['-w'], { env: wineEnv, timeout: 60000 });
  for (const gone of [
    join(installed(), 'kaldeo.exe'),
    join(profile(), 'AppData/Roaming/Microsoft/Windows/Start Menu/Programs', `${product}.lnk`),
    join(profile(), 'Desktop', `${product}.lnk`),
  ]) assert.equal(existsSync(gone), false, gone);
  for (const kept of records) assert.ok(existsSync(join(dataFolder, kept)), kept);
});
