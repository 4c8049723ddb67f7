// Assembles the user-interface files into one folder, laid out as the host serves them:
//   index.html, favicon.svg, assets/{app.wasm, runtime.js, styles.css, polices/*}, icones/*.svg,
//   medias/logos/*.svg, and the PDF generator apart, loaded on the first PDF only:
//   assets/pdf/{pdf_worker.js, pdfmake.min.js, polices/Roboto-*.ttf}
// Usage: node web/build-site.mjs --wasm path/to/app.wasm --out path/to/site
import { build } from 'esbuild';
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  if (at < 0 || at + 1 >= args.length) throw new Error(`option ${name} manquante`);
  return resolve(args[at + 1]);
};
const wasm = option('--wasm');
const out = option('--out');

rmSync(out, { recursive: true, force: true });
for (const folder of ['assets/polices', 'assets/pdf/polices', 'icones', 'medias/logos']) mkdirSync(join(out, folder), { recursive: true });

await build({
  entryPoints: [join(root, 'web/runtime.js')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['es2020'],
  outfile: join(out, 'assets/runtime.js'),
  logLevel: 'warning',
});

cpSync(join(root, 'web/favicon.svg'), join(out, 'favicon.svg'));
cpSync(join(root, 'web/styles.css'), join(out, 'assets/styles.css'));
cpSync(wasm, join(out, 'assets/app.wasm'));

for (const weight of [400, 500, 600, 700]) {
  const file = `inter-latin-${weight}-normal.woff2`;
  cpSync(join(root, 'node_modules/@fontsource/inter/files', file), join(out, 'assets/polices', file));
}

// Icons are drawn in the interface's ink colour; the style sheet recolours them where needed. Each
// is written as a file and, as a symbol, into the page itself, where the interface draws it from:
// an icon never waits on the network, and stays drawn when the host is out of reach.
const icons = JSON.parse(readFileSync(join(root, 'web/icones.json'), 'utf8'));
const symbols = [];
for (const [name, source] of Object.entries(icons)) {
  const svg = readFileSync(join(root, 'node_modules/lucide-static/icons', `${source}.svg`), 'utf8')
    .replace(/<!--[\s\S]*?-->\s*/g, '')
    .replace('stroke="currentColor"', 'stroke="#3B4254"');
  writeFileSync(join(out, 'icones', `${name}.svg`), svg);
  const [, attributes, shapes] = svg.match(/<svg([^>]*)>([\s\S]*)<\/svg>/);
  const drawing = attributes.replace(/\s(class|xmlns|width|height)="[^"]*"/g, '').replace(/\s+/g, ' ').trim();
  symbols.push(`<symbol id="icone-${name}" ${drawing}>${shapes.replace(/\s*\n\s*/g, '')}</symbol>`);
}
const iconSet = `<svg class="jeu-icones" aria-hidden="true" width="0" height="0">${symbols.join('')}</svg>`;
writeFileSync(join(out, 'index.html'), readFileSync(join(root, 'web/index.html'), 'utf8').replace('<body>\n', `<body>\n${iconSet}\n`));

await build({
  entryPoints: [join(root, 'web/pdf/pdf_worker.js')],
  bundle: false,
  minify: true,
  target: ['es2020'],
  outfile: join(out, 'assets/pdf/pdf_worker.js'),
  logLevel: 'warning',
});
cpSync(join(root, 'node_modules/pdfmake/build/pdfmake.min.js'), join(out, 'assets/pdf/pdfmake.min.js'));
for (const face of ['Regular', 'Medium', 'Italic', 'MediumItalic']) {
  const file = `Roboto-${face}.ttf`;
  cpSync(join(root, 'node_modules/pdfmake/build/fonts/Roboto', file), join(out, 'assets/pdf/polices', file));
}

for (const logo of readdirSync(join(root, 'web/logos'))) cpSync(join(root, 'web/logos', logo), join(out, 'medias/logos', logo));
