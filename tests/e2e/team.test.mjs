// The owner builds the team on the principal computer: creates a collaborator, starts the local
// sharing, and the invitation's QR code reads back as its link. A phone on the shop's Wi-Fi (a host
// name mapped to 127.0.0.1, so the page is not a secure context) then joins with the code and signs
// in through the team API.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { pbkdf2Sync } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';

const shared = useHostAndBrowser(before, after);
const scratch = mkdtempSync(join(tmpdir(), 'kaldeo-qr-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

function readQr(dataUrl) {
  const svg = decodeURIComponent(dataUrl.slice(dataUrl.indexOf(',') + 1));
  writeFileSync(join(scratch, 'qr.svg'), svg);
  execFileSync('rsvg-convert', ['-w', '400', '-o', join(scratch, 'qr.png'), join(scratch, 'qr.svg')], { stdio: ['ignore', 'ignore', 'ignore'] });
  return execFileSync('zbarimg', ['--raw', '-q', '-Sbinary', join(scratch, 'qr.png')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
}

const digest = (secret, saltHex) => pbkdf2Sync(secret, Buffer.from(saltHex, 'hex'), 600000, 32, 'sha256').toString('hex');

test('a collaborator is created and invited, sharing starts, the QR code reads as the link and a phone joins', async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('nav-equipe').click();
  await page.getByTestId('ecran-equipe').waitFor();
  await page.getByTestId('table-comptes').getByText('Maître', { exact: true }).waitFor();

  await page.getByTestId('collab-nom').fill('Awa Diallo');
  await page.getByTestId('collab-id').fill('AWA ');
  await page.getByTestId('collab-mdp').fill('secret1');
  await page.getByTestId('collab-pin').fill('246810');
  await page.getByTestId('btn-creer-collab').click();
  await page.getByTestId('bloc-invitation').waitFor();
  const code = await page.getByTestId('code-invitation-genere').textContent();
  assert.match(code, /^\d{6}$/);
  assert.equal(await page.getByTestId('message-equipe').textContent(),
    `Collaborateur créé (premier accès protégé). Invitation ${code} valable 15 minutes prête.`);
  await page.getByTestId('compte-awa').getByText('À personnaliser').waitFor();
  assert.equal(await page.getByTestId('collab-pin').inputValue(), '');

  await page.getByTestId('btn-toggle-wifi').click();
  await page.getByTestId('badge-serveur-wifi').getByText('Actif · ').waitFor();
  const base = (await page.getByTestId('badge-serveur-wifi').textContent()).replace('Actif · ', '');
  const port = new URL(base).port;
  const link = await page.getByTestId('lien-invitation-genere').textContent();
  assert.equal(link, `${base}/rejoindre-equipe?invite=${code}`);
  await page.waitForFunction(() => document.querySelector('[data-testid="qr-invitation-wifi"]')?.complete);
  assert.equal(readQr(await page.getByTestId('qr-invitation-wifi').getAttribute('src')), link);
  assert.deepEqual(errors, []);

  const phoneBrowser = await launchBrowser(['--host-resolver-rules=MAP kaldeo-lan.test 127.0.0.1']);
  try {
    const phone = await phoneBrowser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    await phone.goto(`http://kaldeo-lan.test:${port}/api/wifi/info`);
    assert.deepEqual(await phone.evaluate(() => [window.isSecureContext, typeof crypto.subtle]), [false, 'undefined']);
    const call = (path, body) => phone.evaluate(async ([path, body]) => {
      const response = await fetch(path, body ? { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) } : {});
      return { status: response.status, body: await response.json() };
    }, [path, body]);
    assert.equal((await call('/api/wifi/info')).status, 200);
    assert.equal((await call('/api/wifi/rejoindre', { code })).status, 200);
    const salt = await call('/api/wifi/salt?identifiant=awa');
    const newSalt = '00112233445566778899aabbccddeeff';
    assert.equal(salt.body.premier_acces, true);
    const signedIn = await call('/api/wifi/login', {
      identifiant: 'awa', pin_hash_hex: digest('246810', salt.body.sel_hex), mot_de_passe_hash_hex: digest('secret1', salt.body.sel_hex),
      code_invite: code, device_label: 'Téléphone de Awa',
      // First access: the collaborator's own PIN and password replace the ones the owner chose.
      nouveau_sel_hex: newSalt, nouveau_pin_hash_hex: digest('135791', newSalt), nouveau_mdp_hash_hex: digest('mon-secret', newSalt),
    });
    assert.equal(signedIn.status, 200, JSON.stringify(signedIn.body));
    assert.match(signedIn.body.token, /^[0-9a-f]{64}$/);
  } finally {
    await phoneBrowser.close();
  }
  await page.close();
});
