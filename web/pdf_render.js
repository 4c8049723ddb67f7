// PDF drawing from the page: requests go to the generator's worker one after another; the worker
// is started on the first request, so that opening the application never pays for the generator.
// A worker that fails as a whole (its script did not load) fails the waiting requests and is
// started again on the next one.

let worker = null;
let nextRequest = 0;
const waiting = new Map();

function failAll(message) {
  for (const { reject } of waiting.values()) reject(new Error(message));
  waiting.clear();
  worker?.terminate();
  worker = null;
}

function pdfWorker() {
  if (worker) return worker;
  worker = new Worker('/assets/pdf/pdf_worker.js');
  worker.onmessage = ({ data }) => {
    const request = waiting.get(data.id);
    if (!request) return;
    waiting.delete(data.id);
    if (typeof data.pdf === 'string') request.resolve(data.pdf);
    else request.reject(new Error(data.erreur || 'Rendu PDF impossible.'));
  };
  worker.onerror = (event) => {
    event.preventDefault();
    failAll(event.message || 'Le générateur PDF n’a pas pu démarrer.');
  };
  return worker;
}

// The PDF of a page layout, as Base64 text.
export function renderPdf(layout) {
  return new Promise((resolve, reject) => {
    const id = ++nextRequest;
    waiting.set(id, { resolve, reject });
    try {
      pdfWorker().postMessage({ id, layout });
    } catch (error) {
      waiting.delete(id);
      reject(error);
    }
  });
}
