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

test('the header title and the active side-bar label are whole on a phone and a small tablet', async () => {
  const overflows = (locator) => locator.evaluate((element) => element.scrollWidth > element.clientWidth || element.scrollHeight > element.clientHeight);
  for (const width of [390, 640]) {
    const phone = width < 640;
    const context = await shared.browser.newContext({ viewport: { width, height: 800 }, isMobile: phone, hasTouch: phone });
    const page = await context.newPage();
    await openAsOwner(page, shared.host.address);
    const title = page.getByTestId('entete').locator('.titre-application');
    assert.equal(await overflows(title), false, `${width} px: title cut at ${await title.evaluate((element) => element.style.fontSize)}`);
    for (const id of ['module1', 'module2', 'module3', 'module4', 'module5']) {
      await (phone ? page.getByTestId('bouton-modules').tap().then(() => page.getByTestId(`drawer-${id}`).tap())
        : page.getByTestId(`nav-${id}`).click());
      await page.getByTestId('ecran-module').waitFor();
      assert.equal(await overflows(title), false, `${width} px, ${id}: title cut`);
      if (phone) continue;
      const active = page.getByTestId(`nav-${id}`);
      const box = await active.boundingBox();
      const label = await active.locator('.nom-court').boundingBox();
      assert.ok(label.y >= box.y && label.y + label.height <= box.y + box.height && label.x >= box.x && label.x + label.width <= box.x + box.width,
        `${width} px: the active label of ${id} leaves its button`);
    }
    await context.close();
  }
});
