import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';

const shared = useHostAndBrowser(before, after);

// `count` sales of varied lengths (long and short names, statuses, an example badge on a few), as
// the store keeps them.
function sales(count) {
  const names = ['Famille Mbemba — Liste Terminale S + 3e', 'Dzon', 'Cabinet Comptable Étoile du Centre', 'Collège Privé Les Palmiers (Dotation)'];
  const profiles = ["Parent d'élève / Rentrée scolaire", 'Bureau / Entreprise / Administration', 'Établissement scolaire', 'Lecteur / Client comptoir'];
  const statuses = ['Payée & Retirée', 'Liste réservée', 'Acompte versé', 'Facture bureau à terme'];
  return Array.from({ length: count }, (_, n) => {
    const day = String(1 + (n % 28)).padStart(2, '0');
    const quantite = 1 + (n % 13);
    return {
      id: `vente-${n}`, op_uuid: `op-${n}`, version_enregistrement: 1, cree_le: '2026-11-01T08:00:00.000Z',
      modifie_le: new Date(Date.UTC(2026, 10, 30) - n * 60000).toISOString(), est_exemple: n % 97 === 0, est_formation: false,
      numero_facture: `VEN-2026-${String(n).padStart(4, '0')}`, date_vente: `${day}/11/2026`, profil_client: profiles[n % 4],
      nom_client: names[n % 4], code_article: n % 3 ? 'LIV-LBR-001' : 'Pack 10 Cahiers 200 Pages Grand Format 24×32 Seyès',
      quantite, prix_unitaire: 700, montant_total: quantite * 700, montant_verse: quantite * 700, reste_a_payer: 0,
      mode_paiement: 'Espèces', statut: statuses[n % 4], observations: '',
    };
  });
}

// The first row wholly below the sticky header, and where the page stands.
const place = (page) => page.evaluate(() => {
  const header = document.querySelector('.entete').getBoundingClientRect().bottom;
  const row = [...document.querySelectorAll('[data-testid="tableau-module2"] tbody tr[data-key]')]
    .find((candidate) => candidate.getBoundingClientRect().top >= header);
  return { row: row?.getAttribute('data-key'), top: Math.round(row?.getBoundingClientRect().top ?? -1), scroll: Math.round(window.scrollY) };
});

// Lets the runtime report the rows in view and the application draw them.
const settle = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 100)))));

test('closing a record brings a list of 3,000 sales back to the very place it was opened from', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  const stored = await page.evaluate(async (records) => {
    const response = await fetch('/commande/importer_paquet_sync', {
      method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Kaldeo-Secret': window.__KALDEO_HOTE__.secret },
      body: JSON.stringify({ contenu: JSON.stringify({ tables: { ventes_librairie: records } }), utilisateur: 'proprietaire' }),
    });
    return (await response.json()).resultat.ajoutes;
  }, sales(3000));
  assert.equal(stored, 3000);
  await page.getByTestId('nav-module2').click();
  await page.getByTestId('compte-module2').filter({ hasText: '3000 éléments' }).waitFor();

  // Seven places, scrolled to with the wheel as a person would, none on a row boundary.
  for (const rows of [37, 250, 911, 1500, 2222, 2700, 2960]) {
    const target = await page.evaluate((n) => {
      const body = document.querySelector('[data-testid="tableau-module2"] tbody');
      return Math.round(body.getBoundingClientRect().top + window.scrollY + n * 41 - 160 + (n % 29));
    }, rows);
    await page.mouse.move(640, 500);
    await page.mouse.wheel(0, target - (await page.evaluate(() => window.scrollY)));
    await page.waitForFunction((y) => Math.abs(window.scrollY - y) < 2, target);
    await settle(page);
    // Then a nudge of a few pixels, which brings no new row into view.
    await page.mouse.wheel(0, 7);
    await page.waitForFunction((y) => Math.abs(window.scrollY - y) < 2, target + 7);
    await settle(page);
    const before = await place(page);
    await page.locator(`tr[data-key="${before.row}"]`).getByTestId('ouvrir-ligne-module2').click();
    await page.getByTestId('fermer-fiche').click();
    await page.getByTestId('tableau-module2').waitFor();
    await settle(page);
    assert.deepEqual(await place(page), before, `scrolled ${rows} rows down`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});
