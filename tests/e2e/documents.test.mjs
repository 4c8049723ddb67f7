import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { hostCommand, openAsOwner, useHostAndBrowser, watchErrors, pdfText } from './host.mjs';

const shared = useHostAndBrowser(before, after);

// A PDF's page size and page count as pdfinfo reads them.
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

test('the sales register, a record sheet and a blank form come out as A4 PDFs that read back with their rows and totals', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  // A profile whose logo does not decode, with a very long mention and characters outside Latin-1.
  await hostCommand(shared.host, 'ecrire_ligne', {
    table: 'parametres',
    ligne: { cle: 'structure', valeur: {
      nomOrganisme: 'Librairie Étoile ŋ ₦', villeSignature: 'Brazzaville', afficherLogo: true, logoDataUrl: 'data:image/png;base64,AAAAAAAA',
      mentionsDroite: longText,
    } },
  });
  await page.reload();
  await page.getByTestId('ecran-accueil').waitFor();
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
  assert.match(registerText, /TOTAL \(3\)/);
  assert.match(registerText, /FCFA/);
  // The very long mention pushes the table to a later page; every page has its footer.
  const pages = pdfPages(register);
  assert.match(registerText, new RegExp(`A4 Paysage · Page ${pages} sur ${pages}`));
  assert.match(registerText, /Fait à Brazzaville, le \d\d\/\d\d\/\d{4}/);

  // The record sheet of one sale, portrait by default.
  await page.getByTestId('ouvrir-ligne-module2').first().click();
  await page.getByTestId('fiche-module2').waitFor();
  await page.getByTestId('pdf-module2').click();
  const sheet = await savedPath(page, '(Portrait (A4 vertical))');
  assert.deepEqual(pdfPageSize(sheet), [595.28, 841.89]);
  const sheetText = pdfText(sheet);
  assert.match(sheetText, /VENTE \/ FACTURE/);
  assert.match(sheetText, /Rubrique\s+Information enregistrée/);
  assert.match(sheetText, /Réf\. : /);

  // The blank entry form keeps one name per module and orientation.
  await page.getByTestId('retour-liste').click();
  await page.getByTestId('fiche-vierge-module2').click();
  const form = await savedPath(page, 'fiche-vierge-module2-landscape.pdf (Paysage (A4 horizontal))');
  assert.match(form, /fiche-vierge-module2-landscape\.pdf$/);
  const formText = pdfText(form);
  assert.match(formText, /FICHE DE SAISIE VIERGE/);
  assert.match(formText, /Repère/);
  assert.match(formText, /Reporté\s+Réf\. app/);
  assert.match(formText, /^10 +\[ ?\]$/m);
  assert.equal(formText.match(/\[ ?\]/g)?.length, 10);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the A4 viewer shows the whole sheet at every width, switches orientation, prints through a frame and closes on Escape', async () => {
  for (const width of [1280, 390]) {
    const page = await shared.browser.newPage({ viewport: { width, height: width > 600 ? 900 : 844 } });
    const errors = watchErrors(page);
    await openAsOwner(page, shared.host.address);
    await page.getByTestId('acces-module2').click();
    await page.getByTestId('compte-module2').filter({ hasText: 'éléments' }).waitFor();
    if (width > 600) {
      await page.getByTestId('apercu-module2').click();
    } else {
      await page.getByTestId('outils-module2').click();
      await page.getByTestId('apercu-module2').click();
    }
    const viewer = page.getByTestId('visualiseur-a4-interne');
    await viewer.waitFor();
    assert.equal(await viewer.getAttribute('data-pdf-source'), 'a4-proportionnel');
    await page.getByTestId('doc-page-ind').filter({ hasText: 'Page 1 / 1' }).waitFor();
    // The scaled sheet fits the window's width: never a cut sheet.
    await page.waitForFunction(() => {
      const sheet = document.querySelector('[data-testid="apercu-feuille-a4"]').getBoundingClientRect();
      return sheet.width > 0 && sheet.left >= 0 && sheet.right <= window.innerWidth + 1;
    });
    await page.screenshot({ path: `/tmp/kaldeo-visualiseur-${width}.png` }).catch(() => {});
    assert.match(await viewer.innerText(), /Paysage \(A4 horizontal\)/);

    await page.getByTestId('orientation-apercu-portrait').click();
    await viewer.filter({ hasText: 'Portrait (A4 vertical)' }).waitFor();
    await page.getByTestId('apercu-imprimer').click();
    await page.getByTestId('message-module').filter({ hasText: 'Aperçu d\'impression A4 envoyé vers l\'imprimante. (Portrait (A4 vertical))' }).waitFor();
    const printed = await page.frameLocator('[data-testid="cadre-impression"]').locator('h1').innerText();
    assert.match(printed, /ÉTAT — VENTES COMPTOIR/);

    // Escape is pressed once the frame's print dialog has come and gone (it opens 180 ms after the
    // frame is written): the key must reach the interface, not the hidden frame.
    await page.waitForTimeout(600);
    await page.keyboard.press('Escape');
    await viewer.waitFor({ state: 'detached' });
    // The list orientation chosen in the viewer is the one stored for registers.
    assert.match(await page.evaluate(() => localStorage.getItem('kaldeo-doc-orientation-v1')), /"liste":"portrait"/);
    await page.evaluate(() => localStorage.removeItem('kaldeo-doc-orientation-v1'));
    assert.deepEqual(errors, []);
    await page.close();
  }
});
