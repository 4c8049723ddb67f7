// A command's arguments as an HTTP request body. Small arguments go as JSON text. A long text
// member (a large export's content in base64) is escaped slice by slice into the parts of a Blob,
// with a pause between slices: the page keeps drawing and answering while tens of megabytes are
// prepared, and the browser then sends the Blob without holding the page, which a body given as
// one string does for as long as the upload lasts.

const longText = 1 << 20;
const slice = 1 << 22;

const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

// The JSON escaping of `text` without its quotes, in parts cut between whole characters.
async function escapedParts(text) {
  const parts = [];
  for (let start = 0; start < text.length;) {
    let end = Math.min(start + slice, text.length);
    // A surrogate pair stays whole: its two halves escape together or not at all.
    const before = text.charCodeAt(end - 1);
    if (end < text.length && before >= 0xd800 && before <= 0xdbff) end++;
    parts.push(JSON.stringify(text.slice(start, end)).slice(1, -1));
    start = end;
    await pause();
  }
  return parts;
}

// Short arguments are answered at once, as text, so that a command goes out within the task that
// issued it, before the page is drawn again; long ones as a promise of the Blob.
export function jsonBody(args) {
  const entries = Object.entries(args ?? {});
  if (!entries.some(([, value]) => typeof value === 'string' && value.length >= longText)) return JSON.stringify(args ?? {});
  return longJsonBody(entries);
}

async function longJsonBody(entries) {
  const parts = ['{'];
  for (const [index, [key, value]] of entries.entries()) {
    if (index > 0) parts.push(',');
    parts.push(`${JSON.stringify(key)}:`);
    if (typeof value === 'string' && value.length >= longText) parts.push('"', ...(await escapedParts(value)), '"');
    else parts.push(JSON.stringify(value) ?? 'null');
  }
  parts.push('}');
  return new Blob(parts, { type: 'application/json' });
}
