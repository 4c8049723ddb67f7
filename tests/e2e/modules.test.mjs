import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';

const shared = useHostAndBrowser(before, after);

const rows = (page, moduleId) => page.getByTestId(`tableau-${moduleId}`).locator('tbody tr[data-key]');

test('a day at the counter on a desktop: examples, search, a sale through the form, a grouped deletion in the journal', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);

  await page.getByTestId('bouton-charger-exemples').click();
  await page.getByTestId('bouton-charger-exemples').waitFor({ state: 'detached' });
  const counts = {};
  for (const id of ['module1', 'module2', 'module3', 'module4', 'module5'])
    counts[id] = await page.getByTestId(`compte-acces-${id}`).innerText();
  assert.deepEqual(counts, { module1: '4', module2: '3', module3: '3', module4: '3', module5: '3' });
  assert.match(await page.getByTestId('total-enregistrements').innerText(), /16/);

  await page.getByTestId('acces-module2').click();
  await page.getByTestId('compte-module2').filter({ hasText: '3 éléments (exemples)' }).waitFor();
  await page.getByTestId('recherche-module2').fill('ETABL');
  await page.getByTestId('compte-module2').filter({ hasText: '1 élément (exemples)' }).waitFor();
  assert.equal(await rows(page, 'module2').count(), 1);
  assert.match(await rows(page, 'module2').first().innerText(), /Établissement scolaire/);
  await page.getByTestId('recherche-module2').fill('');

  await page.getByTestId('ajouter-module2').click();
  await page.getByTestId('formulaire-module2').waitFor();
  await page.getByTestId('champ-nom_client').fill('Famille Okemba');
  await page.getByTestId('champ-code_article').fill('Pack 10 Cahiers 200 Pages Grand Format 24×32 Seyès');
  await page.getByTestId('champ-quantite').fill('2');
  await page.getByTestId('champ-montant_verse').fill('10000');
  await page.getByTestId('champ-nom_client').focus();
  assert.equal(await page.getByTestId('champ-prix_unitaire').inputValue(), '7 000');
  assert.equal(await page.getByTestId('champ-montant_total').inputValue(), '14 000 FCFA');
  assert.equal(await page.getByTestId('champ-reste_a_payer').inputValue(), '4 000 FCFA');
  await page.getByTestId('enregistrer-module2').click();
  await page.getByTestId('message-module').filter({ hasText: 'Enregistrement créé avec succès.' }).waitFor();
  await page.getByTestId('compte-module2').filter({ hasText: '4 éléments' }).waitFor();
  assert.match(await page.getByTestId('indicateurs-module2').innerText(), /14 000 FCFA/);  // examples no longer counted

  for (const id of ['ex-module2-1', 'ex-module2-2', 'ex-module2-3'])
    await page.locator(`tr[data-key="${id}"] input[type="checkbox"]`).check();
  await page.getByTestId('supprimer-selection-module2').click();
  await page.getByTestId('modal-suppression').filter({ hasText: '3 élément(s) sélectionné(s)' }).waitFor();
  await page.getByTestId('confirmer-suppression').click();
  await page.getByTestId('message-module').filter({ hasText: '3 élément(s) supprimé(s) définitivement.' }).waitFor();
  await page.getByTestId('compte-module2').filter({ hasText: '1 élément' }).waitFor();

  await page.getByTestId('nav-journal').click();
  const grouped = page.getByTestId('table-journal').locator('tbody tr').filter({ hasText: 'SUPPRESSION_GROUPEE' });
  await grouped.first().waitFor();
  assert.equal(await grouped.count(), 1);
  assert.equal(await grouped.locator('td[title]').first().getAttribute('title'), 'nb=3');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the same day on a 390-pixel phone: a cash entry, its totals, a change through the row menu and a deletion', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('acces-module5').tap();
  await page.getByTestId('compte-module5').filter({ hasText: '3 éléments (exemples)' }).waitFor();

  await page.getByTestId('ajouter-module5').click();
  const number = page.locator('[data-testid="formulaire-module5"] .champ-form').filter({ has: page.getByTestId('champ-numero_piece') });
  const date = page.locator('[data-testid="formulaire-module5"] .champ-form').filter({ has: page.getByTestId('date-date_operation') });
  assert.equal(await number.getAttribute('data-mob-col'), 'half');
  const [numberBox, dateBox] = [await number.boundingBox(), await date.boundingBox()];
  assert.equal(Math.round(numberBox.y), Math.round(dateBox.y));  // side by side
  await page.getByTestId('champ-libelle_operation').fill('Vente comptoir du matin');
  await page.getByTestId('champ-montant_entree').fill('25000');
  await page.getByTestId('champ-montant_sortie').fill('0');
  await page.getByTestId('enregistrer-module5').tap();
  await page.getByTestId('message-module').filter({ hasText: 'Enregistrement créé avec succès.' }).waitFor();
  await page.getByTestId('compte-module5').filter({ hasText: '4 éléments' }).waitFor();
  assert.match(await page.getByTestId('total-module5').innerText(), /Total \(4\)/);

  const created = rows(page, 'module5').filter({ hasText: '25 000 FCFA' });
  await created.getByTestId('menu-ligne-module5').tap();
  await page.getByTestId('action-modifier-module5').tap();
  await page.getByTestId('champ-montant_entree').fill('30000');
  await page.getByTestId('enregistrer-module5').tap();
  await page.getByTestId('message-module').filter({ hasText: 'Modifications enregistrées.' }).waitFor();

  const changed = rows(page, 'module5').filter({ hasText: '30 000 FCFA' });
  await changed.getByTestId('menu-ligne-module5').tap();
  await page.getByTestId('action-supprimer-module5').tap();
  await page.getByTestId('confirmer-suppression').tap();
  await page.getByTestId('message-module').filter({ hasText: '1 élément(s) supprimé(s) définitivement.' }).waitFor();
  await page.getByTestId('compte-module5').filter({ hasText: '3 éléments (exemples)' }).waitFor();
  const motives = await rows(page, 'module5').locator('td:nth-child(2)').allInnerTexts();
  assert.equal(new Set(motives).size, 3, `rows told apart by their motive: ${motives}`);

  // The sales list names each sale's client next to its number, and cuts neither.
  await page.getByTestId('bouton-modules').tap();
  await page.getByTestId('drawer-module2').tap();
  const sale = rows(page, 'module2').first();
  await sale.waitFor();
  assert.deepEqual(await page.getByTestId('tableau-module2').locator('thead th').allInnerTexts(), ['Réf.', 'Client', 'Date ▼', '']);
  const cells = await sale.locator('td').evaluateAll((tds) => tds.map((td) => ({ text: td.innerText, cut: td.scrollWidth > td.clientWidth })));
  assert.equal(cells[1].text, 'Famille Okemba');
  assert.deepEqual(cells.slice(0, 3).map((cell) => cell.cut), [false, false, false]);
  assert.deepEqual(errors, []);
  await page.close();
});
