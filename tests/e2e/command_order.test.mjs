import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';

const shared = useHostAndBrowser(before, after);
const switches = ['afficherLogo', 'apposerSignature', 'apposerCachet'];

// Three quick switch changes save three successive profiles. The way to the host is made slowest
// for the first save and fastest for the last, as a busy machine may order them; the host must
// still end with the last profile the page saved.
test('quick profile saves take effect in the order the page issued them', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('bouton-parametres').click();

  const delays = [400, 200, 0];
  let saves = 0;
  await page.route('**/commande/enregistrer_profil', async (route) => {
    await new Promise((done) => setTimeout(done, delays[saves++] ?? 0));
    await route.continue();
  });
  let answered = 0;
  page.on('requestfinished', (request) => { if (request.url().endsWith('/commande/enregistrer_profil')) answered++; });

  const initially = {};
  for (const name of switches) initially[name] = await page.getByTestId(`interrupteur-${name}`).isChecked();
  for (const name of switches) await page.getByTestId(`interrupteur-${name}`).click();
  const deadline = Date.now() + 10000;
  while (answered < switches.length) {
    assert.ok(Date.now() < deadline, `${answered} enregistrements sur ${switches.length} ont répondu`);
    await page.waitForTimeout(20);
  }

  const stored = await page.evaluate(async () => {
    const response = await fetch('/commande/lire_ligne', {
      method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Kaldeo-Secret': window.__KALDEO_HOTE__.secret },
      body: JSON.stringify({ table: 'parametres', cle: 'structure' }),
    });
    return (await response.json()).resultat.valeur;
  });
  for (const name of switches) assert.equal(stored[name] ?? false, !initially[name], name);
  assert.deepEqual(errors, []);
  await page.close();
});
