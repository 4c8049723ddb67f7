import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { hostCommand, openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';
import { shopSales } from '../../bench/sales.mjs';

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

test('a long restore shows over the dialog how far the host has got, then goes', async () => {
  await hostCommand(shared.host, 'importer_paquet_sync', { contenu: JSON.stringify({ tables: { ventes_librairie: shopSales(40000) } }), utilisateur: 'Admin' });
  const saved = await hostCommand(shared.host, 'exporter_sauvegarde', { phrase: 'Rentrée 2026 !', dossierApp: 'KALDEO Librairie Papeterie Pro' });
  assert.ok(saved.ok, saved.message);

  const page = await shared.browser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('bouton-parametres').click();
  await page.getByTestId('btn-restaurer-sauvegarde').setInputFiles(saved.chemin);
  await page.getByTestId('input-phrase-sauvegarde').fill('Rentrée 2026 !');
  // Every line the progress shows, noted as it is drawn: the restore may be over before a look.
  await page.evaluate(() => {
    window.progressSeen = [];
    new MutationObserver(() => {
      const shown = document.querySelector('[data-testid="progression-operation"]');
      const text = shown?.innerText.replace(/\s+/g, ' ').trim();
      if (text && text !== window.progressSeen.at(-1)) window.progressSeen.push(text);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  // The chosen file goes to the host as it is on disk, after the arguments' line.
  const restoreBodies = [];
  page.on('request', (request) => {
    if (request.url().endsWith('/commande/restaurer_sauvegarde')) restoreBodies.push(request.headers()['content-type']);
  });
  await page.getByTestId('confirmer-sauvegarde').click();
  await page.getByTestId('message-parametres').filter({ hasText: /Sauvegarde restaurée : 5 module\(s\), 400\d\d fiche\(s\)\./ }).waitFor({ timeout: 60000 });
  await page.getByTestId('progression-operation').waitFor({ state: 'detached' });
  const seen = await page.evaluate(() => window.progressSeen);
  assert.ok(seen.every((line) => line.startsWith('Restauration de la sauvegarde…')), seen.join(' | '));
  // Steps come from the host while the restore itself holds the command queue.
  const steps = seen.map((line) => line.replace('Restauration de la sauvegarde…', '').trim()).filter((step) => step);
  assert.ok(steps.length > 0, seen.join(' | '));
  for (const step of steps)
    assert.match(step, /^(Déchiffrement|(Lecture du fichier|Écriture des fiches) : [\d\s]+ \/ 1\d\d Mo \(\d+ %\))$/);
  assert.deepEqual(restoreBodies, ['application/x-kaldeo-commande-fichier']);
  assert.deepEqual(errors, []);
  await page.close();
});
