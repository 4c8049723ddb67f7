import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { hostCommand, openAsOwner, ownerPin, startHost, useHostAndBrowser, watchErrors, pdfText } from './host.mjs';

const shared = useHostAndBrowser(before, after);

const pdfInfo = (path) => execFileSync('pdfinfo', [path], { encoding: 'utf8' });

// The correct option of each of the five questions, whatever the module.
const correctOptions = [0, 1, 1, 0, 1];

async function passQuiz(page, moduleId) {
  await page.getByTestId(`evaluer-${moduleId}`).click();
  await page.getByTestId('quiz-formation').waitFor();
  for (const [index, option] of correctOptions.entries()) await page.getByTestId(`reponse-q${index + 1}-${option}`).check();
  await page.getByTestId('soumettre-quiz-formation').click();
  await page.getByTestId('message-formation').filter({ hasText: 'Certificat officiel débloqué !' }).waitFor();
}

// Saves the open title as a PDF and gives its path, as the status box names it.
async function downloadTitle(page, folder) {
  await page.getByTestId('telecharger-titre-pdf').click();
  const message = page.getByTestId('message-titre').filter({ hasText: 'Fichier enregistré dans' });
  await message.waitFor({ timeout: 30000 });
  const shown = await message.innerText();
  const path = shown.match(/Fichier enregistré dans : (.+\.pdf)/)?.[1];
  assert.ok(path && path.startsWith(folder), shown);
  return path;
}

test('a practice sale stays out of the real counts and journal, and a passed evaluation gives a one-page certificate', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('total-enregistrements').filter({ hasText: '0' }).waitFor();

  await page.getByTestId('nav-formation').click();
  await page.getByTestId('ecran-formation').waitFor();
  await page.getByTestId('ligne-module2').filter({ hasText: 'Fiches d\'entraînement créées : 0 · Note : À évaluer' }).waitFor();
  await page.getByTestId('entrainer-module2').click();
  await page.getByTestId('banniere-formation').filter({ hasText: 'Mode formation — Données fictives isolées' }).waitFor();
  await page.getByTestId('ajouter-module2').click();
  await page.getByTestId('formulaire-module2').waitFor();
  assert.equal(await page.getByTestId('entrainer-formulaire').count(), 0);
  await page.getByTestId('champ-nom_client').fill('Client d\'exercice');
  await page.getByTestId('champ-code_article').fill('Cahier 200 pages');
  await page.getByTestId('champ-quantite').fill('2');
  await page.getByTestId('champ-prix_unitaire').fill('900');
  await page.getByTestId('champ-montant_verse').fill('1800');
  await page.getByTestId('enregistrer-module2').click();
  await page.getByTestId('message-module').filter({ hasText: 'Enregistrement créé avec succès.' }).waitFor();
  await page.getByTestId('compte-module2').filter({ hasText: '1 élément' }).waitFor();

  await page.getByTestId('nav-accueil').click();
  await page.getByTestId('total-enregistrements').filter({ hasText: '0' }).waitFor();
  const journal = await hostCommand(shared.host, 'lister_journal', {});
  assert.ok(!JSON.stringify(journal).includes('ventes_librairie:'), JSON.stringify(journal));
  const sales = await hostCommand(shared.host, 'lire_table', { table: 'ventes_librairie' });
  assert.equal(sales.length, 1);
  assert.equal(sales[0].est_formation, true);

  await page.getByTestId('nav-formation').click();
  await page.getByTestId('ligne-module2').filter({ hasText: 'Fiches d\'entraînement créées : 1' }).waitFor();

  // Four answers out of five are refused; five correct answers pass.
  await page.getByTestId('evaluer-module1').click();
  for (const [index, option] of correctOptions.slice(0, 4).entries()) await page.getByTestId(`reponse-q${index + 1}-${option}`).check();
  await page.getByTestId('soumettre-quiz-formation').click();
  await page.getByTestId('message-formation').filter({ hasText: 'Répondez à l\'ensemble des 5 questions' }).waitFor();
  await page.getByTestId('annuler-quiz-formation').click();
  await passQuiz(page, 'module1');
  await page.getByTestId('badge-module1').filter({ hasText: 'Réussi' }).waitFor();
  await page.getByTestId('progression-formation').filter({ hasText: '1 module(s) réussi(s) sur 5' }).waitFor();

  await page.getByTestId('certificat-module1').click();
  await page.getByTestId('modal-titre-officiel').waitFor();
  const reference = (await page.getByTestId('titre-reference').innerText()).replace('Réf. : ', '');
  assert.match(reference, /^CERT-LBR-MODULE1-\d{4}$/);
  await page.screenshot({ path: '/tmp/kaldeo-certificat-1280.png' });
  const certificate = await downloadTitle(page, shared.host.documentsDir);
  assert.ok(certificate.endsWith(`Certificat-KALDEO-${reference}.pdf`), certificate);
  assert.match(pdfInfo(certificate), /Pages:\s+1\b/);
  const text = pdfText(certificate);
  assert.match(text, /CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE/);
  const folded = text.replace(/\s+/g, ' ');
  assert.match(folded, /Décerné à proprietaire KALDEO certifie que proprietaire a réussi avec succès le module/);
  assert.match(folded, /Module validé Catalogue manuels scolaires, livres et papeterie — Note 20\/20/);
  assert.ok(text.includes(reference), text);
  assert.deepEqual(errors, []);
  await page.close();
});

test('help and about read at phone and desktop widths and lead to training and the modules', async () => {
  for (const width of [390, 1280]) {
    const phone = width < 600;
    const page = await shared.browser.newPage({ viewport: { width, height: phone ? 844 : 900 }, isMobile: phone, hasTouch: phone });
    const errors = watchErrors(page);
    await openAsOwner(page, shared.host.address);
    // The home has read its counts: what a person sees before pressing the guide.
    await page.getByTestId('total-enregistrements').filter({ hasText: /\d/ }).waitFor();
    await page.getByTestId('bouton-guide-interactif').click();
    await page.getByTestId('ecran-aide').waitFor();
    await page.getByTestId('aide-contenu').filter({ hasText: '1. Travail 100 % hors ligne et données locales' }).waitFor();
    await page.getByTestId('aide-module4').click();
    await page.getByTestId('aide-contenu').filter({ hasText: 'Renseignez les champs obligatoires' }).waitFor();
    await page.screenshot({ path: `/tmp/kaldeo-aide-${width}.png`, fullPage: true });
    await page.getByTestId('aide-ouvrir-formation').click();
    await page.getByTestId('ecran-formation').waitFor();
    await page.screenshot({ path: `/tmp/kaldeo-formation-${width}.png`, fullPage: true });
    if (!phone) await page.getByTestId('nav-apropos').click();
    else {
      // No bottom bar on the training screen: the header's menu leads on.
      await page.getByTestId('bouton-modules').tap();
      await page.getByTestId('drawer-apropos').tap();
    }
    await page.getByTestId('ecran-apropos').filter({ hasText: 'Version publique : 1.0.1' }).waitFor();
    await page.screenshot({ path: `/tmp/kaldeo-apropos-${width}.png`, fullPage: true });
    // Nothing is wider than the window.
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth + 1));
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('a 300-character learner name with an emoji still gets its certificate on one page', async () => {
  const host = await startHost();
  try {
    const learner = `Ngoma 😀 ${'Mabiala-'.repeat(37)}`.slice(0, 300);
    await hostCommand(host, 'creer_proprietaire', { identifiant: 'Admin', pin: ownerPin, profil: { signataireNom: learner } });
    const page = await shared.browser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    const errors = watchErrors(page);
    await openAsOwner(page, host.address);
    await page.getByTestId('bouton-plus').tap();
    await page.getByTestId('plus-formation').tap();
    await page.getByTestId('ecran-formation').waitFor();
    await passQuiz(page, 'module3');
    await page.getByTestId('certificat-module3').click();
    await page.getByTestId('modal-titre-officiel').waitFor();
    await page.screenshot({ path: '/tmp/kaldeo-certificat-390.png', fullPage: true });
    const certificate = await downloadTitle(page, host.documentsDir);
    assert.match(pdfInfo(certificate), /Pages:\s+1\b/);
    assert.match(pdfText(certificate).replace(/\s+/g, ' '), /Ngoma .*Mabiala-Mabiala/);
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    await host.stop();
  }
});
