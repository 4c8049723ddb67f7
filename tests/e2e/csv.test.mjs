import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { hostCommand, openAsOwner, useHostAndBrowser, watchErrors, pdfText } from './host.mjs';

const shared = useHostAndBrowser(before, after);

// The file as a spreadsheet user's tools read it: Python's csv module, semicolon dialect.
function readWithPython(path) {
  const script = 'import csv, json, sys\n' +
    'with open(sys.argv[1], encoding="utf-8-sig", newline="") as f: print(json.dumps(list(csv.reader(f, delimiter=";"))))';
  return JSON.parse(execFileSync('python3', ['-c', script, path], { encoding: 'utf8' }));
}

test('the catalogue goes out to a spreadsheet file and comes back as new records; a Latin-1 file and an unclosed quote are refused', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('bouton-charger-exemples').click();
  await page.getByTestId('bouton-charger-exemples').waitFor({ state: 'detached' });
  await page.getByTestId('acces-module1').click();
  await page.getByTestId('compte-module1').filter({ hasText: '4 éléments (exemples)' }).waitFor();

  await page.getByTestId('csv-export-module1').click();
  const message = page.getByTestId('message-module');
  await message.filter({ hasText: '4 ligne(s) CSV exportée(s).' }).waitFor();
  const shown = await message.innerText();
  const path = shown.match(/Fichier enregistré dans : (.+\.csv)/)?.[1];
  assert.ok(path, shown);
  assert.ok(path.startsWith(shared.host.documentsDir));
  const rows = readWithPython(path);
  assert.equal(rows.length, 5);
  assert.deepEqual(rows[0], ['Code article / ISBN', 'Titre livre / Fourniture', 'Catégorie', 'Niveau / Format', 'Prix achat', 'Prix vente',
    'Marge unitaire', 'Éditeur / Marque', 'Disponibilité', 'Édition & programme']);
  const table = page.getByTestId('tableau-module1');
  for (const row of rows.slice(1)) {
    assert.match(row[4], /^\d+$/);  // plain numbers, no grouping
    await table.filter({ hasText: row[1] }).waitFor();
  }

  await page.getByTestId('csv-import-module1').setInputFiles(path);
  await message.filter({ hasText: '4 ligne(s) importée(s) depuis le fichier CSV.' }).waitFor();
  await page.getByTestId('compte-module1').filter({ hasText: '8 éléments' }).waitFor();

  const latin1 = join(shared.host.dataDir, 'latin1.csv');
  writeFileSync(latin1, Buffer.from('Titre livre / Fourniture;Prix achat\r\nCahier d\xe9coup\xe9;100', 'latin1'));
  await page.getByTestId('csv-import-module1').setInputFiles(latin1);
  await message.filter({ hasText: 'Impossible de lire ce fichier CSV. Vérifiez l\'encodage UTF-8 et les colonnes.' }).waitFor();
  await page.getByTestId('compte-module1').filter({ hasText: '8 éléments' }).waitFor();

  const unclosed = join(shared.host.dataDir, 'guillemet.csv');
  writeFileSync(unclosed, 'Titre livre / Fourniture;Prix achat\r\nCahier A;100\r\n"Cahier B;200\r\nCahier C;300');
  await page.getByTestId('csv-import-module1').setInputFiles(unclosed);
  await message.filter({ hasText: 'Import refusé : le guillemet ouvert à la ligne 3 du fichier CSV n\'est jamais refermé. Aucune ligne n\'a été importée.' }).waitFor();
  await page.getByTestId('compte-module1').filter({ hasText: '8 éléments' }).waitFor();
  assert.deepEqual(errors, []);
  await page.close();
});

test('a sales list too large for the page is searched on the host and its CSV written there, every listed row in list order', async () => {
  const count = 20001;
  const sales = [];
  for (let i = 0; i < count; i++) {
    sales.push({
      id: `v-${i}`, op_uuid: `op-${i}`, version_enregistrement: 1, cree_le: '2026-12-01T08:00:00.000Z',
      modifie_le: new Date(Date.UTC(2026, 11, 1, 8) + i * 1000).toISOString(), est_exemple: false, est_formation: false,
      numero_facture: `VEN-2026-${String(i).padStart(5, '0')}`, date_vente: '01/12/2026', profil_client: 'Lecteur / Client comptoir',
      nom_client: `Client ${i}`, code_article: 'LIV-LBR-001', quantite: 1, prix_unitaire: 6000, montant_total: 6000, montant_verse: 6000,
      reste_a_payer: 0, mode_paiement: 'Espèces', statut: 'Payée & Retirée',
    });
  }
  await hostCommand(shared.host, 'importer_paquet_sync', Buffer.from(
    `${JSON.stringify({ contenu: { fichierRetenu: true }, utilisateur: 'proprietaire' })}\n${JSON.stringify({ tables: { ventes_librairie: sales } })}`),
  'application/x-kaldeo-commande-fichier');

  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('acces-module2').click();
  // The examples loaded above count too.
  await page.getByTestId('compte-module2').filter({ hasText: new RegExp(`^${count + 3} éléments`) }).waitFor({ timeout: 60000 });
  await page.getByTestId('recherche-module2').fill('client 1999');
  await page.getByTestId('compte-module2').filter({ hasText: '11 éléments' }).waitFor();

  await page.getByTestId('csv-export-module2').click();
  const message = page.getByTestId('message-module');
  await message.filter({ hasText: '11 ligne(s) CSV exportée(s).' }).waitFor();
  const path = (await message.innerText()).match(/Fichier enregistré dans : (.+\.csv)/)?.[1];
  assert.ok(path?.startsWith(shared.host.documentsDir));
  const rows = readWithPython(path);
  const client = rows[0].indexOf('Client / Famille / Bureau');
  assert.ok(client >= 0, rows[0].join(';'));
  // The list's order, latest modified first: Client 19999 down to Client 19990, then Client 1999.
  assert.deepEqual(rows.slice(1).map((row) => row[client]),
    [...Array.from({ length: 10 }, (_, n) => `Client ${19999 - n}`), 'Client 1999']);

  // The selection's PDF: the host sends the two selected rows, not the 20,004 listed.
  await page.getByTestId('recherche-module2').fill('');
  await page.getByTestId('compte-module2').filter({ hasText: new RegExp(`^${count + 3} éléments`) }).waitFor();
  for (const id of ['v-19999', 'v-19997']) await page.locator(`tr[data-key="${id}"] input[type="checkbox"]`).check();
  const commands = [];
  page.on('request', (request) => { if (request.url().endsWith('/commande/lire_liste')) commands.push(request.postDataJSON()); });
  await page.getByTestId('pdf-selection-module2').click();
  const saved = message.filter({ hasText: /Fichier enregistré dans : .+\.pdf/ });
  await saved.waitFor({ timeout: 30000 });
  assert.deepEqual(commands.map((body) => [body.choisis?.sort(), body.tout]), [[['v-19997', 'v-19999'], undefined]]);
  const sheet = pdfText((await saved.innerText()).match(/Fichier enregistré dans : (.+\.pdf)/)[1]);
  assert.match(sheet, /Client 19999/);
  assert.match(sheet, /Client 19997/);
  assert.doesNotMatch(sheet, /Client 19998/);
  assert.deepEqual(errors, []);
  await page.close();
});
