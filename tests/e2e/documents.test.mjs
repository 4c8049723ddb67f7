import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { hostCommand, openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';

const shared = useHostAndBrowser(before, after);

// A PDF as the shop's other tools read it: its text with poppler's pdftotext, its page size with pdfinfo.
const pdfText = (path) => execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' });
const pdfPageSize = (path) => execFileSync('pdfinfo', [path], { encoding: 'utf8' }).match(/Page size:\s+([\d.]+) x ([\d.]+) pts/).slice(1).map(Number);
const pdfPages = (path) => Number(execFileSync('pdfinfo', [path], { encoding: 'utf8' }).match(/Pages:\s+(\d+)/)[1]);

async function savedPath(page, ending) {
  const message = page.getByTestId('message-module');
  await message.filter({ hasText: ending }).waitFor({ timeout: 30000 });
  const shown = await message.innerText();
  const path = shown.match(/Fichier enregistré dans : (.+\.pdf) \(/)?.[1];
  assert.ok(path, shown);
  assert.ok(path.startsWith(shared.host.documentsDir), path);
  return path;
}

const longText = 'Mentions '.repeat(560);

before(async () => {
  // A profile whose logo does not decode, with a very long mention and characters outside Latin-1.
  await hostCommand(shared.host, 'ecrire_ligne', {
    table: 'parametres',
    ligne: { cle: 'structure', valeur: {
      nomOrganisme: 'Librairie Étoile ŋ ₦', villeSignature: 'Brazzaville', afficherLogo: true, logoDataUrl: 'data:image/png;base64,AAAAAAAA',
      mentionsDroite: longText,
    } },
  }).catch(() => {});
});

test('the sales register, a record sheet and a blank form come out as A4 PDFs that read back with their rows and totals', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('bouton-charger-exemples').click();
  await page.getByTestId('bouton-charger-exemples').waitFor({ state: 'detached' });
  await page.getByTestId('acces-module2').click();
  await page.getByTestId('compte-module2').filter({ hasText: 'éléments' }).waitFor();

  // The register of the selected sales, in the list orientation (landscape by default).
  await page.getByTestId('tableau-module2').getByRole('checkbox', { name: 'Tout sélectionner' }).check();
  await page.getByTestId('pdf-selection-module2').click();
  const register = await savedPath(page, '(Paysage (A4 horizontal))');
  assert.match(register, /module2-landscape-\d+\.pdf$/);
  assert.deepEqual(pdfPageSize(register), [841.89, 595.28]);
  const registerText = pdfText(register);
  assert.match(registerText, /VENTES COMPTOIR, LISTES SCOLAIRES ET COMMANDES BUREAU — SÉLECTION/);
  assert.match(registerText, /Librairie Étoile/);
  assert.match(registerText, /TOTAL \(4\)/);
  assert.match(registerText, /FCFA/);
  assert.match(registerText, /A4 Paysage · Page 1 sur 1/);
  assert.match(registerText, /Fait à Brazzaville, le \d\d\/\d\d\/\d{4}/);

  // The record sheet of one sale, portrait by default.
  await page.getByTestId('tableau-module2').locator('tbody tr').first().click();
  await page.getByTestId('fiche-module2').waitFor();
  await page.getByTestId('pdf-module2').click();
  const sheet = await savedPath(page, '(Portrait (A4 vertical))');
  assert.deepEqual(pdfPageSize(sheet), [595.28, 841.89]);
  const sheetText = pdfText(sheet);
  assert.match(sheetText, /VENTE \/ FACTURE/);
  assert.match(sheetText, /Rubrique\s+Information enregistrée/);
  assert.match(sheetText, /Réf\. : /);

  // The blank entry form keeps one name per module and orientation.
  await page.getByTestId('fiche-module2').getByRole('button', { name: 'Retour à la liste' }).click().catch(() => {});
  await page.getByTestId('fiche-vierge-module2').click();
  await page.getByTestId('message-module').filter({ hasText: 'Fiche vierge PDF générée' }).or(page.getByTestId('message-module').filter({ hasText: 'fiche-vierge-module2-landscape.pdf' })).waitFor({ timeout: 30000 });
  const formMessage = await page.getByTestId('message-module').innerText();
  const form = formMessage.match(/Fichier enregistré dans : (.+\.pdf) \(/)[1];
  assert.match(form, /fiche-vierge-module2-landscape\.pdf$/);
  const formText = pdfText(form);
  assert.match(formText, /FICHE DE SAISIE VIERGE/);
  assert.match(formText, /Repère/);
  assert.equal(pdfPages(form), 1);
  assert.deepEqual(errors, []);
  await page.close();
});
