// The credential digest computed in the page: PBKDF2-HMAC-SHA-256 of the secret's UTF-8 bytes under
// the salt given in hexadecimal, 32 bytes, as 64 lowercase hexadecimal characters — the same digest
// the desktop host computes.
//
// With the standard web cryptography interface where the page has it. A phone that opened the
// application from the shop's computer over plain HTTP is not in a secure context and has no
// crypto.subtle: there the application's own implementation (app.wasm's credential_digest) runs
// in a worker, given the already compiled module, so that the page keeps drawing its busy button
// and answering touches during the second or more that 600,000 iterations take on a phone.
export async function credentialDigest(secret, saltHex, iterations = 600000, appModule = undefined) {
  if (!/^(?:[0-9a-fA-F]{2})+$/.test(saltHex)) throw new Error('Sel hexadécimal invalide.');
  if (!globalThis.crypto?.subtle) return digestInWorker(appModule, secret, saltHex, iterations);
  const salt = new Uint8Array(saltHex.match(/../g).map((pair) => parseInt(pair, 16)));
  const key = await crypto.subtle.importKey('raw', new TextEncoder().encode(secret), 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations }, key, 256);
  return [...new Uint8Array(bits)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The worker's whole program, started from its source text: it refers to nothing outside itself.
// It instantiates the module once, on the first request, and answers requests in order with
// {id, empreinte} or {id, erreur}.
function digestWorkerMain() {
  let instance = null;
  const encoder = new TextEncoder();
  // The application asks nothing of the system while it only computes a digest; any WASI call
  // answers "not supported".
  const imports = {
    wasi_snapshot_preview1: new Proxy({}, {
      get: (_target, name) => (name === 'proc_exit' ? (code) => { throw new Error(`app.wasm s'est arrêté (code ${code})`); } : () => 52),
    }),
  };
  self.onmessage = async ({ data }) => {
    try {
      instance ??= WebAssembly.instantiate(data.module, imports).then((created) => {
        created.exports._initialize();
        return created;
      });
      const { exports } = await instance;
      const copyIn = (text) => {
        const bytes = encoder.encode(text);
        const pointer = exports.alloc(bytes.length);
        new Uint8Array(exports.memory.buffer, pointer, bytes.length).set(bytes);
        return [pointer, bytes.length];
      };
      const [secretPointer, secretLength] = copyIn(data.secret);
      const [saltPointer, saltLength] = copyIn(data.saltHex);
      exports.credential_digest(secretPointer, secretLength, saltPointer, saltLength, data.iterations);
      exports.dealloc(secretPointer);
      exports.dealloc(saltPointer);
      const digest = new TextDecoder().decode(new Uint8Array(exports.memory.buffer, exports.app_result_ptr(), exports.app_result_len()));
      self.postMessage(digest ? { id: data.id, empreinte: digest } : { id: data.id, erreur: 'Empreinte impossible à calculer.' });
    } catch (error) {
      self.postMessage({ id: data.id, erreur: String(error?.message ?? error) });
    }
  };
}

let worker = null;
let nextRequest = 0;
const waiting = new Map();

function digestInWorker(appModule, secret, saltHex, iterations) {
  if (!worker) {
    worker = new Worker(URL.createObjectURL(new Blob([`(${digestWorkerMain})();`], { type: 'text/javascript' })));
    worker.onmessage = ({ data }) => {
      const request = waiting.get(data.id);
      waiting.delete(data.id);
      if (data.erreur === undefined) request.resolve(data.empreinte);
      else request.reject(new Error(data.erreur));
    };
    // A worker that cannot start fails every request waiting for it; the next one starts another.
    worker.onerror = (event) => {
      event.preventDefault();
      worker = null;
      for (const request of waiting.values()) request.reject(new Error(event.message || 'Calcul de l’empreinte interrompu.'));
      waiting.clear();
    };
  }
  const id = nextRequest++;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, module: appModule, secret, saltHex, iterations });
  });
}
