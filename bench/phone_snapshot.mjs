// A collaborator's phone opening the team address while the principal shares 50,000 sales: the
// time from the page's start to the home screen counting them, then to the sales list drawn, in
// Chromium as a phone sees the principal (a mapped host name, not a secure context). The session
// token is given to the tab as a signed-in phone keeps it, so only the snapshot is timed.
//
//   node bench/phone_snapshot.mjs [runs=3] [sales=50000]
import { pbkdf2 } from 'node:crypto';
import { promisify } from 'node:util';
import { hostCommand, launchBrowser, phoneSwitches, startHost } from '../tests/e2e/host.mjs';
import { shopSales } from './sales.mjs';

const runs = Number(process.argv[2] ?? 3);
const saleCount = Number(process.argv[3] ?? 50000);
const digest = async (text, saltHex) => (await promisify(pbkdf2)(text, Buffer.from(saltHex, 'hex'), 600000, 32, 'sha256')).toString('hex');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const host = await startHost();
const browser = await launchBrowser(phoneSwitches);
try {
  await hostCommand(host, 'creer_proprietaire', { identifiant: 'proprietaire', pin: '246810', profil: {} });
  await hostCommand(host, 'importer_paquet_sync', { contenu: JSON.stringify({ tables: { ventes_librairie: shopSales(saleCount) } }), utilisateur: 'proprietaire' });
  const { port } = await hostCommand(host, 'demarrer_serveur_wifi', { port: 0, snapshotJson: '' });
  const base = `http://kaldeo-lan.test:${port}`;
  await hostCommand(host, 'creer_collaborateur', {
    nom_complet: 'Awa Diallo', identifiant: 'awa', mot_de_passe: 'secret1', pin: '246810', role: 'gestionnaire',
    telephone_whatsapp: '', adresse_base: base, utilisateur: 'proprietaire',
  });
  const call = async (path, body) => {
    const response = await fetch(`http://127.0.0.1:${port}${path}`, body ? { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) } : {});
    return response.json();
  };
  const { sel_hex: salt } = await call('/api/wifi/salt?identifiant=awa');
  const newSalt = '00112233445566778899aabbccddeeff';
  const signIn = async () => (await call('/api/wifi/login', {
    identifiant: 'awa', pin_hash_hex: await digest('246810', salt), mot_de_passe_hash_hex: await digest('secret1', salt), code_invite: '',
    nouveau_sel_hex: newSalt, nouveau_pin_hash_hex: await digest('135791', newSalt), nouveau_mdp_hash_hex: await digest('mon-secret', newSalt),
    device_label: 'Banc',
  })).token;
  const token = await signIn();
  if (!token) throw new Error('sign-in refused');

  // Wait until the host publishes the 50,000 sales.
  for (const started = Date.now(); ;) {
    const answer = await (await fetch(`http://127.0.0.1:${port}/api/wifi/snapshot`, { headers: { Authorization: `Bearer ${token}` } })).json();
    if ((answer.tables?.ventes_librairie?.length ?? 0) >= saleCount) break;
    if (Date.now() - started > 120000) throw new Error('the sales never reached the team host');
    await new Promise((resolve) => setTimeout(resolve, 500));
  }

  const home = [], list = [];
  for (let run = 0; run < runs; run++) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    await context.addInitScript((kept) => {
      sessionStorage.setItem('kaldeo-wifi-secondary-token', kept);
      window.__kaldeoMesures = [];
    }, token);
    const page = await context.newPage();
    await page.goto(`${base}/`);
    await page.getByTestId('total-enregistrements').filter({ hasText: String(saleCount) }).waitFor({ timeout: 60000 });
    const homeMs = await page.evaluate(() => performance.now());
    const snapshotWork = await page.evaluate(() => window.__kaldeoMesures.filter((m) => m.type === 'wifiSnapshotRead')
      .map((m) => `${m.application.toFixed(0)} ms in the application, ${m.total.toFixed(0)} ms with the page`).join('; '));
    const snapshotFetch = await page.evaluate(() => performance.getEntriesByType('resource').filter((r) => r.name.includes('/api/wifi/snapshot'))
      .map((r) => `${(r.responseEnd - r.startTime).toFixed(0)} ms from ${r.startTime.toFixed(0)} ms`).join('; '));
    console.log(`  snapshot fetched in ${snapshotFetch}; read in ${snapshotWork}`);
    const tapped = await page.evaluate(() => performance.now());
    await page.getByTestId('acces-module2').tap();
    await page.getByTestId('tableau-module2').locator('tbody tr[data-key]').first().waitFor({ timeout: 60000 });
    const listMs = (await page.evaluate(() => performance.now())) - tapped;
    home.push(homeMs);
    list.push(listMs);
    console.log(`run ${run + 1}: home counting ${saleCount} sales at ${homeMs.toFixed(0)} ms after the page started; sales list drawn ${listMs.toFixed(0)} ms after the tap`);
    await context.close();
  }
  console.log(`median: home ${median(home).toFixed(0)} ms (goal < 3000), list ${median(list).toFixed(0)} ms`);
} finally {
  await browser.close();
  await host.stop();
}
