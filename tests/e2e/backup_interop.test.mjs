// Backup files are interchangeable with a page's WebCrypto: what the host writes decrypts with
// crypto.subtle, and what crypto.subtle writes (JSON.stringify(file, null, 2)) restores in the host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { webcrypto } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, hostCommand } from './host.mjs';

const { subtle } = webcrypto;
const phrase = 'Rentrée été 2026 ';  // not trimmed: the trailing space is part of the key
const user = 'proprietaire';
let host;
let documents;

async function aesKey(passphrase, salt, iterations, usage) {
  const base = await subtle.importKey('raw', new TextEncoder().encode(passphrase), 'PBKDF2', false, ['deriveKey']);
  return subtle.deriveKey({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations }, base, { name: 'AES-GCM', length: 256 }, false, [usage]);
}

const call = (name, args) => hostCommand(host, name, args);

before(async () => {
  documents = mkdtempSync(join(tmpdir(), 'kaldeo-documents-'));
  host = await startHost({ env: { XDG_DOCUMENTS_DIR: documents } });
  await call('creer_proprietaire', { identifiant: user, pin: '246810', profil: { nomOrganisme: 'Librairie du Port' } });
});

after(async () => {
  await host?.stop();
  rmSync(documents, { recursive: true, force: true });
});

test('a file the host writes is the indented JSON a page writes and decrypts with WebCrypto', async () => {
  await call('enregistrer', { table: 'ventes_librairie', enregistrement: { nom_client: 'Famille Mbemba', quantite: 3 }, utilisateur: user });
  await call('enregistrer', { table: 'catalogue_librairie', enregistrement: { designation: 'Cahier « 96 pages »' }, utilisateur: user });

  const saved = await call('exporter_sauvegarde', { phrase, dossierApp: 'KALDEO Librairie Papeterie Pro' });
  assert.equal(saved.ok, true);
  assert.match(saved.nomFichier, /^lbr-sauvegarde-\d{13}\.kaldeo\.json$/);
  assert.equal(saved.chemin, join(documents, 'KALDEO Librairie Papeterie Pro', saved.nomFichier));
  assert.equal(saved.message, `Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : ${saved.chemin}`);

  const text = readFileSync(saved.chemin, 'utf8');
  const file = JSON.parse(text);
  assert.equal(text, JSON.stringify(file, null, 2));
  assert.deepEqual(Object.keys(file), ['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);
  assert.deepEqual([file.version, file.algorithme, file.kdf, file.iterations, file.sel.length, file.iv.length],
    [1, 'AES-256-GCM', 'PBKDF2-SHA-256', 600000, 16, 12]);

  const key = await aesKey(phrase, Uint8Array.from(file.sel), file.iterations, 'decrypt');
  const plain = await subtle.decrypt({ name: 'AES-GCM', iv: Uint8Array.from(file.iv) }, key, Uint8Array.from(file.donnees));
  assert.equal(file.donnees.length, plain.byteLength + 16);
  const document = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(plain));
  assert.deepEqual(Object.keys(document), ['application', 'exporte_le', 'structure', 'catalogue_librairie', 'ventes_librairie',
    'stocks_librairie', 'achats_editeurs', 'caisse_librairie', 'listes_scolaires']);
  assert.equal(document.application, 'com.kaldeo.librairie_papeterie');
  assert.equal(document.exporte_le, new Date(Number(saved.nomFichier.match(/\d{13}/)[0])).toISOString());
  assert.equal(document.structure.nomOrganisme, 'Librairie du Port');
  for (const table of ['catalogue_librairie', 'ventes_librairie', 'stocks_librairie']) {
    assert.deepEqual(document[table], await call('lire_table', { table }), table);
  }
});

test('a file a page writes with WebCrypto restores in the host', async () => {
  const record = { id: 'n1', designation: 'Roman jeunesse', version_enregistrement: 4, cree_le: '2026-09-01T08:00:00.000Z' };
  const plaintext = JSON.stringify({ application: 'com.kaldeo.librairie_papeterie', exporte_le: new Date().toISOString(),
    structure: { nomOrganisme: 'Librairie Node' }, catalogue_librairie: [record] });
  const sel = webcrypto.getRandomValues(new Uint8Array(16));
  const iv = webcrypto.getRandomValues(new Uint8Array(12));
  const key = await aesKey(phrase, sel, 600000, 'encrypt');
  const donnees = new Uint8Array(await subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(plaintext)));
  const contenu = JSON.stringify({ version: 1, algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations: 600000,
    sel: Array.from(sel), iv: Array.from(iv), donnees: Array.from(donnees) }, null, 2);

  await assert.rejects(call('restaurer_sauvegarde', { contenu, phrase: phrase.trim(), utilisateur: user }),
    /Phrase secrète incorrecte ou fichier de sauvegarde invalide\./);
  const ventes = await call('lire_table', { table: 'ventes_librairie' });
  const restored = await call('restaurer_sauvegarde', { contenu, phrase, utilisateur: user });
  assert.deepEqual(restored, { tablesRestaurees: 1, lignesRestaurees: 1, structure: { nomOrganisme: 'Librairie Node' } });
  assert.deepEqual(await call('lire_table', { table: 'catalogue_librairie' }), [record]);
  assert.deepEqual(await call('lire_table', { table: 'ventes_librairie' }), ventes);
  const [last] = await call('lister_journal', {});
  assert.deepEqual([last.action, last.cible, last.details, last.utilisateur], ['RESTAURATION_SAUVEGARDE', 'base_locale', 'tables=1;lignes=1', user]);
});
