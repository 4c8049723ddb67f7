import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { hostCommand, launchBrowser, openAsOwner, phoneSwitches, useHostAndBrowser, watchErrors, inviteAwaAndShare, joinAsAwa, pdfText } from './host.mjs';

const shared = useHostAndBrowser(before, after);

// Twelve articles: a book under its EAN-13, eleven supplies under shop codes; the last one is not
// in the catalogue yet and is created at the counter when its code is scanned.
const articles = [
  { code_article: '9782070360024', designation: "L'Étranger (poche)", prix_unitaire: 3500 },
  ...Array.from({ length: 11 }, (_, i) => ({
    code_article: `FOU-${String(i + 1).padStart(2, '0')}`, designation: `Fourniture ${i + 1}`, prix_unitaire: 100 * (i + 1),
  })),
];

function query(database, sql) {
  const script = 'import json, sqlite3, sys\n'
    + 'db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)\n'
    + 'print(json.dumps(db.execute(sys.argv[2]).fetchall()))';
  return JSON.parse(execFileSync('python3', ['-c', script, database, sql], { encoding: 'utf8' }));
}

// A PDF's text as poppler reads it.

test('a list sold at the counter: scanner bursts, a wrong check digit, cash with change, one ticket of twelve records, its receipt and A4 invoice', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await hostCommand(shared.host, 'importer_enregistrements',
    { table: 'catalogue_librairie', enregistrements: articles.slice(0, -1), utilisateur: 'proprietaire' });

  // The receipt's roll and closing line, chosen in the settings.
  await page.getByTestId('bouton-parametres').click();
  await page.getByTestId('param-nom-org').fill('Librairie du Fleuve');
  await page.getByTestId('btn-sauver-structure').click();
  await page.getByTestId('message-parametres').filter({ hasText: 'Identité et préférences documentaires enregistrées.' }).waitFor();
  await page.getByTestId('param-largeur-rouleau').selectOption('58');
  await page.getByTestId('param-message-ticket').fill('Merci, bonne rentrée !');
  await page.getByTestId('btn-sauver-ticket').click();
  await page.getByTestId('btn-sauver-ticket').filter({ hasText: 'Enregistrer le ticket' }).waitFor();

  await page.getByTestId('nav-caisse').click();
  const scanner = page.getByTestId('caisse-scan');
  await scanner.waitFor();
  const burst = async (code) => {
    await scanner.focus();
    await page.keyboard.type(code, { delay: 4 });  // a scanner types a few milliseconds apart
    await page.keyboard.press('Enter');
  };

  await burst('9782070360024');
  await page.getByTestId('caisse-ligne-0').filter({ hasText: "L'Étranger (poche)" }).waitFor();
  await burst('9782070360025');
  await page.getByTestId('caisse-message-scan')
    .filter({ hasText: 'Code-barres invalide : le chiffre de contrôle devrait être 4.' }).waitFor();
  for (const article of articles.slice(1, -1)) await burst(article.code_article);
  await page.getByTestId('caisse-ligne-10').waitFor();

  // An unknown code: the catalogue's quick creation, the code filled in, then the new article in the basket.
  const created = articles.at(-1);
  await burst(created.code_article);
  await page.getByTestId('caisse-message-scan').filter({ hasText: `Aucun article ne correspond à « ${created.code_article} ».` }).waitFor();
  await page.getByTestId('caisse-creer-article').click();
  assert.equal(await page.getByTestId('caisse-article-code_article').inputValue(), created.code_article);
  await page.getByTestId('caisse-article-designation').fill(created.designation);
  await page.getByTestId('caisse-article-prix_achat').fill('800');
  await page.getByTestId('caisse-article-prix_unitaire').fill(String(created.prix_unitaire));
  await page.getByTestId('caisse-article-ajouter').click();
  await page.getByTestId('caisse-ligne-11').filter({ hasText: created.designation }).waitFor();
  await page.getByTestId('caisse-creation-article').waitFor({ state: 'detached' });
  assert.equal(await page.getByTestId('caisse-panier').locator('tbody tr').count(), 12);

  const total = articles.reduce((sum, article) => sum + article.prix_unitaire, 0);
  const grouped = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
  assert.equal(await page.getByTestId('caisse-total').innerText(), `${grouped(total)} FCFA`);
  await page.getByTestId('caisse-nom_client').fill('Famille Okemba');
  await page.getByTestId('caisse-montant_recu').fill(String(total + 1500));
  await page.getByTestId('caisse-monnaie').filter({ hasText: '1 500 FCFA' }).waitFor();

  await page.getByTestId('caisse-valider').click();
  const message = page.getByTestId('caisse-message').filter({ hasText: /^Ticket VEN-\d{4}-\d{4} enregistré\.$/ });
  await message.waitFor();
  const ticket = (await message.innerText()).match(/VEN-\d{4}-\d{4}/)[0];
  await page.getByTestId('caisse-panier-vide').waitFor();

  // The receipt, printed through the page's print frame and read back there.
  await page.getByTestId('caisse-imprimer-ticket').click();
  await page.getByTestId('caisse-message').filter({ hasText: "Ticket de caisse envoyé vers l'imprimante." }).waitFor();
  const receipt = await page.frameLocator('[data-testid="cadre-impression"]').locator('pre').innerText();
  const receiptLines = receipt.split('\n').filter((line) => line.length > 0);
  assert.ok(receiptLines.every((line) => line.length <= 32), receipt);  // a 58 mm roll
  for (const expected of [/^ *Librairie du Fleuve$/m, new RegExp(`^Ticket +${ticket}$`, 'm'), /^Date +\d\d\/\d\d\/\d{4} \d\d:\d\d$/m,
    /^Vendeur +\S+$/m, /^L'Étranger \(poche\)$/m, /^ +1 x 1 100 FCFA +1 100 FCFA$/m, new RegExp(`^TOTAL +${grouped(total)} FCFA$`, 'm'),
    new RegExp(`^Payé +${grouped(total)} FCFA$`, 'm'), /^Monnaie rendue +1 500 FCFA$/m, /^Paiement +Espèces$/m, /^ *Merci, bonne rentrée !$/m])
    assert.match(receipt, expected);

  // The A4 invoice of the whole ticket: its total is the sum of its lines.
  await page.getByTestId('caisse-facture-a4').click();
  const saved = page.getByTestId('caisse-message').filter({ hasText: /Fichier enregistré dans : .+\.pdf/ });
  await saved.waitFor({ timeout: 30000 });
  const path = (await saved.innerText()).match(/Fichier enregistré dans : (.+\.pdf)/)[1];
  assert.ok(path.startsWith(shared.host.documentsDir) && path.endsWith(`facture-${ticket}.pdf`), path);
  const invoice = pdfText(path);
  assert.match(invoice, /FACTURE FOURNITURES \/ REÇU LISTE SCOLAIRE A4/);
  const amount = (text) => Number(text.replace(/\D/g, ''));
  const lineTotals = [...invoice.matchAll(/^\s*(?:978\d{10}|FOU-\d\d)\b.*?([\d ]+) FCFA\s*$/gm)].map((m) => amount(m[1]));
  assert.equal(lineTotals.length, 12, invoice);
  const printedTotal = amount(invoice.match(/TOTAL \(12\).*?([\d ]+) FCFA/)[1]);
  assert.equal(printedTotal, lineTotals.reduce((sum, n) => sum + n, 0));
  assert.equal(printedTotal, total);

  // In the sale module, any line of the ticket gathers its twelve lines.
  await page.getByTestId('nav-module2').click();
  await page.getByTestId('compte-module2').filter({ hasText: '12 éléments' }).waitFor();
  await page.getByTestId('ouvrir-ligne-module2').first().click();
  await page.getByTestId('ticket-module2').click();
  await page.getByTestId('bandeau-ticket-module2').filter({ hasText: `Ticket ${ticket} · 12 lignes` }).waitFor();
  await page.getByTestId('ticket-tout-module2').click();
  await page.getByTestId('bandeau-ticket-module2').waitFor({ state: 'detached' });
  assert.deepEqual(errors, []);
  await page.close();

  const database = join(shared.host.dataDir, 'kaldeo_com_kaldeo_librairie_papeterie.sqlite3');
  const sold = query(database, `SELECT json_extract(donnees, '$.numero_facture'), json_extract(donnees, '$.op_uuid'),
    json_extract(donnees, '$.montant_total'), json_extract(donnees, '$.reste_a_payer') FROM ventes_librairie`);
  assert.equal(sold.length, 12);
  assert.ok(sold.every(([numero, op]) => numero === ticket && op === sold[0][1]));
  assert.equal(sold.reduce((sum, [, , lineTotal]) => sum + lineTotal, 0), total);
  assert.ok(sold.every(([, , , remaining]) => remaining === 0));
  const [[entries]] = query(database, "SELECT count(*) FROM journal WHERE action = 'CREATION' AND cible LIKE 'ventes_librairie:%'");
  assert.equal(entries, 12);
});

async function eventually(check, what, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`pas arrivé à temps : ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

test('a phone at the counter: a ticket made offline reaches the principal whole and once, a refused one comes back whole', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 800 } });
  await openAsOwner(page, shared.host.address);
  const supplies = Array.from({ length: 5 }, (_, i) => ({ code_article: `TEL-0${i + 1}`, designation: `Article téléphone ${i + 1}`, prix_unitaire: 250 }));
  await hostCommand(shared.host, 'importer_enregistrements', { table: 'catalogue_librairie', enregistrements: supplies, utilisateur: 'proprietaire' });
  const schoolList = supplies.slice(0, 3).map((s) => ({ code_article: s.code_article, designation: s.designation, quantite: 2 }));
  await hostCommand(shared.host, 'enregistrer', {
    table: 'listes_scolaires', utilisateur: 'proprietaire',
    enregistrement: { ecole: 'École du Plateau', classe: 'CP', annee_scolaire: '2026-2027', lignes: JSON.stringify(schoolList) },
  });
  const { code, port } = await inviteAwaAndShare(page, 'operateur');

  const phoneBrowser = await launchBrowser(phoneSwitches);
  try {
    const context = await phoneBrowser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    const phone = await context.newPage();
    const errors = watchErrors(phone);
    await phone.goto(`http://kaldeo-lan.test:${port}/rejoindre-equipe?invite=${code}`);
    await joinAsAwa(phone);
    await phone.getByTestId('banniere-wifi-secondaire').filter({ hasText: 'Connecté au Wi-Fi équipe' }).waitFor({ timeout: 30000 });

    const scan = async (scanned) => {
      await phone.getByTestId('caisse-scan').fill(scanned);
      await phone.getByTestId('caisse-scan').press('Enter');
    };
    const sell = async (codes, client, unknown) => {
      await phone.getByTestId('bas-caisse').tap();
      await phone.getByTestId('caisse-scan').waitFor();
      for (const scanned of codes) {
        await scan(scanned);
        await phone.getByTestId('caisse-panier').filter({ hasText: scanned }).waitFor();
      }
      if (unknown) {
        // Created on the phone like any catalogue record, then sold in the same ticket.
        await scan(unknown.code_article);
        await phone.getByTestId('caisse-creer-article').tap();
        await phone.getByTestId('caisse-article-designation').fill(unknown.designation);
        await phone.getByTestId('caisse-article-prix_achat').fill('150');
        await phone.getByTestId('caisse-article-prix_unitaire').fill(String(unknown.prix_unitaire));
        await phone.getByTestId('caisse-article-ajouter').tap();
        await phone.getByTestId('caisse-panier').filter({ hasText: unknown.code_article }).waitFor();
        await phone.getByTestId('caisse-chargement').waitFor({ state: 'detached' });  // the catalogue read again, the new article in it
      }
      await phone.getByTestId('caisse-nom_client').fill(client);
      await phone.getByTestId('caisse-nom_client').blur();  // the on-screen keyboard closes before the button is pressed
      await phone.getByTestId('caisse-valider').click();
      await phone.getByTestId('caisse-message').filter({ hasText: 'Hors ligne : opération mise en brouillon local' }).waitFor();
    };
    const salesOf = async (client) =>
      (await hostCommand(shared.host, 'lire_table', { table: 'ventes_librairie' })).filter((sale) => sale.nom_client === client);

    await context.setOffline(true);
    const unknown = { code_article: 'TEL-NEUF', designation: 'Article créé au comptoir', prix_unitaire: 300 };
    await sell(['TEL-01', 'TEL-02', 'TEL-03'], 'Famille hors ligne', unknown);
    await context.setOffline(false);
    await phone.getByTestId('bouton-synchroniser-wifi').tap();
    const written = await eventually(() => salesOf('Famille hors ligne').then((found) => found.length === 4 && found), 'ticket sur le maître');
    assert.equal(new Set(written.map((sale) => sale.numero_facture)).size, 1);
    const catalogue = await hostCommand(shared.host, 'lire_table', { table: 'catalogue_librairie' });
    assert.equal(catalogue.filter((article) => article.code_article === unknown.code_article).length, 1);
    const journal = await hostCommand(shared.host, 'lister_journal', {});
    assert.equal(journal.filter((entry) => entry.utilisateur === 'awa' && entry.action === 'CREATION').length, 5);

    // A school list from the snapshot, sold offline less the line the family already has.
    await context.setOffline(true);
    await phone.getByTestId('caisse-listes').tap();
    await phone.getByTestId('liste-detail-0').filter({ hasText: '3 articles · 1 500 FCFA' }).waitFor();
    await phone.getByTestId('liste-ajouter-0').tap();
    await phone.getByTestId('caisse-ligne-2').waitFor();
    await phone.getByTestId('caisse-retirer-0').tap();
    await phone.getByTestId('caisse-ligne-2').waitFor({ state: 'detached' });
    await phone.getByTestId('caisse-total').filter({ hasText: '1 000 FCFA' }).waitFor();
    await phone.getByTestId('caisse-nom_client').fill('Famille liste');
    await phone.getByTestId('caisse-nom_client').blur();
    await phone.getByTestId('caisse-valider').click();
    await phone.getByTestId('caisse-message').filter({ hasText: 'Hors ligne : opération mise en brouillon local' }).waitFor();
    await context.setOffline(false);
    await phone.getByTestId('bouton-synchroniser-wifi').tap();
    const listSale = await eventually(() => salesOf('Famille liste').then((found) => found.length === 2 && found), 'liste sur le maître');
    assert.deepEqual(listSale.map((sale) => [sale.code_article, sale.quantite]).sort(), [['TEL-02', 2], ['TEL-03', 2]]);
    assert.equal(new Set(listSale.map((sale) => sale.numero_facture)).size, 1);

    // The owner deletes an article while the phone, offline, sells it.
    await context.setOffline(true);
    await sell(['TEL-04', 'TEL-05'], 'Famille refusée');
    const [gone] = (await hostCommand(shared.host, 'lire_table', { table: 'catalogue_librairie' })).filter((a) => a.code_article === 'TEL-05');
    await hostCommand(shared.host, 'supprimer_groupe', { table: 'catalogue_librairie', ids: [gone.id], utilisateur: 'proprietaire' });
    // Two cycles of the principal's loop: one has begun after the deletion and published it.
    const before = (await hostCommand(shared.host, 'etat_serveur_wifi', {})).revision;
    await eventually(async () => (await hostCommand(shared.host, 'etat_serveur_wifi', {})).revision >= before + 2, 'catalogue publié');
    await context.setOffline(false);
    await phone.getByTestId('bouton-synchroniser-wifi').tap();
    await phone.getByTestId('operations-refusees').filter({ hasText: 'Article introuvable dans le catalogue : TEL-05.' }).waitFor();
    assert.match(await phone.getByTestId('operations-refusees').innerText(), /Ticket VEN-\d{4}-\d{4} · 2 lignes/);
    assert.equal((await salesOf('Famille refusée')).length, 0);
    // Requests that fail while the phone is offline, and the refusal, are reported by the browser.
    assert.deepEqual(errors.filter((error) => !/Failed to load resource|ERR_INTERNET_DISCONNECTED|400/.test(error)), []);
  } finally {
    await phoneBrowser.close();
    await page.close();
    const lists = await hostCommand(shared.host, 'lire_table', { table: 'listes_scolaires' });
    await hostCommand(shared.host, 'supprimer_groupe', { table: 'listes_scolaires', ids: lists.map((list) => list.id), utilisateur: 'proprietaire' });
  }
});

test('a school list: written at the counter, its A4 for parents, put in the basket, sold as one ticket of twelve records', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  const supplies = Array.from({ length: 12 }, (_, i) => ({
    code_article: `LS-${String(i + 1).padStart(2, '0')}`, designation: `Fourniture de liste ${i + 1}`, prix_unitaire: 50 * (i + 1),
  }));
  await hostCommand(shared.host, 'importer_enregistrements', { table: 'catalogue_librairie', enregistrements: supplies, utilisateur: 'proprietaire' });

  await page.getByTestId('nav-caisse').click();
  await page.getByTestId('caisse-scan').waitFor();
  await page.getByTestId('caisse-listes').click();
  await page.getByTestId('liste-nouvelle').click();
  await page.getByTestId('liste-ecole').fill('École Saint-Michel');
  await page.getByTestId('liste-classe').fill('CM2');
  await page.getByTestId('liste-annee').fill('2026-2027');
  for (const [i, supply] of supplies.entries()) {
    await page.getByTestId('liste-scan').fill(supply.code_article);
    await page.getByTestId('liste-scan').press('Enter');
    await page.getByTestId(`liste-ligne-${i}`).waitFor();
  }
  await page.getByTestId('liste-quantite-0').fill('2');  // two of the first article
  await page.getByTestId('liste-quantite-0').press('Tab');
  await page.getByTestId('liste-enregistrer').click();
  await page.getByTestId('listes-message').filter({ hasText: 'Liste « CM2 — École Saint-Michel (2026-2027) » enregistrée.' }).waitFor();
  const quantities = supplies.map((_, i) => (i === 0 ? 2 : 1));
  const total = supplies.reduce((sum, supply, i) => sum + quantities[i] * supply.prix_unitaire, 0);
  const grouped = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
  await page.getByTestId('liste-detail-0').filter({ hasText: `12 articles · ${grouped(total)} FCFA` }).waitFor();

  const database = join(shared.host.dataDir, 'kaldeo_com_kaldeo_librairie_papeterie.sqlite3');
  const [[lines]] = query(database, "SELECT json_extract(donnees, '$.lignes') FROM listes_scolaires");
  assert.deepEqual(JSON.parse(lines).map((line) => [line.code_article, line.quantite]), supplies.map((s, i) => [s.code_article, quantities[i]]));

  // The A4 for parents: every article with its price, and the total of the list.
  await page.getByTestId('liste-a4-0').click();
  const saved = page.getByTestId('listes-message').filter({ hasText: /Fichier enregistré dans : .+\.pdf/ });
  await saved.waitFor({ timeout: 30000 });
  const sheet = pdfText((await saved.innerText()).match(/Fichier enregistré dans : (.+\.pdf)/)[1]);
  assert.match(sheet, /LISTE SCOLAIRE CM2/);
  assert.match(sheet, /Réf\. : CM2 · École Saint-Michel · Année scolaire\s+2026-2027/);
  const amount = (text) => Number(text.replace(/\D/g, ''));
  const lineTotals = [...sheet.matchAll(/^\s*LS-\d\d\b.*?([\d ]+) FCFA\s*$/gm)].map((m) => amount(m[1]));
  assert.equal(lineTotals.length, 12, sheet);
  assert.equal(amount(sheet.match(/TOTAL \(12\).*?([\d ]+) FCFA/)[1]), total);
  assert.equal(lineTotals.reduce((sum, n) => sum + n, 0), total);

  // Into the basket; a line the family already has is removed, then scanned back.
  await page.getByTestId('liste-ajouter-0').click();
  await page.getByTestId('caisse-ligne-11').waitFor();
  assert.equal(await page.getByTestId('caisse-panier').locator('tbody tr').count(), 12);
  await page.getByTestId('caisse-retirer-11').click();
  await page.getByTestId('caisse-ligne-11').waitFor({ state: 'detached' });
  await page.getByTestId('caisse-scan').fill(supplies[11].code_article);
  await page.getByTestId('caisse-scan').press('Enter');
  await page.getByTestId('caisse-ligne-11').filter({ hasText: supplies[11].designation }).waitFor();
  assert.equal(await page.getByTestId('caisse-total').innerText(), `${grouped(total)} FCFA`);
  await page.getByTestId('caisse-montant_recu').fill(String(total + 500));
  await page.getByTestId('caisse-monnaie').filter({ hasText: '500 FCFA' }).waitFor();
  await page.getByTestId('caisse-valider').click();
  const message = page.getByTestId('caisse-message').filter({ hasText: /^Ticket VEN-\d{4}-\d{4} enregistré\.$/ });
  await message.waitFor();
  const ticket = (await message.innerText()).match(/VEN-\d{4}-\d{4}/)[0];
  await page.getByTestId('caisse-imprimer-ticket').waitFor();

  // The list deleted once confirmed, as any record: gone from the table, in the journal.
  const deletions = () => query(database, "SELECT count(*) FROM journal WHERE action = 'SUPPRESSION_GROUPEE' AND cible = 'listes_scolaires'")[0][0];
  const deletedBefore = deletions();
  await page.getByTestId('caisse-listes').click();
  await page.getByTestId('liste-supprimer-0').click();
  await page.getByTestId('confirmer-suppression-liste').click();
  await page.getByTestId('listes-message').filter({ hasText: 'Liste « CM2 — École Saint-Michel (2026-2027) » supprimée.' }).waitFor();
  await page.getByTestId('listes-vide').waitFor();
  assert.deepEqual(query(database, 'SELECT count(*) FROM listes_scolaires'), [[0]]);
  assert.equal(deletions(), deletedBefore + 1);
  assert.deepEqual(errors, []);
  await page.close();

  const sold = query(database, `SELECT cle, json_extract(donnees, '$.quantite'), json_extract(donnees, '$.montant_total')
    FROM ventes_librairie WHERE json_extract(donnees, '$.numero_facture') = '${ticket}'`);
  assert.equal(sold.length, 12);
  assert.equal(sold.reduce((sum, [, , lineTotal]) => sum + lineTotal, 0), total);
  const [[entries]] = query(database, `SELECT count(*) FROM journal WHERE action = 'CREATION' AND cible IN
    (SELECT 'ventes_librairie:' || cle FROM ventes_librairie WHERE json_extract(donnees, '$.numero_facture') = '${ticket}')`);
  assert.equal(entries, 12);
});
