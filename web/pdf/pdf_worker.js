// The PDF generator's worker: draws a page layout into a PDF and answers its Base64 text, so that
// the interface keeps answering while a long register is set. The generator and its four Roboto
// files are fetched on the first request only and kept for the rest of the run.
//
// The layout is the generator's document definition, except where it needs functions, which it
// describes as data: a footer {kaldeoPied: {format, margin, fontSize, color}} and a table grid
// {kaldeoGrille: {bord, interieur, couleurBord, couleurInterieure, espacementH, espacementV}}.
// Images must be data URLs; one that cannot be decoded is left out rather than failing the file.

importScripts('pdfmake.min.js');

const fontFiles = {
  normal: 'Roboto-Regular.ttf',
  bold: 'Roboto-Medium.ttf',
  italics: 'Roboto-Italic.ttf',
  bolditalics: 'Roboto-MediumItalic.ttf',
};

let generator = null;

async function fetchFont(file) {
  const response = await fetch(`polices/${file}`);
  if (!response.ok) throw new Error(`Police ${file} introuvable (${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

// A missing style falls back to the regular face; without the regular face nothing can be set.
async function loadGenerator() {
  const entries = await Promise.all(Object.entries(fontFiles).map(async ([style, file]) => {
    try {
      return [style, file, await fetchFont(file)];
    } catch (error) {
      if (style === 'normal') throw error;
      return [style, fontFiles.normal, null];
    }
  }));
  const vfs = {};
  const family = {};
  for (const [style, file, bytes] of entries) {
    family[style] = file;
    if (bytes) vfs[file] = { data: bytes };
  }
  pdfMake.addVirtualFileSystem(vfs);
  pdfMake.fonts = { Roboto: family };
  // Nothing in a layout may make the generator fetch an address.
  pdfMake.setUrlAccessPolicy(() => false);
  return pdfMake;
}

function footer(description) {
  const { format, margin, fontSize, color } = description;
  return (page, pages) => ({
    margin,
    columns: [
      { width: '*', text: '' },
      { width: '*', text: `${format} · Page ${page} sur ${pages}`, alignment: 'right', fontSize, color },
    ],
  });
}

function grid(description) {
  const { bord, interieur, couleurBord, couleurInterieure, espacementH, espacementV } = description;
  const rows = (node) => node.table.body.length;
  const columns = (node) => node.table.widths?.length ?? node.table.body[0]?.length ?? 0;
  return {
    hLineWidth: (i, node) => (i === 0 || i === 1 || i === rows(node) ? bord : interieur),
    vLineWidth: (i, node) => (i === 0 || i === columns(node) ? bord : interieur),
    hLineColor: (i, node) => (i === 0 || i === rows(node) ? couleurBord : couleurInterieure),
    vLineColor: (i, node) => (i === 0 || i === columns(node) ? couleurBord : couleurInterieure),
    paddingLeft: () => espacementH,
    paddingRight: () => espacementH,
    paddingTop: () => espacementV,
    paddingBottom: () => espacementV,
  };
}

async function blobToDataUrl(blob) {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return `data:${blob.type};base64,${btoa(binary)}`;
}

// The generator reads PNG and JPEG: another decodable image is redrawn as PNG; an image that does
// not decode, or that is not a data URL, gives null.
async function usableImage(source) {
  if (typeof source !== 'string' || !source.startsWith('data:image/')) return null;
  try {
    const blob = await (await fetch(source)).blob();
    const bitmap = await createImageBitmap(blob);
    if (/^image\/(png|jpeg)$/.test(blob.type)) {
      bitmap.close();
      return source;
    }
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    canvas.getContext('2d').drawImage(bitmap, 0, 0);
    bitmap.close();
    return blobToDataUrl(await canvas.convertToBlob({ type: 'image/png' }));
  } catch {
    return null;
  }
}

function collectImages(node, found) {
  if (Array.isArray(node)) for (const child of node) collectImages(child, found);
  else if (node && typeof node === 'object') {
    if ('image' in node) found.add(node.image);
    for (const value of Object.values(node)) collectImages(value, found);
  }
}

// The layout with its described functions made real and its images checked.
function prepared(node, images) {
  if (Array.isArray(node)) return node.map((child) => prepared(child, images));
  if (!node || typeof node !== 'object') return node;
  if ('image' in node) {
    const image = images.get(node.image);
    if (!image) return { text: '' };
    return { ...node, image };
  }
  const out = {};
  for (const [key, value] of Object.entries(node)) {
    if (key === 'footer' && value?.kaldeoPied) out.footer = footer(value.kaldeoPied);
    else if (key === 'layout' && value?.kaldeoGrille) out.layout = grid(value.kaldeoGrille);
    else out[key] = prepared(value, images);
  }
  return out;
}

async function render(layout) {
  generator ??= loadGenerator().catch((error) => {
    generator = null;
    throw error;
  });
  const ready = await generator;
  const sources = new Set();
  collectImages(layout, sources);
  const images = new Map();
  await Promise.all([...sources].map(async (source) => images.set(source, await usableImage(source))));
  return ready.createPdf(prepared(layout, images)).getBase64();
}

self.onmessage = async ({ data }) => {
  try {
    self.postMessage({ id: data.id, pdf: await render(data.layout) });
  } catch (error) {
    self.postMessage({ id: data.id, erreur: String(error?.message ?? error) });
  }
};
