import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';

const shared = useHostAndBrowser(before, after);

const moduleNames = [
  'Catalogue manuels scolaires, livres et papeterie',
  'Ventes comptoir, listes scolaires et commandes bureau',
  'Stocks rayon, réserve rentrée et alertes rupture',
  'Approvisionnements éditeurs et grossistes papeterie',
  'Caisse journalière, charges et bilan saisonnier',
];

test('desktop: title, the five modules, open one and go back', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  assert.equal(await page.title(), 'KALDEO Librairie Papeterie Pro — Application hors ligne KALDEO');
  assert.equal(await page.locator('html').getAttribute('lang'), 'fr');
  for (const [index, name] of moduleNames.entries())
    assert.match(await page.getByTestId(`nav-module${index + 1}`).innerText(), new RegExp(name));

  await page.getByTestId('nav-module3').click();
  await page.getByTestId('ecran-module').waitFor();
  assert.equal(await page.locator('#titre-ecran').innerText(), moduleNames[2]);
  assert.equal(await page.getByTestId('nav-module3').getAttribute('aria-current'), 'page');

  await page.getByTestId('nav-aide').click();
  await page.getByTestId('contexte-retour').click();
  await page.getByTestId('ecran-module').waitFor();
  await page.keyboard.press('Escape');
  await page.getByTestId('ecran-accueil').waitFor();
  assert.equal(await page.evaluate(() => window.__kaldeoBackHandled), true);

  await page.getByTestId('nav-module5').click();
  await page.goBack();  // the browser's back button raises the same back request
  await page.getByTestId('ecran-accueil').waitFor();
  assert.deepEqual(errors, []);
  await page.close();
});

test('phone: bottom bar, Plus drawer and the compact-screen mark', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('barre-inferieure').waitFor();
  assert.equal(await page.locator('html').evaluate((root) => root.classList.contains('kaldeo-apk-phone')), true);
  assert.equal(await page.getByTestId('barre-laterale').count(), 0);

  await page.getByTestId('bouton-plus').tap();
  await page.getByTestId('plus-module4').tap();
  assert.equal(await page.locator('#titre-ecran').innerText(), moduleNames[3]);
  assert.equal(await page.getByTestId('tiroir-plus').count(), 0);
  await page.getByTestId('bas-module1').tap();
  await page.goBack();
  await page.waitForFunction(() => document.querySelector('#titre-ecran')?.textContent.startsWith('Approvisionnements'));

  await page.getByTestId('bouton-modules').tap();
  await page.getByTestId('tiroir-modules').waitFor();
  await page.keyboard.press('Escape');  // first closes the drawer, keeps the screen
  assert.equal(await page.getByTestId('tiroir-modules').count(), 0);
  assert.equal(await page.locator('#titre-ecran').innerText(), moduleNames[3]);
  assert.deepEqual(errors, []);
  await page.close();
});
