import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { hostCommand, launchBrowser, openAsOwner, phoneSwitches, useHostAndBrowser, watchErrors, inviteAwaAndShare, joinAsAwa, pdfText } from './host.mjs';

const shared = useHostAndBrowser(before, after);

const today = () => new Date().toLocaleDateString('fr-FR', { day: '2-digit', month: '2-digit', year: 'numeric' });
const screenshots = process.env.KALDEO_SCREENSHOTS;

function query(database, sql) {
  const script = 'import json, sqlite3, sys\n'
    + 'db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)\n'
    + 'print(json.dumps(db.execute(sys.argv[2]).fetchall()))';
  return JSON.parse(execFileSync('python3', ['-c', script, database, sql], { encoding: 'utf8' }));
}

// The file as a spreadsheet user's tools read it: Python's csv module, semicolon dialect.
function readWithPython(path) {
  const script = 'import csv, json, sys\n' +
    'with open(sys.argv[1], encoding="utf-8-sig", newline="") as f: print(json.dumps(list(csv.reader(f, delimiter=";"))))';
  return JSON.parse(execFileSync('python3', ['-c', script, path], { encoding: 'utf8' }));
}

async function eventually(check, what, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`pas arrivé à temps : ${what}`);
    await new Promise((done) => setTimeout(done, 250));
  }
}

// Every element of the selector shows its whole text: nothing cut, nothing hidden.
async function assertNothingCut(page, selector, what) {
  const cut = await page.locator(selector).evaluateAll((elements) => elements
    .filter((element) => element.scrollWidth > element.clientWidth + 1 || element.getBoundingClientRect().right > window.innerWidth + 1)
    .map((element) => element.textContent));
  assert.deepEqual(cut, [], what);
}

async function shoot(page, name) {
  if (screenshots) await page.screenshot({ path: join(screenshots, `${name}.png`), fullPage: true });
}

const stockCell = (page) => page.locator('[data-testid="tableau-module3"] td[data-col-key="stock_theorique"]').first();

test('a day of counter sales and a delivery move the theoretical stock, and the day closes against the cash counted', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  const day = today();
  await hostCommand(shared.host, 'importer_enregistrements', { table: 'catalogue_librairie', utilisateur: 'proprietaire',
    enregistrements: [{ code_article: 'CAH-200', designation: 'Cahier 200 pages', prix_unitaire: 700, prix_achat: 500 }] });

  // The notebooks counted 40 this morning, linked to their article through the form.
  await page.getByTestId('nav-module3').click();
  await page.getByTestId('ajouter-module3').click();
  await page.getByTestId('champ-designation').fill('Cahiers rayon');
  await page.getByTestId('champ-article_catalogue').fill('Cahier 200 pages');
  await page.getByTestId('champ-rayon').selectOption({ index: 1 });
  await page.getByTestId('champ-unite').selectOption({ index: 1 });
  await page.getByTestId('champ-quantite_stock').fill('40');
  await page.getByTestId('champ-seuil_alerte').fill('60');
  await page.getByTestId('champ-prix_unitaire').fill('500');
  await page.getByTestId('enregistrer-module3').click();
  await stockCell(page).filter({ hasText: /^40$/ }).waitFor();

  // 12 sold at the counter.
  await page.getByTestId('nav-caisse').click();
  await page.getByTestId('caisse-scan').fill('CAH-200');
  await page.getByTestId('caisse-scan').press('Enter');
  await page.getByTestId('caisse-quantite-0').fill('12');
  await page.getByTestId('caisse-quantite-0').press('Tab');
  await page.getByTestId('caisse-total').filter({ hasText: '8 400 FCFA' }).waitFor();
  await page.getByTestId('caisse-nom_client').fill('Famille Okemba');
  await page.getByTestId('caisse-valider').click();
  await page.getByTestId('caisse-message').filter({ hasText: /enregistré\.$/ }).waitFor();

  // 24 received from the publisher.
  await hostCommand(shared.host, 'enregistrer', { table: 'achats_editeurs', utilisateur: 'proprietaire', enregistrement: {
    numero_achat: 'ACH-1', date_achat: day, fournisseur: 'Papeterie Centrale', code_stock: 'Cahiers rayon', quantite: 24, prix_unitaire: 500,
    montant_verse: 12000, statut: 'Payé comptant' } });

  await page.getByTestId('nav-module3').click();
  await stockCell(page).filter({ hasText: /^52$/ }).waitFor();
  await assertNothingCut(page, '[data-testid="indicateurs-module3"] *', 'indicateurs');
  // The list's CSV export carries the figure beside the count.
  await page.getByTestId('csv-export-module3').click();
  const stockCsv = page.getByTestId('message-module').filter({ hasText: /Fichier enregistré dans : .+\.csv/ });
  await stockCsv.waitFor();
  const [header, row] = readWithPython((await stockCsv.innerText()).match(/Fichier enregistré dans : (.+\.csv)/)[1]);
  assert.deepEqual([row[header.indexOf('Stock actuel')], row[header.indexOf('Stock théorique')]], ['40', '52']);
  await page.getByTestId('ouvrir-ligne-module3').first().click();
  await page.getByTestId('stock-theorique-total').filter({ hasText: '52' }).waitFor();
  assert.equal(await page.getByTestId('mouvement-vente').count(), 1);
  assert.equal(await page.getByTestId('mouvement-reception').count(), 1);

  for (const width of [1280, 800, 390]) {
    await page.setViewportSize({ width, height: 900 });
    await page.getByTestId('mouvements-stock').waitFor();
    await assertNothingCut(page, '[data-testid="mouvements-stock"] td, [data-testid="mouvements-stock"] th', `fiche ${width}`);
    await shoot(page, `stock-fiche-${width}`);
  }
  await page.setViewportSize({ width: 1280, height: 900 });

  // The same figure on a phone, and a sale replayed from it counts once.
  const { code, port } = await inviteAwaAndShare(page, 'gestionnaire');
  const phoneBrowser = await launchBrowser(phoneSwitches);
  try {
    const context = await phoneBrowser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    const phone = await context.newPage();
    const phoneErrors = watchErrors(phone);
    await phone.goto(`http://kaldeo-lan.test:${port}/rejoindre-equipe?invite=${code}`);
    await joinAsAwa(phone);
    await phone.getByTestId('banniere-wifi-secondaire').filter({ hasText: 'Connecté au Wi-Fi équipe' }).waitFor({ timeout: 30000 });
    // Its home warns of the stock at its theoretical figure, as the principal's does, with the
    // purchase order a manager may prepare.
    await phone.getByTestId('bouton-plus').tap();
    await phone.getByTestId('plus-accueil').tap();
    await phone.getByTestId('alerte-stock').filter({ hasText: 'Stock théorique 52 · seuil 60' }).waitFor();
    assert.ok(await phone.getByTestId('preparer-commande-0').isVisible());
    await assertNothingCut(phone, '[data-testid="alertes-stock"] *', 'alertes du téléphone');
    await shoot(phone, 'accueil-alertes-telephone-390');
    // Its compact list shows the figure.
    await phone.getByTestId('bas-module3').tap();
    const phoneList = phone.getByTestId('tableau-module3');
    await phoneList.locator('tbody tr.ligne-touchable').first().locator('td').filter({ hasText: /^52$/ }).waitFor();
    assert.match(await phoneList.locator('thead').innerText(), /Stock théorique/);
    await assertNothingCut(phone, '[data-testid="tableau-module3"] th, [data-testid="tableau-module3"] td', 'liste du téléphone');
    await shoot(phone, 'stock-liste-telephone-390');
    await phoneList.locator('tbody tr.ligne-touchable').first().tap();
    await phone.getByTestId('valeur-stock_theorique').filter({ hasText: /^52$/ }).waitFor();
    await shoot(phone, 'stock-fiche-telephone-390');

    await context.setOffline(true);
    await phone.getByTestId('fermer-fiche').tap();
    await phone.getByTestId('bas-caisse').tap();
    await phone.getByTestId('caisse-scan').fill('CAH-200');
    await phone.getByTestId('caisse-scan').press('Enter');
    await phone.getByTestId('caisse-panier').filter({ hasText: 'CAH-200' }).waitFor();
    await phone.getByTestId('caisse-nom_client').fill('Famille rejouée');
    await phone.getByTestId('caisse-nom_client').blur();
    await phone.getByTestId('caisse-valider').click();
    await phone.getByTestId('caisse-message').filter({ hasText: 'Hors ligne : opération mise en brouillon local' }).waitFor();
    const queued = await phone.evaluate(() => localStorage.getItem('kaldeo-wifi-offline-queue'));
    const stockNow = async () => (await hostCommand(shared.host, 'lire_table', { table: 'stocks_librairie' }))[0].stock_theorique;
    await context.setOffline(false);
    await phone.getByTestId('bouton-synchroniser-wifi').tap();
    await eventually(async () => (await stockNow()) === 51, 'vente du téléphone reçue');
    // The same queued sale sent again, as after a page reloaded with a stale queue.
    const queueEmpty = () => phone.evaluate(() => JSON.parse(localStorage.getItem('kaldeo-wifi-offline-queue') ?? '[]').length === 0);
    await eventually(queueEmpty, 'file vidée');
    await phone.evaluate((queue) => localStorage.setItem('kaldeo-wifi-offline-queue', queue), queued);
    await phone.reload();
    await phone.getByTestId('banniere-wifi-secondaire').filter({ hasText: 'Connecté au Wi-Fi équipe' }).waitFor({ timeout: 30000 });
    await phone.getByTestId('bouton-synchroniser-wifi').tap();
    await eventually(queueEmpty, 'vente rejouée envoyée');
    const replayed = (await hostCommand(shared.host, 'lire_table', { table: 'ventes_librairie' })).filter((sale) => sale.nom_client === 'Famille rejouée');
    assert.equal(replayed.length, 1);
    assert.equal(await stockNow(), 51);
    assert.deepEqual(phoneErrors.filter((error) => !/Failed to load resource|ERR_INTERNET_DISCONNECTED/.test(error)), []);
  } finally {
    await phoneBrowser.close();
  }

  // The day's closure, 500 FCFA short: 8 400 + 700 received in cash today.
  await page.getByTestId('nav-module5').click();
  await page.getByTestId('btn-cloture-jour').click();
  await page.getByTestId('cloture-attendu').filter({ hasText: '9 100 FCFA' }).waitFor();
  await page.getByTestId('cloture-comptees').fill('8600');
  await page.getByTestId('cloture-ecart').filter({ hasText: '-500 FCFA' }).waitFor();
  for (const width of [1280, 800, 390]) {
    await page.setViewportSize({ width, height: 900 });
    await assertNothingCut(page, '[data-testid="panneau-cloture"] td, [data-testid="panneau-cloture"] th, [data-testid="panneau-cloture"] dd',
      `clôture ${width}`);
    assert.ok(await page.getByTestId('btn-cloturer').isVisible());
    await shoot(page, `cloture-${width}`);
  }
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.getByTestId('btn-cloturer').click();
  await page.getByTestId('cloture-etat').filter({ hasText: 'Journée clôturée' }).waitFor();
  for (const width of [1280, 800, 390]) {
    await page.setViewportSize({ width, height: 900 });
    for (const action of ['btn-apercu-cloture', 'btn-imprimer-cloture', 'btn-rapport-cloture', 'btn-csv-cloture']) {
      assert.ok(await page.getByTestId(action).isVisible(), `${action} ${width}`);
    }
    await assertNothingCut(page, '[data-testid="panneau-cloture"] button', `actions de clôture ${width}`);
    await shoot(page, `cloture-faite-${width}`);
  }
  await page.setViewportSize({ width: 1280, height: 900 });

  await page.getByTestId('btn-rapport-cloture').click();
  const saved = page.getByTestId('cloture-message').filter({ hasText: /Fichier enregistré dans : .+\.pdf/ });
  await saved.waitFor({ timeout: 30000 });
  const report = pdfText((await saved.innerText()).match(/Fichier enregistré dans : (.+\.pdf)/)[1]);
  assert.match(report, /CLÔTURE DE CAISSE DU/);
  assert.match(report, /Écart \(compté − attendu\)\s+-500 FCFA/);

  const database = join(shared.host.dataDir, 'kaldeo_com_kaldeo_librairie_papeterie.sqlite3');
  // The report in the A4 viewer at every width, printed from it; the figures as a CSV file.
  await page.getByTestId('btn-apercu-cloture').click();
  const viewer = page.getByTestId('visualiseur-a4-interne');
  await viewer.filter({ hasText: 'Écart (compté − attendu)' }).waitFor();
  for (const width of [1280, 800, 390]) {
    await page.setViewportSize({ width, height: 900 });
    await page.waitForFunction(() => {
      const sheet = document.querySelector('[data-testid="apercu-feuille-a4"]').getBoundingClientRect();
      return sheet.width > 0 && sheet.left >= 0 && sheet.right <= window.innerWidth + 1;
    });
    for (const control of ['fermer-apercu', 'apercu-imprimer', 'apercu-telecharger-pdf']) assert.ok(await page.getByTestId(control).isVisible(), `${control} ${width}`);
    await shoot(page, `cloture-rapport-${width}`);
  }
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.getByTestId('apercu-imprimer').click();
  await page.getByTestId('apercu-statut').filter({ hasText: 'Aperçu d\'impression A4 envoyé vers l\'imprimante.' }).waitFor();
  assert.match(await page.frameLocator('[data-testid="cadre-impression"]').locator('h1').innerText(), /CLÔTURE DE CAISSE DU/);
  await page.getByTestId('fermer-apercu').click();
  await viewer.waitFor({ state: 'detached' });

  await page.getByTestId('btn-csv-cloture').click();
  const csvSaved = page.getByTestId('cloture-message').filter({ hasText: /Fichier enregistré dans : .+\.csv/ });
  await csvSaved.waitFor();
  const rows = readWithPython((await csvSaved.innerText()).match(/Fichier enregistré dans : (.+\.csv)/)[1]);
  assert.deepEqual(rows, [
    ['Date', 'Mode de paiement', 'Ventes encaissées', 'Entrées caisse', 'Sorties caisse', 'Espèces attendues', 'Espèces comptées', 'Écart'],
    [day, 'Espèces', '9100', '0', '0', '', '', ''],
    [day, 'TOTAL', '9100', '0', '0', '9100', '8600', '-500'],
  ]);

  const [[details]] = query(database, "SELECT details FROM journal WHERE action = 'CLOTURE_CAISSE'");
  assert.match(details, /^ventes=9100;entrees=0;sorties=0;attendu=9100;compte=8600;ecart=-500;Espèces=9100\/0\/0$/);

  // A later edit of that day's sale is marked, and the day shows it.
  const [sale] = (await hostCommand(shared.host, 'lire_table', { table: 'ventes_librairie' })).filter((s) => s.nom_client === 'Famille Okemba');
  await hostCommand(shared.host, 'enregistrer', { table: 'ventes_librairie', utilisateur: 'proprietaire', enregistrement: { id: sale.id, observations: 'corrigée' } });
  const marks = query(database, "SELECT cible, details FROM journal WHERE action = 'MODIFICATION_APRES_CLOTURE'");
  assert.deepEqual(marks, [[`caisse:${day}`, `ventes_librairie:${sale.id}`]]);
  await page.getByTestId('fermer-cloture').click();
  await page.getByTestId('btn-cloture-jour').click();
  await page.getByTestId('cloture-etat').filter({ hasText: 'Journée modifiée après clôture' }).waitFor();

  const verdict = JSON.parse(execFileSync('python3', [resolve(import.meta.dirname, 'verify_journal.py'), database], { encoding: 'utf8' }));
  assert.equal(verdict.intact, true);
  assert.deepEqual(errors, []);
  await page.close();
});
