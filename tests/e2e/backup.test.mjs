import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { hostCommand, openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';

const shared = useHostAndBrowser(before, after);

test('a backup made in the settings screen brings the shop back to the moment it was made', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('bouton-charger-exemples').click();
  await page.getByTestId('bouton-charger-exemples').waitFor({ state: 'detached' });

  await page.getByTestId('bouton-parametres').click();
  await page.getByTestId('btn-exporter-sauvegarde').click();
  const dialog = page.getByTestId('modal-sauvegarde');
  await dialog.filter({ hasText: 'Exporter une sauvegarde chiffrée' }).waitFor();
  await page.getByTestId('input-phrase-sauvegarde').fill('court');
  await page.getByTestId('confirmer-sauvegarde').click();
  await dialog.filter({ hasText: 'La phrase secrète doit contenir au moins 6 caractères.' }).waitFor();
  await page.getByTestId('input-phrase-sauvegarde').fill('Cahiers & craies 2026');
  await page.getByTestId('confirmer-sauvegarde').click();
  const message = page.getByTestId('message-parametres');
  await message.filter({ hasText: 'Sauvegarde chiffrée AES-256-GCM créée.' }).waitFor();
  const path = (await message.innerText()).match(/Fichier enregistré dans : (.+\.kaldeo\.json)/)?.[1];
  assert.ok(path?.startsWith(shared.host.documentsDir), await message.innerText());

  // A sale made after the backup.
  await hostCommand(shared.host, 'enregistrer', { table: 'ventes_librairie', enregistrement: { nom_client: 'Après la sauvegarde' }, utilisateur: 'Admin' });
  assert.equal((await hostCommand(shared.host, 'compter_enregistrements', {})).module2, 4);

  await page.getByTestId('btn-restaurer-sauvegarde').setInputFiles(path);
  await dialog.filter({ hasText: 'Restaurer une sauvegarde chiffrée' }).waitFor();
  await page.getByTestId('input-phrase-sauvegarde').fill('Cahiers & craies 2025');
  await page.getByTestId('confirmer-sauvegarde').click();
  await dialog.filter({ hasText: 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.' }).waitFor();
  assert.equal((await hostCommand(shared.host, 'compter_enregistrements', {})).module2, 4);
  await page.getByTestId('input-phrase-sauvegarde').fill('Cahiers & craies 2026');
  await page.getByTestId('confirmer-sauvegarde').click();
  await message.filter({ hasText: 'Sauvegarde restaurée : 5 module(s), 16 fiche(s).' }).waitFor();
  await dialog.waitFor({ state: 'detached' });
  assert.equal((await hostCommand(shared.host, 'compter_enregistrements', {})).module2, 3);

  await page.getByTestId('nav-journal').click();
  const restores = page.getByTestId('table-journal').locator('tbody tr').filter({ hasText: 'RESTAURATION_SAUVEGARDE' });
  await restores.first().waitFor();
  assert.equal(await restores.count(), 1);
  assert.deepEqual(errors, []);
  await page.close();
});
