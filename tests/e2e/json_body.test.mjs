import { test } from 'node:test';
import assert from 'node:assert/strict';
import { jsonBody } from '../../web/json_body.js';

// A long text goes out in escaped slices; read back, the body is exactly the arguments, whatever
// falls on a slice's edge.
test('a command body with a long text reads back as the same arguments', async () => {
  const slice = 1 << 22;
  const edge = (tail) => 'a'.repeat(slice - 1) + tail;
  const cases = [
    { phrase: 'Rentrée 2026 !', utilisateur: 'Admin' },
    { contenu: '{\n  "donnees": [\n    12,\n    255\n  ]\n}\n'.repeat(60000), phrase: 'é"\\', utilisateur: 'Admin' },
    { contenu: edge('😀 fin'), n: 3, liste: [1, 'deux'] },
    { debut: 1, contenu: edge('"\\\n\u0001\u2028') + 'x'.repeat(slice + 5) },
    { contenu: edge('\ud800') + 'seul' },
  ];
  for (const args of cases) {
    const body = await jsonBody(args);
    const text = typeof body === 'string' ? body : await body.text();
    assert.deepEqual(JSON.parse(text), args);
    assert.equal(typeof body === 'string', JSON.stringify(args).length < 1 << 20);
  }
});
