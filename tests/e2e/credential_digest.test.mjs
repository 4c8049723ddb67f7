import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pbkdf2Sync } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { credentialDigest } from '../../web/credential_digest.js';
import { addCredentialDigest, launchBrowser, phoneSwitches, startHost, startTeamServer, watchErrors } from './host.mjs';

const hex = (text) => Buffer.from(text, 'utf8').toString('hex');

test('the page computes the published PBKDF2-HMAC-SHA-256 digests', async () => {
  assert.equal(await credentialDigest('passwd', hex('salt'), 1), '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc');
  assert.equal(await credentialDigest('Password', hex('NaCl'), 80000), '4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56');
  await assert.rejects(credentialDigest('123456', 'abc'), /Sel hexadécimal invalide/);
});

test('a PIN digested in the page matches the host and an independent implementation at 600,000 iterations', async () => {
  const salt = '00ff10aa3c9d8e7f6a5b4c3d2e1f0a9b';
  const inPage = await credentialDigest('135790', salt);
  assert.equal(inPage, pbkdf2Sync('135790', Buffer.from(salt, 'hex'), 600000, 32, 'sha256').toString('hex'));
  const python = execFileSync('python3', ['-c',
    'import hashlib,sys; print(hashlib.pbkdf2_hmac("sha256", sys.argv[1].encode(), bytes.fromhex(sys.argv[2]), 600000).hex())',
    'Mot de passe été', salt], { encoding: 'utf8' }).trim();
  assert.equal(await credentialDigest('Mot de passe été', salt), python);
});

test('a phone on the team address, without web cryptography, computes the same digests in a worker while the page keeps drawing', async () => {
  const host = await startHost();
  const browser = await launchBrowser(phoneSwitches);
  try {
    const address = await startTeamServer(host);
    const phone = await browser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    const errors = watchErrors(phone);
    await phone.goto(address);
    assert.deepEqual(await phone.evaluate(() => [window.isSecureContext, typeof crypto.subtle]), [false, 'undefined']);
    await addCredentialDigest(phone);
    const salt = '00ff10aa3c9d8e7f6a5b4c3d2e1f0a9b';
    const inPage = await phone.evaluate(async ([salt]) => {
      const module = await WebAssembly.compile(await (await fetch('/assets/app.wasm')).arrayBuffer());
      const { credentialDigest } = window.kaldeoEmpreinte;
      // A frame drawn before the answer comes: the page thread was free during the computation.
      let answered = false;
      const pin = credentialDigest('135790', salt, undefined, module).finally(() => { answered = true; });
      const drawnWhileComputing = await new Promise((resolve) => requestAnimationFrame(() => resolve(!answered)));
      return {
        pin: await pin,
        drawnWhileComputing,
        password: await credentialDigest('Mot de passe été', salt.toUpperCase(), 1000, module),
        refused: await credentialDigest('135790', 'abc', 1, module).catch((error) => error.message),
      };
    }, [salt]);
    assert.deepEqual(inPage, {
      pin: pbkdf2Sync('135790', Buffer.from(salt, 'hex'), 600000, 32, 'sha256').toString('hex'),
      drawnWhileComputing: true,
      password: pbkdf2Sync('Mot de passe été', Buffer.from(salt, 'hex'), 1000, 32, 'sha256').toString('hex'),
      refused: 'Sel hexadécimal invalide.',
    });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await host.stop();
  }
});
