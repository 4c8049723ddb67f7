// A collaborator's phone on the shop's Wi-Fi: a host name mapped to 127.0.0.1, so the page is not a
// secure context and has neither crypto.subtle nor crypto.randomUUID. The collaborator joins with
// an invitation code, chooses a personal password and PIN, records sales online and offline, and
// is sent back to the join screen when the owner revokes the device.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { hostCommand, launchBrowser, openAsOwner, useHostAndBrowser, watchErrors, inviteAwaAndShare, joinAsAwa } from './host.mjs';

const shared = useHostAndBrowser(before, after);

async function eventually(check, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`pas arrivé à temps : ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

const salesNamed = async (name) =>
  (await hostCommand(shared.host, 'lire_table', { table: 'ventes_librairie' })).filter((sale) => sale.nom_client === name);

async function recordSale(phone, client) {
  await phone.getByTestId('ajouter-module2').click();
  await phone.getByTestId('formulaire-module2').waitFor();
  await phone.getByTestId('champ-nom_client').fill(client);
  await phone.getByTestId('champ-code_article').fill('Pack 10 Cahiers 200 Pages Grand Format 24×32 Seyès');
  await phone.getByTestId('champ-quantite').fill('1');
  await phone.getByTestId('champ-montant_verse').fill('7000');
  await phone.getByTestId('champ-nom_client').focus();
  await phone.getByTestId('enregistrer-module2').click();
}

test('a phone joins the team, its sales reach the principal online and after an offline stretch, and revocation ends its session', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const ownerErrors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('bouton-charger-exemples').click();
  await page.getByTestId('bouton-charger-exemples').waitFor({ state: 'detached' });
  const { code, port } = await inviteAwaAndShare(page, 'gestionnaire');

  const phoneBrowser = await launchBrowser(['--host-resolver-rules=MAP kaldeo-lan.test 127.0.0.1']);
  try {
    const context = await phoneBrowser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    const phone = await context.newPage();
    const phoneErrors = watchErrors(phone);
    const iconFetches = [];
    phone.on('request', (request) => { if (new URL(request.url()).pathname.startsWith('/icones/')) iconFetches.push(request.url()); });
    await phone.goto(`http://kaldeo-lan.test:${port}/rejoindre-equipe?invite=${code}`);
    await phone.getByTestId('ecran-rejoindre-equipe').waitFor();
    assert.deepEqual(await phone.evaluate(() => [window.isSecureContext, typeof crypto.subtle, typeof crypto.randomUUID]), [false, 'undefined', 'undefined']);
    assert.equal(await phone.getByTestId('wifi-input-code').inputValue(), code);
    await joinAsAwa(phone);
    await phone.getByTestId('banniere-wifi-secondaire').filter({ hasText: 'Connecté au Wi-Fi équipe · Awa Diallo (Gestionnaire)' }).waitFor({ timeout: 30000 });

    // The personal credentials reached the principal's accounts.
    await eventually(async () => (await hostCommand(shared.host, 'lire_comptes', {})).find((account) => account.identifiant === 'awa')?.premier_acces === false,
      'premier accès personnalisé sur le maître');

    await phone.getByTestId('acces-module2').tap();
    await phone.getByTestId('compte-module2').waitFor();
    await recordSale(phone, 'Famille Okemba');
    await phone.getByTestId('message-module').filter({ hasText: 'Enregistrement créé avec succès.' }).waitFor();
    const [sale] = await eventually(() => salesNamed('Famille Okemba').then((found) => found.length && found), 'vente sur le maître');
    const journal = await hostCommand(shared.host, 'lister_journal', {});
    assert.ok(journal.some((entry) => entry.action === 'CREATION' && entry.utilisateur === 'awa' && entry.cible === `ventes_librairie:${sale.id}`));

    // Offline: three sales wait on the phone, then reach the principal once each.
    await context.setOffline(true);
    for (const client of ['Hors ligne 1', 'Hors ligne 2', 'Hors ligne 3']) {
      await recordSale(phone, client);
      await phone.getByTestId('message-module').filter({ hasText: 'Hors ligne : opération mise en brouillon local' }).waitFor();
    }
    await phone.getByTestId('banniere-wifi-secondaire').filter({ hasText: '3 opération(s) en attente' }).waitFor();
    // The icons come with the page: drawn while the host is out of reach, never fetched on a redraw.
    const icons = await phone.evaluate(() => [...document.querySelectorAll('svg.icone use')].map((use) => document.querySelector(use.getAttribute('href')) !== null));
    assert.ok(icons.length > 0 && icons.every(Boolean), `${icons}`);
    assert.deepEqual(iconFetches, []);
    await context.setOffline(false);
    await phone.getByTestId('bouton-synchroniser-wifi').click();
    await phone.getByTestId('banniere-wifi-secondaire').filter({ hasText: 'Connecté au Wi-Fi équipe' }).filter({ hasNotText: 'en attente' }).waitFor();
    for (const client of ['Hors ligne 1', 'Hors ligne 2', 'Hors ligne 3'])
      await eventually(() => salesNamed(client).then((found) => found.length === 1), `${client} sur le maître`);
    await new Promise((resolve) => setTimeout(resolve, 2500));  // one more cycle: nothing is applied twice
    for (const client of ['Hors ligne 1', 'Hors ligne 2', 'Hors ligne 3']) assert.equal((await salesNamed(client)).length, 1);

    // Practice on the phone stays in its browser: the practice sale never reaches the principal.
    await phone.getByTestId('bouton-modules').tap();
    await phone.getByTestId('drawer-formation').tap();
    await phone.getByTestId('entrainer-module2').tap();
    await phone.getByTestId('banniere-formation').waitFor();
    await phone.getByTestId('ajouter-module2').click();
    await phone.getByTestId('champ-nom_client').fill('Exercice téléphone');
    await phone.getByTestId('champ-code_article').fill('Cahier 200 pages');
    await phone.getByTestId('champ-quantite').fill('1');
    await phone.getByTestId('champ-prix_unitaire').fill('900');
    await phone.getByTestId('champ-montant_verse').fill('900');
    await phone.getByTestId('enregistrer-module2').click();
    await phone.getByTestId('message-module').filter({ hasText: 'Enregistrement créé avec succès.' }).waitFor();
    await phone.getByTestId('compte-module2').filter({ hasText: '1 élément' }).waitFor();
    await new Promise((resolve) => setTimeout(resolve, 2500));
    assert.equal((await salesNamed('Exercice téléphone')).length, 0);
    assert.match(await phone.evaluate(() => localStorage.getItem('kaldeo-formation-table-ventes_librairie')), /Exercice téléphone/);
    await phone.getByTestId('bouton-quitter-formation').tap();
    await phone.getByTestId('banniere-formation').waitFor({ state: 'detached' });

    // Help and about open from the phone's drawer, with nothing wider than its screen.
    for (const [item, screen, text] of [['drawer-aide', 'ecran-aide', 'Prise en main'], ['drawer-apropos', 'ecran-apropos', 'Version publique : 1.0.1']]) {
      await phone.getByTestId('bouton-modules').tap();
      await phone.getByTestId(item).tap();
      await phone.getByTestId(screen).filter({ hasText: text }).waitFor();
      await phone.screenshot({ path: `/tmp/kaldeo-telephone-${screen}.png`, fullPage: true });
      assert.ok(await phone.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth + 1));
    }
    await phone.getByTestId('bouton-modules').tap();
    await phone.getByTestId('drawer-module2').tap();

    // A second device of the same collaborator edits the same sale after the first one did: it gets
    // the conflict dialog and keeps its own version.
    const otherContext = await phoneBrowser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    const other = await otherContext.newPage();
    await other.goto(`http://kaldeo-lan.test:${port}/`);
    await other.getByTestId('onglet-connexion-directe').click();
    await other.getByTestId('wifi-login-identifiant').fill('awa');
    await other.getByTestId('wifi-login-mdp').fill('mon-secret');
    await other.getByTestId('wifi-login-pin').fill('135791');
    await other.getByTestId('btn-connexion-collaborateur-wifi').click();
    await other.getByTestId('banniere-wifi-secondaire').waitFor({ timeout: 30000 });
    const editSale = async (device, name) => {
      await device.getByTestId('recherche-module2').fill('Okemba');
      const row = device.getByTestId('tableau-module2').locator(`tr[data-key="${sale.id}"]`);
      await row.waitFor();
      await row.getByTestId('menu-ligne-module2').click();
      await device.getByTestId('action-modifier-module2').click();
      await device.getByTestId('champ-nom_client').fill(name);
      await device.getByTestId('enregistrer-module2').click();
    };
    await other.getByTestId('acces-module2').tap();
    await other.getByTestId('compte-module2').waitFor();
    await editSale(phone, 'Famille Okemba (téléphone 1)');
    await phone.getByTestId('message-module').filter({ hasText: 'Modifications enregistrées.' }).waitFor();
    await editSale(other, 'Famille Okemba (téléphone 2)');
    await other.getByTestId('modal-conflits-sync').waitFor();
    await other.getByTestId('conflit-garder-local').click();
    await other.getByTestId('modal-conflits-sync').waitFor({ state: 'detached' });
    await eventually(async () => (await hostCommand(shared.host, 'lire_table', { table: 'ventes_librairie' }))
      .find((kept) => kept.id === sale.id)?.nom_client === 'Famille Okemba (téléphone 2)', 'version du second appareil sur le maître');
    await otherContext.close();

    // The owner revokes the device; its next request (the 4-second refresh) sends it to the join screen.
    await page.getByTestId('appareils-connectes').getByRole('button', { name: 'Révoquer cet appareil' }).first().click();
    await phone.getByTestId('erreur-rejoindre').filter({ hasText: 'Session révoquée par le Propriétaire.' }).waitFor();
    assert.deepEqual(phoneErrors.filter((error) => !/Failed to load resource|ERR_INTERNET_DISCONNECTED|401/.test(error)), []);
  } finally {
    await phoneBrowser.close();
  }
  assert.deepEqual(ownerErrors, []);
  await page.close();
});
