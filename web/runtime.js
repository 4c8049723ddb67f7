// Runtime of the WebAssembly application: loads app.wasm, forwards events and viewport changes as
// messages, patches #root with the HTML the application returns, and performs its effects.
// Business rules, texts and decisions live in the application, not here.
import morphdom from 'morphdom';
import { credentialDigest } from './credential_digest.js';
import { hostEnvironment, invokeNativeText, isFilePlace, runBridge } from './host_bridge.js';
import { renderPdf } from './pdf_render.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();
let exports = null;
// The compiled app.wasm, which the credential digest runs again in a worker where the page has no
// web cryptography.
let appModule = null;
let root = null;

// The few WASI functions the C++ runtime library asks for.
function wasiImports() {
  const view = () => new DataView(exports.memory.buffer);
  const bytes = () => new Uint8Array(exports.memory.buffer);
  let pendingOutput = '';
  const known = {
    fd_write(fd, iovs, count, written) {
      let total = 0;
      for (let i = 0; i < count; i++) {
        const pointer = view().getUint32(iovs + i * 8, true);
        const length = view().getUint32(iovs + i * 8 + 4, true);
        pendingOutput += decoder.decode(bytes().subarray(pointer, pointer + length));
        total += length;
      }
      const lines = pendingOutput.split('\n');
      pendingOutput = lines.pop();
      for (const line of lines) (fd === 2 ? console.error : console.log)(line);
      view().setUint32(written, total, true);
      return 0;
    },
    clock_time_get(_id, _precision, out) {
      view().setBigUint64(out, BigInt(Math.round(Date.now() * 1e6)), true);
      return 0;
    },
    random_get(pointer, length) {
      for (let offset = 0; offset < length; offset += 65536)
        crypto.getRandomValues(bytes().subarray(pointer + offset, pointer + Math.min(length, offset + 65536)));
      return 0;
    },
    environ_sizes_get(count, size) { view().setUint32(count, 0, true); view().setUint32(size, 0, true); return 0; },
    environ_get() { return 0; },
    args_sizes_get(count, size) { view().setUint32(count, 0, true); view().setUint32(size, 0, true); return 0; },
    args_get() { return 0; },
    proc_exit(code) { throw new Error(`app.wasm s'est arrêté (code ${code})`); },
  };
  const ENOSYS = 52;
  return new Proxy(known, { get: (target, name) => target[name] ?? (() => ENOSYS) });
}

function callApp(entry, value) {
  return callAppText(entry, JSON.stringify(value));
}

// Text is copied in as UTF-8; bytes (a large answer's body as it came) are copied as they are.
function copyIn(text) {
  const bytes = typeof text === 'string' ? encoder.encode(text) : text;
  const pointer = exports.alloc(bytes.length);
  new Uint8Array(exports.memory.buffer, pointer, bytes.length).set(bytes);
  return [pointer, bytes.length];
}

function callAppText(entry, json, payload) {
  const [pointer, length] = copyIn(json);
  if (payload === undefined) {
    exports[entry](pointer, length);
  } else {
    const [payloadPointer, payloadLength] = copyIn(payload);
    exports.app_dispatch_payload(pointer, length, payloadPointer, payloadLength);
    exports.dealloc(payloadPointer);
  }
  exports.dealloc(pointer);
  const answer = new Uint8Array(exports.memory.buffer, exports.app_result_ptr(), exports.app_result_len());
  return JSON.parse(decoder.decode(answer));
}

// The benchmarks set window.__kaldeoMesures to an array to collect, for each message, the time the
// application took (update and view) and the time until the page was patched.
function dispatch(message) {
  const started = performance.now();
  const result = callApp('app_dispatch', message);
  const computed = performance.now();
  apply(result);
  window.__kaldeoMesures?.push({ type: message.type, application: computed - started, total: performance.now() - started });
}

// The same for a message given as JSON text, with the large answer text beside it, if any.
function dispatchText(type, json, payload) {
  const started = performance.now();
  const result = callAppText('app_dispatch', json, payload);
  const computed = performance.now();
  apply(result);
  window.__kaldeoMesures?.push({ type, application: computed - started, total: performance.now() - started });
}

// Messages raised by the person carry the moment they happened and the local offset from UTC:
// the application has no clock of its own.
function dispatchFromPerson(message) {
  dispatch({ ...message, instant: Date.now(), decalage: -new Date().getTimezoneOffset() });
}

// ---- drawing -------------------------------------------------------------------------------

function isTextEntry(element) {
  if (!element) return false;
  if (element.tagName === 'TEXTAREA' || element.tagName === 'SELECT') return true;
  if (element.tagName !== 'INPUT') return false;
  return !['checkbox', 'radio', 'range', 'file', 'button', 'submit', 'reset', 'color'].includes(element.type);
}

function patch(html) {
  const focused = document.activeElement;
  const caret = isTextEntry(focused) && typeof focused.selectionStart === 'number'
    ? [focused.selectionStart, focused.selectionEnd, focused.value.length] : null;
  morphdom(root, `<div id="root">${html}</div>`, {
    childrenOnly: true,
    getNodeKey: (node) => (node.nodeType === 1 && node.getAttribute('data-key')) || node.id || undefined,
    onBeforeElUpdated: keepFittedStyle,
  });
  if (caret && document.activeElement === focused && focused.value !== undefined) {
    // A caret at the end, or a selection of the whole text, stays so when the text is rewritten
    // (a number shown grouped, then raw while it is edited).
    const length = focused.value.length;
    const atEnd = (position) => (position === caret[2] ? length : Math.min(position, length));
    focused.setSelectionRange(caret[0] === caret[1] ? atEnd(caret[0]) : Math.min(caret[0], length), atEnd(caret[1]));
  }
  const autofocus = root.querySelector('[autofocus]');
  if (autofocus && !autofocus.contains(document.activeElement) && autofocus !== focused) autofocus.focus();
  fitTexts();
  watchSizes();
}

function scrollOffset() {
  return Math.max(document.getElementById('zone-principale')?.scrollTop ?? 0, window.scrollY);
}

// Long lists draw only the rows near the window: an element marked data-on-scroll (with its row
// height in data-hauteur-ligne) reports which of its rows are in view whenever that changes, and
// the exact scroll offset once a scroll ends, which is where the list comes back to.
function reportListWindows(scrollEnded = false) {
  for (const element of root.querySelectorAll('[data-on-scroll]')) {
    const rowHeight = Number(element.getAttribute('data-hauteur-ligne')) || 40;
    const premier = Math.max(0, Math.floor(-element.getBoundingClientRect().top / rowHeight));
    const nombre = Math.ceil(window.innerHeight / rowHeight) + 1;
    const defilement = scrollOffset();
    const key = `${premier}:${nombre}`;
    if (element.kaldeoRowsInView === key && !(scrollEnded && element.kaldeoOffset !== defilement)) continue;
    element.kaldeoRowsInView = key;
    element.kaldeoOffset = defilement;
    const message = messageOf(element, 'data-on-scroll');
    if (message) dispatch({ ...message, premier, nombre, defilement });
  }
}

let listFrame = 0;
function scheduleListWindows() {
  if (!listFrame) listFrame = requestAnimationFrame(() => { listFrame = 0; reportListWindows(); });
}

// An element marked data-on-resize reports its inner size (clientWidth, clientHeight) and, when a
// descendant is marked data-mesure-hauteur, that descendant's laid-out height, which a CSS
// transform does not change: on the frame after it appears and whenever one of these numbers
// changes. The same numbers are never sent twice, so that a layout drawn from them cannot start
// the report again.
const sizedElements = new Set();
let sizesFrame = 0;
const sizeObserver = typeof ResizeObserver === 'function'
  ? new ResizeObserver(() => { if (!sizesFrame) sizesFrame = requestAnimationFrame(reportSizes); })
  : null;

function reportSizes() {
  sizesFrame = 0;
  for (const element of sizedElements) {
    if (!root.contains(element) || !element.hasAttribute('data-on-resize')) continue;
    const sizes = { largeur: element.clientWidth, hauteur: element.clientHeight };
    if (element.kaldeoMeasured) sizes.hauteurMesuree = element.kaldeoMeasured.offsetHeight;
    const key = JSON.stringify(sizes);
    if (element.kaldeoSizes === key) continue;
    element.kaldeoSizes = key;
    const message = messageOf(element, 'data-on-resize');
    if (message) dispatch({ ...message, ...sizes });
  }
}

// After each patch: elements that appeared are observed, with their measured descendant (which a
// patch may have replaced), and those that left are let go.
function watchSizes() {
  if (!sizeObserver) return;
  for (const element of sizedElements) {
    if (root.contains(element) && element.hasAttribute('data-on-resize')) continue;
    sizeObserver.unobserve(element);
    if (element.kaldeoMeasured) sizeObserver.unobserve(element.kaldeoMeasured);
    sizedElements.delete(element);
  }
  for (const element of root.querySelectorAll('[data-on-resize]')) {
    if (!sizedElements.has(element)) {
      sizedElements.add(element);
      sizeObserver.observe(element);
    }
    const measured = element.querySelector('[data-mesure-hauteur]');
    if (measured === element.kaldeoMeasured) continue;
    if (element.kaldeoMeasured) sizeObserver.unobserve(element.kaldeoMeasured);
    element.kaldeoMeasured = measured;
    if (measured) sizeObserver.observe(measured);
  }
}

// Elements marked data-ajuster-texte="MIN MAX STEP [LETTER-SPACING-MIN]" get the largest font
// size, lowered by STEP px down to MIN, that keeps them on one line; when a letter-spacing floor
// (in em) is given, the spacing is then tightened by 0.005 em down to it. At most 60 steps. Text
// width grows with the font size, so the first try is the size that the overflow at MAX points
// to; an element whose text, rule and width have not changed since it was fitted is left as it is.
function fitText(element) {
  const rule = element.getAttribute('data-ajuster-texte');
  const key = `${rule}|${element.clientWidth}|${element.textContent}`;
  if (element.kaldeoFit === key) return;
  const [min, max, step, spacingFloor] = rule.split(' ').map(Number);
  const overflows = () => element.scrollWidth > element.clientWidth;
  element.style.whiteSpace = 'nowrap';
  element.style.textOverflow = 'clip';
  element.style.letterSpacing = '';
  element.style.fontSize = `${max}px`;
  let size = max;
  let spacing = 0;
  if (overflows() && element.scrollWidth > 0) {
    const steps = Math.ceil((max - max * element.clientWidth / element.scrollWidth) / step);
    size = Math.max(min, max - steps * step);
    element.style.fontSize = `${size}px`;
  }
  for (let steps = 0; steps < 60 && overflows(); steps++) {
    if (size > min) {
      size = Math.max(min, size - step);
      element.style.fontSize = `${size}px`;
    } else if (Number.isFinite(spacingFloor) && spacing > spacingFloor) {
      spacing = Math.max(spacingFloor, spacing - 0.005);
      element.style.letterSpacing = `${spacing}em`;
    } else {
      break;
    }
  }
  if (overflows()) element.style.textOverflow = 'ellipsis';
  element.kaldeoFit = `${rule}|${element.clientWidth}|${element.textContent}`;
}

// `again`: fit even the unchanged ones (the fonts have just loaded).
function fitTexts(again = false) {
  for (const element of root.querySelectorAll('[data-ajuster-texte]')) {
    if (again) element.kaldeoFit = undefined;
    fitText(element);
  }
}

// A fitted element drawn again keeps the size it was given (the drawn HTML has no style).
function keepFittedStyle(from, to) {
  if (from.kaldeoFit && !to.hasAttribute('style') && from.getAttribute('data-ajuster-texte') === to.getAttribute('data-ajuster-texte'))
    to.setAttribute('style', from.getAttribute('style') ?? '');
  return true;
}

// ---- files ---------------------------------------------------------------------------------

function readAsDataUrl(blob) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

// The PDF generator decodes PNG and JPEG only: a WebP image is redrawn as PNG when it is read.
async function readImage(file) {
  const dataUrl = await readAsDataUrl(file);
  if (file.type !== 'image/webp') return dataUrl;
  const image = new Image();
  image.src = dataUrl;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  canvas.getContext('2d').drawImage(image, 0, 0);
  return canvas.toDataURL('image/png');
}

function copyThroughSelection(text) {
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.appendChild(area);
  area.select();
  document.execCommand('copy');
  area.remove();
}

// ---- effects -------------------------------------------------------------------------------

function requestBack() {
  window.__kaldeoBackHandled = false;
  window.dispatchEvent(new CustomEvent('kaldeo-back'));
}

// Keys of this application in a storage area ("kaldeo-" prefix), read once at start.
function storedKeys(storage) {
  const found = {};
  try {
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key.startsWith('kaldeo-')) found[key] = storage.getItem(key);
    }
  } catch {
    // Storage refused (private mode, policy): the application starts with its defaults.
  }
  return found;
}

// A file chosen for a native command that takes its whole text (a backup to restore, a sync
// package) stays here as the browser's handle on it, unread, and goes with the command when the
// command marks its place with {"fichierRetenu": true}.
let heldFile = null;

const heldFileFor = (args) => (args && Object.values(args).some(isFilePlace) ? heldFile ?? new Blob([]) : null);

let lastPress = Date.now();
const timers = new Map();
// Native commands go to the host one after another, in the order the application issued them: a
// command is sent once the one before it has been answered, so it always takes effect after it.
let commandsSent = Promise.resolve();
let commandsPending = 0;

function sendCommand(effect) {
  const send = () => invokeNativeText(effect.commande, effect.args, heldFileFor(effect.args));
  commandsPending++;
  const answered = commandsPending === 1 ? send() : commandsSent.then(send);
  commandsSent = answered.catch(() => {}).finally(() => { commandsPending--; });
  return answered;
}

const effects = {
  empreinte(effect) {
    credentialDigest(effect.secret, effect.sel, effect.iterations, appModule).then(
      (digest) => dispatch({ type: effect.retour, contexte: effect.contexte, empreinte: digest }),
      (error) => dispatch({ type: effect.retour, contexte: effect.contexte, erreur: String(error?.message ?? error) }));
  },
  stockage(effect) {
    try {
      const storage = effect.zone === 'session' ? window.sessionStorage : window.localStorage;
      if (effect.valeur === null) storage.removeItem(effect.cle);
      else storage.setItem(effect.cle, effect.valeur);
    } catch {
      // A storage error is ignored: the application keeps working with what it holds.
    }
  },
  minuteur(effect) {
    clearInterval(timers.get(effect.nom));
    timers.delete(effect.nom);
    if (effect.intervalle > 0)
      timers.set(effect.nom, setInterval(() => dispatch({ type: effect.retour, maintenant: Date.now(), derniereActivite: lastPress }), effect.intervalle));
  },
  styleRacine(effect) { document.documentElement.style.setProperty(effect.propriete, effect.valeur); },
  attributRacine(effect) { document.documentElement.setAttribute(effect.nom, effect.valeur); },
  // A successful answer's result goes to the application as it came from the host, beside the
  // message, so that a large table is never parsed in JavaScript.
  commande(effect) {
    const head = `{"type":${JSON.stringify(effect.retour)},"contexte":${JSON.stringify(effect.contexte ?? {})},"reponse":`;
    const success = '{"ok":true,"resultat":';
    (effect.horsTour ? invokeNativeText(effect.commande, effect.args) : sendCommand(effect))
      .then((text) => (text.startsWith(success) && text.endsWith('}')
        ? dispatchText(effect.retour, `${head}{"ok":true}}`, text.slice(success.length, -1))
        : dispatchText(effect.retour, `${head}${text}}`)))
      .catch((error) => dispatch({ type: effect.retour, contexte: effect.contexte, reponse: { ok: false, erreur: String(error?.message ?? error) } }));
  },
  // A request to the team host. A JSON body goes to the application as bytes beside its message,
  // so that a large snapshot is never decoded nor parsed in JavaScript; any failure to reach the
  // host or to read its answer is status 0.
  requete(effect) {
    const headers = { Accept: 'application/json' };
    if (effect.jeton) headers.Authorization = `Bearer ${effect.jeton}`;
    if (effect.siDifferent) headers['If-None-Match'] = effect.siDifferent;
    const init = { method: effect.methode, headers, cache: 'no-store' };
    if (typeof effect.corps === 'string') {
      headers['Content-Type'] = 'application/json';
      init.body = effect.corps;
    }
    const message = (reponse) => `{"type":${JSON.stringify(effect.retour)},"contexte":${JSON.stringify(effect.contexte ?? {})},"reponse":${JSON.stringify(reponse)}}`;
    fetch(effect.chemin, init).then(async (response) => {
      const json = /json/i.test(response.headers.get('content-type') ?? '');
      const body = json ? new Uint8Array(await response.arrayBuffer()) : null;
      return { reponse: { statut: response.status, json, etag: response.headers.get('etag') ?? '' }, body };
    }).then(
      ({ reponse, body }) => dispatchText(effect.retour, message(reponse), body?.length ? body : undefined),
      () => dispatchText(effect.retour, message({ statut: 0, json: false, etag: '' })));
  },
  pont(effect) {
    runBridge(effect.operation, effect.args).then((outcome) =>
      dispatch({ type: effect.retour, ...outcome, contexte: effect.contexte }));
  },
  // The PDF goes straight from the generator into the host operation that follows.
  pdf(effect) {
    const then = effect.ensuite;
    renderPdf(effect.miseEnPage).then(
      (base64) => runBridge(then.operation, { ...then.args, contenuBase64: base64 })
        .then((outcome) => ({ ...outcome, contexte: then.contexte })),
      (error) => ({ environnement: hostEnvironment(), ok: false, erreur: String(error?.message ?? error), contexte: { ...then.contexte, rendu: false } }))
      .then((outcome) => dispatch({ type: then.retour, ...outcome }));
  },
  oublierFichier() { heldFile = null; },
  classeRacine(effect) { document.documentElement.classList.toggle(effect.classe, effect.active); },
  selection(effect) {
    const input = document.getElementById(effect.id);
    input?.focus();
    input?.setSelectionRange(effect.debut, effect.fin);
  },
  focaliser(effect) { document.getElementById(effect.id)?.focus(); },
  afficherElement(effect) {
    document.getElementById(effect.id)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  },
  defilement(effect) {
    document.getElementById('zone-principale')?.scrollTo?.(0, effect.haut);
    window.scrollTo(0, effect.haut);
  },
  hautDePage() {
    document.getElementById('zone-principale')?.scrollTo?.(0, 0);
    window.scrollTo(0, 0);
  },
  signalerRetour() { requestBack(); },
  retourTraite() { window.__kaldeoBackHandled = true; },
  signal(effect) { window.dispatchEvent(new CustomEvent(effect.nom)); },
  copier(effect) {
    // The clipboard interface needs a secure context; elsewhere a selected hidden text area is copied.
    navigator.clipboard?.writeText(effect.texte).catch(() => copyThroughSelection(effect.texte)) ?? copyThroughSelection(effect.texte);
  },
  repetition(effect) {
    setTimeout(() => {
      const [pointer, length] = copyIn(JSON.stringify(effect.message));
      exports.app_rehearse(pointer, length);
      exports.dealloc(pointer);
    }, 0);
  },
};

// Native commands leave first, so that the host works on them while the page is drawn. Rows in
// view are reported once the effects have run: a list drawn again and then scrolled back to its
// place reports the rows at that place, not those at the top it was drawn at.
function apply(result) {
  const pending = result.effects ?? [];
  for (const effect of pending) if (effect.effet === 'commande') effects.commande(effect);
  if (typeof result.html === 'string') patch(result.html);
  for (const effect of pending) {
    if (effect.effet === 'commande') continue;
    const run = effects[effect.effet];
    if (run) run(effect);
    else console.error('Effet inconnu', effect);
  }
  if (typeof result.html === 'string') reportListWindows();
}

// ---- events --------------------------------------------------------------------------------

function viewport() {
  return {
    largeur: window.innerWidth,
    hauteur: window.innerHeight,
    hauteurVisible: Math.round(window.visualViewport?.height ?? window.innerHeight),
    pointeurGrossier: window.matchMedia('(pointer: coarse)').matches,
    saisieActive: isTextEntry(document.activeElement),
  };
}

let lastViewport = '';
function reportViewport() {
  const current = viewport();
  const key = JSON.stringify(current);
  if (key === lastViewport) return;
  lastViewport = key;
  dispatch({ type: 'viewport', ...current });
}

function messageOf(element, attribute) {
  try {
    return JSON.parse(element.getAttribute(attribute));
  } catch {
    return null;
  }
}

// The cells of a long table share one message, on the table's body (data-on-cell-click,
// data-on-cell-dblclick): the cell pressed completes it with its row's key (ligne) and its column
// (cle, from data-col-key).
function cellMessage(target, attribute) {
  const cell = target.closest?.('td[data-col-key]');
  const body = cell?.closest(`[${attribute}]`);
  if (!body || !root.contains(body)) return null;
  const message = messageOf(body, attribute);
  return message && { ...message, ligne: cell.parentElement.getAttribute('data-key'), cle: cell.getAttribute('data-col-key') };
}

function listen() {
  document.addEventListener('click', (event) => {
    const target = event.target.closest?.('[data-on-click]');
    // A cell's message, unless the press was on something of the cell's own that answers it.
    const cell = cellMessage(event.target, 'data-on-cell-click');
    if (cell && !target?.closest('td[data-col-key]')) return dispatchFromPerson(cell);
    if (!target || !root.contains(target) || target.disabled) return;
    // The second click of a double click on an element that answers double clicks is not a click of its own.
    if (event.detail > 1 && (target.closest('[data-on-dblclick]') || cellMessage(target, 'data-on-cell-dblclick'))) return;
    const message = messageOf(target, 'data-on-click');
    if (message) dispatchFromPerson(message);
  });
  document.addEventListener('submit', (event) => {
    const form = event.target.closest?.('[data-on-submit]');
    if (!form) return;
    event.preventDefault();
    const message = messageOf(form, 'data-on-submit');
    if (message) dispatchFromPerson(message);
  });
  document.addEventListener('change', (event) => {
    const target = event.target;
    if (target.matches?.('input[type="file"][data-on-file]')) {
      const message = messageOf(target, 'data-on-file');
      const file = target.files?.[0];
      target.value = '';  // choosing the same file again must fire again
      if (message && file) readImage(file).then(
        (dataUrl) => dispatch({ ...message, fichier: { nom: file.name, type: file.type, dataUrl } }),
        () => dispatch({ ...message, erreur: 'lecture' }));
      return;
    }
    if (target.matches?.('input[type="file"][data-on-held-file]')) {
      const message = messageOf(target, 'data-on-held-file');
      const file = target.files?.[0];
      target.value = '';
      // Its first byte is read at once, so that a file the browser cannot read is reported now.
      if (message && file) file.slice(0, 1).arrayBuffer().then(() => {
        heldFile = file;
        dispatchFromPerson({ ...message, fichier: { nom: file.name, taille: file.size } });
      }, () => dispatchFromPerson(message));
      return;
    }
    if (target.matches?.('input[type="file"][data-on-text-file]')) {
      const message = messageOf(target, 'data-on-text-file');
      const file = target.files?.[0];
      target.value = '';
      // Only valid UTF-8 is taken: a file in another encoding is reported, never read garbled.
      if (message && file) file.arrayBuffer().then((bytes) => new TextDecoder('utf-8', { fatal: true }).decode(bytes)).then(
        (texte) => dispatchFromPerson({ ...message, fichier: { nom: file.name, texte } }),
        () => dispatchFromPerson({ ...message, erreur: 'lecture' }));
      return;
    }
    const changed = target.closest?.('[data-on-change]');
    if (!changed) return;
    const message = messageOf(changed, 'data-on-change');
    if (message) dispatchFromPerson({ ...message, valeur: changed.type === 'checkbox' ? changed.checked : changed.value });
  });
  document.addEventListener('input', (event) => {
    const target = event.target.closest?.('[data-on-input]');
    if (!target) return;
    const message = messageOf(target, 'data-on-input');
    if (message) dispatchFromPerson({ ...message, valeur: target.type === 'checkbox' ? target.checked : target.value });
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !event.defaultPrevented) {
      event.preventDefault();
      requestBack();
    }
  });
  window.addEventListener('kaldeo-back', () => dispatch({ type: 'back' }));
  // An open calendar pop-up closes on the back request, and on a press outside it.
  window.addEventListener('kaldeo-back-cal', () => {
    const open = root.querySelector('[data-on-outside]');
    if (open) dispatchFromPerson(messageOf(open, 'data-on-outside'));
  });
  document.addEventListener('pointerdown', (event) => {
    for (const open of root.querySelectorAll('[data-on-outside]')) {
      const owner = open.closest('.champ') ?? open;
      if (!owner.contains(event.target)) dispatchFromPerson(messageOf(open, 'data-on-outside'));
    }
  });
  document.addEventListener('focusout', (event) => {
    const message = event.target.matches?.('[data-on-blur]') ? messageOf(event.target, 'data-on-blur') : null;
    if (message) dispatchFromPerson(message);
  });
  document.addEventListener('focusin', (event) => {
    // Sent once the focusing is over, so that a selection made with it (select()) is kept.
    const message = event.target.matches?.('[data-on-focus]') ? messageOf(event.target, 'data-on-focus') : null;
    if (message) queueMicrotask(() => dispatchFromPerson(message));
  });
  document.addEventListener('scroll', scheduleListWindows, true);
  document.addEventListener('scrollend', () => reportListWindows(true), true);
  window.addEventListener('resize', scheduleListWindows);
  // A double click, or two taps within 320 ms, selects the part of a date under the caret.
  let lastTap = { target: null, at: 0 };
  const selectSegment = (target) => {
    const message = messageOf(target, 'data-on-segment');
    if (message) dispatchFromPerson({ ...message, valeur: target.selectionStart ?? 0 });
  };
  document.addEventListener('dblclick', (event) => {
    if (event.target.matches?.('[data-on-segment]')) return selectSegment(event.target);
    const target = event.target.closest?.('[data-on-dblclick]');
    const message = target && root.contains(target) ? messageOf(target, 'data-on-dblclick') : cellMessage(event.target, 'data-on-cell-dblclick');
    if (message) dispatchFromPerson(message);
  });
  document.addEventListener('pointerup', (event) => {
    if (event.pointerType !== 'touch' || !event.target.matches?.('[data-on-segment]')) return;
    const now = performance.now();
    if (lastTap.target === event.target && now - lastTap.at <= 320) selectSegment(event.target);
    lastTap = { target: event.target, at: now };
  });
  // "Système": the platform's own date picker, whose ISO answer goes back to the field.
  document.addEventListener('click', (event) => {
    const button = event.target.closest?.('[data-on-system-date]');
    if (!button) return;
    const message = messageOf(button, 'data-on-system-date');
    const picker = document.createElement('input');
    picker.type = 'date';
    picker.style.position = 'fixed';
    picker.style.opacity = '0';
    button.after(picker);
    picker.addEventListener('change', () => { dispatchFromPerson({ ...message, valeur: picker.value }); picker.remove(); });
    picker.addEventListener('blur', () => setTimeout(() => picker.remove(), 1000));
    try { picker.showPicker(); } catch { picker.focus(); picker.click(); }
  });
  // The browser's back button raises the same back request; a guard entry keeps the page.
  history.pushState({ kaldeo: true }, '');
  window.addEventListener('popstate', () => {
    history.pushState({ kaldeo: true }, '');
    requestBack();
  });
  // Any key or pointer press is activity for the idle lock.
  document.addEventListener('pointerdown', () => { lastPress = Date.now(); }, true);
  document.addEventListener('keydown', () => { lastPress = Date.now(); }, true);
  document.addEventListener('visibilitychange', () =>
    dispatch({ type: 'visibility', visible: document.visibilityState === 'visible', maintenant: Date.now() }));
  window.addEventListener('resize', reportViewport);
  window.addEventListener('resize', () => fitTexts());
  document.fonts?.ready.then(() => fitTexts(true));
  window.addEventListener('orientationchange', reportViewport);
  window.visualViewport?.addEventListener('resize', reportViewport);
  document.addEventListener('focusin', reportViewport);
  document.addEventListener('focusout', () => setTimeout(reportViewport, 40));
}

// Compiled while it downloads; where the page's scheme does not give the wasm media type, compiled
// from its bytes once they are all there.
async function loadApp() {
  const imports = { wasi_snapshot_preview1: wasiImports() };
  try {
    return await WebAssembly.instantiateStreaming(fetch('/assets/app.wasm'), imports);
  } catch {
    const response = await fetch('/assets/app.wasm');
    return WebAssembly.instantiate(await response.arrayBuffer(), imports);
  }
}

// 32 bytes from the platform's secure source as 64 hexadecimal characters: the seed of every salt
// and identifier the application draws, as it has no random source of its own.
function randomSeed() {
  return [...crypto.getRandomValues(new Uint8Array(32))].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function start() {
  root = document.getElementById('root');
  const { module, instance } = await loadApp();
  appModule = module;
  exports = instance.exports;
  exports._initialize();
  const current = viewport();
  lastViewport = JSON.stringify(current);
  const environment = hostEnvironment();
  apply(callApp('app_init', {
    hoteNatif: environment !== 'navigateur',
    environnement: environment,
    origine: window.location.origin,
    adresse: { chemin: window.location.pathname, invite: new URLSearchParams(window.location.search).get('invite') ?? '' },
    marqueurHoteWifi: document.querySelector('meta[name="kaldeo-wifi-host"]') !== null,
    agentUtilisateur: navigator.userAgent,
    fenetre: current,
    instant: Date.now(),
    aleatoire: randomSeed(),
    stockage: { local: storedKeys(window.localStorage), session: storedKeys(window.sessionStorage) },
  }));
  listen();
}

start().catch((error) => {
  console.error(error);
  const root = document.getElementById('root');
  root.textContent = 'Impossible de démarrer l’application : ' + (error?.message ?? error);
});
