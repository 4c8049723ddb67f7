// The 600,000-iteration credential digest in Chromium, computed by app.wasm's own
// PBKDF2-HMAC-SHA-256 (what a phone on the shop's Wi-Fi runs: its plain-HTTP page has no web
// cryptography) beside the browser's WebCrypto PBKDF2 for the same input.
//
// 1. Side by side in one page of the served application (127.0.0.1, a secure context, so that both
//    are there), interleaved: app.wasm's credential_digest export called on the page thread, and
//    crypto.subtle's deriveBits. Every digest is checked against Node's pbkdf2Sync.
// 2. The runtime's own path on the team address (kaldeo-lan.test mapped to 127.0.0.1, no
//    crypto.subtle): the digest asked of web/credential_digest.js, computed in its worker, from the
//    call to the answer; the first request also starts the worker and instantiates the module.
// Usage: node bench/credential_digest.mjs [runs, default 7]
import { pbkdf2Sync } from 'node:crypto';
import { addCredentialDigest, launchBrowser, phoneSwitches, startHost, startTeamServer } from '../tests/e2e/host.mjs';

const runs = Number(process.argv[2] ?? 7);
const iterations = 600000;
const secret = 'Mot de passe été';
const salt = '00ff10aa3c9d8e7f6a5b4c3d2e1f0a9b';
const expected = pbkdf2Sync(secret, Buffer.from(salt, 'hex'), iterations, 32, 'sha256').toString('hex');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const check = (digest, what) => {
  if (digest !== expected) throw new Error(`${what}: ${digest} au lieu de ${expected}`);
};

const host = await startHost();
const browser = await launchBrowser(phoneSwitches);
try {
  const page = await browser.newPage();
  await page.goto(host.address);
  const sideBySide = await page.evaluate(async ([secret, salt, iterations, runs]) => {
    const module = await WebAssembly.compile(await (await fetch('/assets/app.wasm')).arrayBuffer());
    const { exports } = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: new Proxy({}, { get: () => () => 52 }) });
    exports._initialize();
    const encoder = new TextEncoder();
    const copyIn = (text) => {
      const bytes = encoder.encode(text);
      const pointer = exports.alloc(bytes.length);
      new Uint8Array(exports.memory.buffer, pointer, bytes.length).set(bytes);
      return [pointer, bytes.length];
    };
    const wasmDigest = () => {
      const [secretPointer, secretLength] = copyIn(secret);
      const [saltPointer, saltLength] = copyIn(salt);
      exports.credential_digest(secretPointer, secretLength, saltPointer, saltLength, iterations);
      exports.dealloc(secretPointer);
      exports.dealloc(saltPointer);
      return new TextDecoder().decode(new Uint8Array(exports.memory.buffer, exports.app_result_ptr(), exports.app_result_len()));
    };
    const webCryptoDigest = async () => {
      const key = await crypto.subtle.importKey('raw', encoder.encode(secret), 'PBKDF2', false, ['deriveBits']);
      const saltBytes = new Uint8Array(salt.match(/../g).map((pair) => parseInt(pair, 16)));
      const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: saltBytes, iterations }, key, 256);
      return [...new Uint8Array(bits)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
    };
    const wasm = [], webCrypto = [], digests = new Set();
    for (let run = 0; run < runs; run++) {
      let started = performance.now();
      digests.add(wasmDigest());
      wasm.push(performance.now() - started);
      started = performance.now();
      digests.add(await webCryptoDigest());
      webCrypto.push(performance.now() - started);
    }
    return { wasm, webCrypto, digests: [...digests] };
  }, [secret, salt, iterations, runs]);
  for (const digest of sideBySide.digests) check(digest, 'côte à côte');

  const phone = await browser.newPage();
  await phone.goto(await startTeamServer(host));
  await addCredentialDigest(phone);
  const runtimePath = await phone.evaluate(async ([secret, salt, iterations, runs]) => {
    if (crypto.subtle) throw new Error('la page de l’équipe ne devrait pas avoir crypto.subtle');
    const module = await WebAssembly.compile(await (await fetch('/assets/app.wasm')).arrayBuffer());
    const times = [], digests = new Set();
    for (let run = 0; run <= runs; run++) {
      const started = performance.now();
      digests.add(await window.kaldeoEmpreinte.credentialDigest(secret, salt, iterations, module));
      times.push(performance.now() - started);
    }
    return { first: times[0], later: times.slice(1), digests: [...digests] };
  }, [secret, salt, iterations, runs]);
  for (const digest of runtimePath.digests) check(digest, 'page de l’équipe');

  const wasm = median(sideBySide.wasm), webCrypto = median(sideBySide.webCrypto);
  console.log(`runs: ${runs}, ${iterations} iterations, digests checked against Node's pbkdf2Sync`);
  console.log(`secure page, interleaved:`);
  console.log(`  app.wasm credential_digest, page thread (median): ${wasm.toFixed(0)} ms   [${sideBySide.wasm.map((t) => t.toFixed(0)).join(' ')}]`);
  console.log(`  WebCrypto PBKDF2 (median):                        ${webCrypto.toFixed(0)} ms   [${sideBySide.webCrypto.map((t) => t.toFixed(0)).join(' ')}]`);
  console.log(`  ratio wasm / WebCrypto: ${(wasm / webCrypto).toFixed(2)} (goal <= 2)`);
  console.log(`team address, no crypto.subtle, runtime's worker path:`);
  console.log(`  first request (worker started, module instantiated): ${runtimePath.first.toFixed(0)} ms`);
  console.log(`  later requests (median):                             ${median(runtimePath.later).toFixed(0)} ms`);
} finally {
  await browser.close();
  await host.stop();
}
