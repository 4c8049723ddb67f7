// Platform side of the host bridge. The environment is found anew at every call; each operation
// answers {environnement, ok, valeur, erreur} and the application turns that into its result.

import { jsonBody } from './json_body.js';
import { renderPdf } from './pdf_render.js';

export function hostEnvironment() {
  const host = window.__KALDEO_HOTE__;
  if (host && ((host.canal === 'webkit' && window.webkit?.messageHandlers?.kaldeo) || host.canal === 'http')) return 'bureau';
  const mobile = window.__KALDEO_MOBILE__;
  if (mobile?.estNatif === true && mobile.plugins?.KaldeoNative) return 'mobile';
  return 'navigateur';
}

// Whether an argument is the place {"fichierRetenu": true} of a file chosen on the page.
export const isFilePlace = (value) => value?.fichierRetenu === true;

// Arguments with the file's place filled by the text of `file`.
async function withFileText(args, file) {
  const text = await file.text();
  return Object.fromEntries(Object.entries(args).map(([key, value]) => [key, isFilePlace(value) ? text : value]));
}

// The answer's JSON text, {"ok":true,"resultat":…} or {"ok":false,"erreur":…}, left unparsed so
// that large tables go to the application without a detour through JavaScript objects. `file`, a
// file chosen on the page, fills the argument marked {"fichierRetenu": true}: over HTTP it follows
// the arguments' line as it is on disk, so the browser sends it without the page reading it.
export function invokeNativeText(commande, args, file = null) {
  const host = window.__KALDEO_HOTE__;
  if (host?.canal === 'webkit') {
    const post = (sent) => window.webkit.messageHandlers.kaldeo.postMessage({ commande, args: sent });
    return file ? withFileText(args, file).then(post) : post(args);
  }
  const post = (body) => fetch(`/commande/${encodeURIComponent(commande)}`, {
    method: 'POST',
    headers: { 'Content-Type': file ? 'application/x-kaldeo-commande-fichier' : 'application/json', 'X-Kaldeo-Secret': host.secret },
    body,
  }).then((response) => response.text());
  if (file) return post(new Blob([JSON.stringify(args), '\n', file]));
  const body = jsonBody(args);
  return body instanceof Promise ? body.then(post) : post(body);
}

export async function invokeNative(commande, args) {
  let answer;
  try {
    answer = JSON.parse(await invokeNativeText(commande, args));
  } catch {
    answer = null;
  }
  if (!answer?.ok) throw new Error(answer?.erreur ?? 'Réponse de l’hôte illisible.');
  return answer.resultat;
}

const plugin = () => window.__KALDEO_MOBILE__.plugins.KaldeoNative;
const errorText = (error) => String(error?.message ?? error);

async function attempt(environnement, work) {
  try {
    return { environnement, ok: true, valeur: await work() };
  } catch (error) {
    return { environnement, ok: false, erreur: errorText(error) };
  }
}

function download(nomFichier, mimeType, contenuBase64) {
  const binary = atob(contenuBase64.replace(/\s/g, ''));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const address = URL.createObjectURL(new Blob([bytes], { type: mimeType }));
  const link = document.createElement('a');
  link.href = address;
  link.download = nomFichier;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(address), 1500);
  return nomFichier;
}

// The print document written into an invisible frame, whose print dialog opens 180 ms later; the
// frame goes 3 s after that. Without a frame document, or when anything fails, the whole window
// is printed (the style sheet hides the interface's bars and everything marked no-print).
function printInFrame(html) {
  const printWindow = () => {
    window.print();
    return { mode: 'fenetre' };
  };
  let frame = null;
  try {
    frame = document.createElement('iframe');
    frame.setAttribute('aria-hidden', 'true');
    frame.setAttribute('data-testid', 'cadre-impression');
    Object.assign(frame.style, { position: 'fixed', right: '0', bottom: '0', width: '0', height: '0', border: '0', visibility: 'hidden' });
    document.body.appendChild(frame);
    const frameDocument = frame.contentWindow?.document ?? frame.contentDocument;
    if (!frameDocument) {
      frame.remove();
      return printWindow();
    }
    frameDocument.open();
    frameDocument.write(html);
    frameDocument.close();
    setTimeout(() => {
      // The frame takes the focus for its dialog and gives it back as soon as the dialog is done
      // with, so that keys such as Escape reach the interface again rather than the hidden frame.
      const focused = document.activeElement;
      try {
        frame.contentWindow.focus();
        frame.contentWindow.print();
      } catch {
        window.print();
      }
      window.focus();
      if (focused && focused !== document.body && focused.isConnected) focused.focus({ preventScroll: true });
      setTimeout(() => frame.remove(), 3000);
    }, 180);
    return { mode: 'cadre' };
  } catch {
    frame?.remove();
    return printWindow();
  }
}

async function printDocument(args) {
  if (hostEnvironment() === 'mobile' && typeof plugin().printPdf === 'function')
    return attempt('mobile', async () => {
      await plugin().printPdf({ filename: args.nomFichier, base64: await renderPdf(args.miseEnPage), jobName: args.titre, orientation: args.orientation });
      return { mode: 'mobile' };
    });
  return { environnement: hostEnvironment() === 'bureau' ? 'bureau' : 'navigateur', ok: true, valeur: printInFrame(args.html) };
}

// Operations with a desktop command and an optional plug-in method; without either, the
// browser case of the operation applies (decided by the application).
const lanOperations = {
  startLanServer: ['demarrer_serveur_wifi', 'startWifiServer', (a) => ({ port: a.port, snapshotJson: a.snapshotJson })],
  stopLanServer: ['arreter_serveur_wifi', 'stopWifiServer', () => ({})],
  readLanServerStatus: ['etat_serveur_wifi', 'wifiServerStatus', () => ({})],
  publishLanSnapshot: ['maj_snapshot_wifi', 'updateWifiSnapshot', (a) => ({ snapshotJson: a.snapshotJson })],
  pullLanChanges: ['tirer_mutations_wifi', 'pullWifiMutations', () => ({})],
  revokeLanSession: ['revoquer_session_wifi', 'revokeWifiSession', (a) => ({ token: a.token })],
};

export async function runBridge(operation, args) {
  const environment = hostEnvironment();
  if (operation === 'saveLocalFile') {
    if (environment === 'bureau')
      return attempt('bureau', () => invokeNative('enregistrer_fichier_local', {
        dossierApp: args.dossierApp, nomFichier: args.nomFichier, contenuBase64: args.contenuBase64, ouvrirApres: args.ouvrirApres,
      }));
    if (environment === 'mobile' && typeof plugin().saveFile === 'function')
      return attempt('mobile', () => plugin().saveFile({
        filename: args.nomFichier, mimeType: args.mimeType, base64: args.contenuBase64, folder: args.dossierApp, openAfter: args.ouvrirApres,
      }));
    return attempt('navigateur', () => download(args.nomFichier, args.mimeType, args.contenuBase64));
  }
  if (operation === 'sharePdfFile') {
    if (environment === 'mobile' && typeof plugin().shareFile === 'function')
      return attempt('mobile', async () => {
        await plugin().shareFile({
          filename: args.nomFichier, mimeType: 'application/pdf', base64: args.contenuBase64, title: args.titre, folder: args.dossierApp,
        });
        return { partage: true };
      });
    return runBridge('saveLocalFile', { ...args, mimeType: 'application/pdf', ouvrirApres: false });
  }
  if (operation === 'printDocument') return printDocument(args);
  if (operation === 'shareViaMessaging') {
    if (environment === 'bureau') {
      const outcome = await attempt('bureau', () => invokeNative('ouvrir_url_externe', { url: args.url }));
      if (outcome.ok) return outcome;
    }
    if (window.__KALDEO_MOBILE__?.plugins?.KaldeoNative?.openWhatsApp) {
      const outcome = await attempt('mobile', () => plugin().openWhatsApp({ url: args.url }));
      if (outcome.ok) return outcome;
    }
    window.open(args.url, '_blank', 'noopener,noreferrer');
    return { environnement: 'navigateur', ok: true, valeur: null };
  }
  const lan = lanOperations[operation];
  if (!lan) return { environnement: environment, ok: false, erreur: `Opération inconnue : ${operation}` };
  const [command, method, toArgs] = lan;
  if (environment === 'bureau') return attempt('bureau', () => invokeNative(command, toArgs(args)));
  if (environment === 'mobile' && typeof plugin()[method] === 'function') return attempt('mobile', () => plugin()[method](toArgs(args)));
  return { environnement: 'navigateur', ok: true, valeur: null };
}
