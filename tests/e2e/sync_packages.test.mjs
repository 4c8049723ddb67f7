import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { hostCommand, launchBrowser, openAsOwner, startHost, watchErrors } from './host.mjs';

// Two data folders stand for two devices of the shop that share no network.
const devices = {};
let browser;
before(async () => {
  devices.a = await startHost();
  devices.b = await startHost();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await devices.a?.stop();
  await devices.b?.stop();
});

async function teamScreen(host) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await openAsOwner(page, host.address);
  await page.getByTestId('nav-equipe').click();
  await page.getByTestId('carte-paquets-sync').waitFor();
  return page;
}

// Exports a package from the page's device and answers the saved file's path.
async function exportPackage(page) {
  const message = page.getByTestId('message-equipe').filter({ hasText: 'Paquet de synchronisation exporté' });
  await page.getByTestId('btn-exporter-paquet-sync').click();
  await message.waitFor();
  return (await message.innerText()).match(/Fichier enregistré dans : (.+\.json)/)[1];
}

async function importPackage(page, path, summary) {
  await page.getByTestId('btn-importer-paquet-sync').setInputFiles(path);
  await page.getByTestId('message-equipe').filter({ hasText: summary }).waitFor();
}

const saleOn = (host, client) => hostCommand(host, 'enregistrer',
  { table: 'ventes_librairie', enregistrement: { id: 'vente-partagee', nom_client: client, quantite: 1 }, utilisateur: 'Admin' });

test('two devices exchange packages, raise one conflict, settle it, then exchange again without one', async () => {
  const pageA = await teamScreen(devices.a);
  const pageB = await teamScreen(devices.b);
  const errors = [pageA, pageB].map(watchErrors);

  await saleOn(devices.a, 'Famille Okemba');
  await importPackage(pageB, await exportPackage(pageA), 'Synchronisation : 1 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');

  // The same sale changed on both devices: same version, different client.
  await saleOn(devices.a, 'Famille Okemba-Ngoma');
  await saleOn(devices.b, 'Famille Okemba (B)');
  await importPackage(pageB, await exportPackage(pageA), 'Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
  const dialog = pageB.getByTestId('modal-conflits-sync');
  await dialog.filter({ hasText: 'Conflit de synchronisation (1 restant)' }).waitFor();
  const differing = dialog.locator('tr.difference');
  assert.equal(await differing.count(), 1);
  assert.deepEqual(await differing.locator('th, td').allInnerTexts(), ['Client / Famille / Bureau', 'Famille Okemba (B)', 'Famille Okemba-Ngoma']);
  await pageB.getByTestId('conflit-garder-local').click();
  await pageB.getByTestId('message-equipe').filter({ hasText: 'Conflit résolu sur vente-part (version locale conservée).' }).waitFor();
  await dialog.waitFor({ state: 'detached' });

  // The settled version is above both sides: it travels back as an ordinary update.
  await importPackage(pageA, await exportPackage(pageB), 'Synchronisation : 0 ajouté(s), 1 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
  const sales = JSON.parse(await hostCommand(devices.a, 'lire_table', { table: 'ventes_librairie' }).then((t) => typeof t === 'string' ? t : JSON.stringify(t)));
  assert.equal(sales.find((s) => s.id === 'vente-partagee').nom_client, 'Famille Okemba (B)');
  const journal = await hostCommand(devices.b, 'lister_journal', {});
  assert.ok(JSON.stringify(journal).includes('CONFLIT_RESOLU_LOCAL'));
  assert.deepEqual(errors.flat(), []);
});
