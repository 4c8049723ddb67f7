import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';

// 1×1 images: a PNG and a lossy WebP.
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
const webp = Buffer.from('UklGRiIAAABXRUJQVlA4IBYAAAAwAQCdASoBAAEADsD+JaQAA3AAAAAA', 'base64');

const shared = useHostAndBrowser(before, after);

test('the organisation profile is edited, saved with its journal entries, and the chain verifies from outside', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('bouton-parametres').click();
  const banner = page.getByTestId('message-parametres');

  await page.getByTestId('param-nom-org').fill('Librairie Étoile | Centre');
  await page.locator('#st-mentions').fill('Texte saisi à la main');
  await page.locator('#st-pays').selectOption('SN');
  assert.equal(await page.locator('#st-mentions').inputValue(), 'Sénégal\nDevise : FCFA (XOF)');
  await page.getByTestId('btn-sauver-structure').click();
  await banner.filter({ hasText: 'Identité et préférences documentaires enregistrées.' }).waitFor();

  await page.getByTestId('import-logoDataUrl').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: png });
  await banner.filter({ hasText: 'Visuel importé et activé pour vos documents A4.' }).waitFor();
  assert.equal(await page.getByTestId('interrupteur-afficherLogo').isChecked(), true);
  assert.match(await page.getByAltText('Aperçu logo').getAttribute('src'), /^data:image\/png;base64,/);

  await page.getByTestId('import-signatureDataUrl').setInputFiles({ name: 'signature.webp', mimeType: 'image/webp', buffer: webp });
  await page.getByAltText('Aperçu signature').waitFor();
  assert.match(await page.getByAltText('Aperçu signature').getAttribute('src'), /^data:image\/png;base64,/);

  await page.getByTestId('btn-retour-manuscrit').click();
  await banner.filter({ hasText: 'Retour au manuscrit activé' }).waitFor();
  assert.equal(await page.getByTestId('interrupteur-apposerSignature').isChecked(), false);
  assert.equal(await page.getByAltText('Aperçu signature').count(), 1);  // the image itself stays

  // The saved profile is what the next start reads.
  await page.reload();
  await page.getByTestId('bouton-parametres').click();
  assert.equal(await page.getByTestId('param-nom-org').inputValue(), 'Librairie Étoile | Centre');
  assert.equal(await page.locator('#st-pays').inputValue(), 'SN');

  await page.getByTestId('nav-journal').click();
  await page.getByTestId('table-journal').waitFor();
  assert.equal(await page.getByTestId('table-journal').locator('tbody tr').count(), 5);  // INITIALISATION, then 4 saves
  assert.match(await page.getByTestId('table-journal').locator('tbody tr').first().innerText(), /MAJ_PARAMETRES/);
  await page.getByTestId('btn-verifier-journal').click();
  assert.equal(await page.getByTestId('resultat-journal').innerText(), 'Chaîne SHA-256 intacte (5 entrées).');
  assert.deepEqual(errors, []);
  await page.close();

  const database = join(shared.host.dataDir, 'kaldeo_com_kaldeo_librairie_papeterie.sqlite3');
  const verdict = JSON.parse(execFileSync('python3', [resolve(import.meta.dirname, 'verify_journal.py'), database], { encoding: 'utf8' }));
  assert.deepEqual(verdict, { intact: true, total: 5 });
});
