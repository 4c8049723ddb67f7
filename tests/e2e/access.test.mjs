import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { useHostAndBrowser, watchErrors } from './host.mjs';

const shared = useHostAndBrowser(before, after);

// The stored owner row and first journal entry, read from the database file, with the PIN digest
// recomputed by an independent PBKDF2-HMAC-SHA-256 and sealed with the data folder's key.
function ownerFromOutside(pin) {
  const database = join(shared.host.dataDir, 'kaldeo_com_kaldeo_librairie_papeterie.sqlite3');
  const script = `
import hashlib, hmac, json, sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
row = json.loads(db.execute("SELECT donnees FROM comptes").fetchone()[0])
first = db.execute("SELECT action, utilisateur, details FROM journal ORDER BY horodatage, id").fetchone()
digest = hashlib.pbkdf2_hmac("sha256", sys.argv[2].encode(), bytes.fromhex(row["sel_hex"]), 600000).hex()
key = bytes.fromhex(open(sys.argv[3]).read())
sealed = hmac.new(key, digest.encode(), hashlib.sha256).hexdigest()
print(json.dumps({"identifiant": row["identifiant"], "nom_complet": row["nom_complet"], "role": row["role"],
                  "digestMatches": sealed == row["pin_hash_hex"], "digestStored": digest == row["pin_hash_hex"],
                  "saltLength": len(row["sel_hex"]), "first": first}))`;
  const key = join(shared.host.dataDir, 'cle_comptes.key');
  return JSON.parse(execFileSync('python3', ['-c', script, database, pin, key], { encoding: 'utf8' }));
}

test('first start creates the owner, the session survives a reload, a new window asks for the PIN', async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(shared.host.address);
  await page.getByTestId('ecran-creation-proprietaire').waitFor();
  assert.equal(await page.getByTestId('champ-identifiant').inputValue(), 'proprietaire');
  await page.getByTestId('champ-pin').pressSequentially('13a579');
  assert.equal(await page.getByTestId('champ-pin').inputValue(), '13579');
  await page.getByTestId('bouton-creer-proprietaire').click();
  await page.getByText('Le code PIN doit comporter exactement 6 chiffres.').waitFor();

  await page.getByTestId('champ-pin').fill('135790');
  await page.getByRole('button', { name: 'Configurer ma structure' }).click();
  await page.getByLabel('Nom de votre structure').fill('Librairie du Plateau');
  await page.getByTestId('bouton-creer-proprietaire').click();
  await page.getByTestId('ecran-accueil').waitFor();

  const owner = ownerFromOutside('135790');
  assert.deepEqual(owner, { identifiant: 'proprietaire', nom_complet: 'proprietaire', role: 'proprietaire', digestMatches: true,
    digestStored: false, saltLength: 32, first: ['INITIALISATION', 'proprietaire', 'Librairie du Plateau'] });

  await page.reload();
  await page.getByTestId('ecran-accueil').waitFor();  // the session marker lives as long as the tab
  await page.getByTestId('bouton-verrouiller').click();
  await page.getByText('Session verrouillée manuellement.').waitFor();
  assert.deepEqual(errors, []);
  await context.close();

  const other = await shared.browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const phone = await other.newPage();
  await phone.goto(shared.host.address);
  await phone.getByTestId('ecran-connexion').waitFor();
  await phone.getByText('Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.').waitFor();
  const focused = () => phone.evaluate(() => document.activeElement?.getAttribute('data-testid'));
  assert.equal(await focused(), 'login-pin');  // the PIN can be typed at once
  await phone.getByTestId('login-identifiant').fill('PROPRIETAIRE');
  await phone.getByTestId('login-pin').fill('111111');
  assert.equal(await phone.getByTestId('statut-pin').innerText(), 'PIN complet — prêt à déverrouiller');
  await phone.getByTestId('bouton-deverrouiller').tap();
  await phone.getByText('Code PIN incorrect. Veuillez réessayer.').waitFor();
  assert.equal(await phone.getByTestId('login-pin').inputValue(), '');
  assert.equal(await focused(), 'login-pin');
  await phone.getByTestId('login-pin').fill('13 57 90');  // pasted with spaces: the six digits stay
  assert.equal(await phone.getByTestId('login-pin').inputValue(), '135790');
  await phone.getByTestId('bouton-deverrouiller').tap();
  await phone.getByTestId('ecran-accueil').waitFor();
  await phone.getByTestId('bouton-plus').tap();
  await phone.getByTestId('plus-verrouiller').tap();
  await phone.getByTestId('ecran-connexion').waitFor();
  await other.close();
});
