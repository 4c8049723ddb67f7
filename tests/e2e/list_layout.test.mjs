import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openAsOwner, useHostAndBrowser, watchErrors } from './host.mjs';

const shared = useHostAndBrowser(before, after);

const widths = [390, 800, 1024, 1280];
const modules = ['module1', 'module2', 'module3', 'module4', 'module5'];

async function pageAt(width) {
  const phone = width < 640;
  const context = await shared.browser.newContext({ viewport: { width, height: phone ? 844 : 800 }, isMobile: phone, hasTouch: phone });
  return context.newPage();
}

// Every list cell, read as a person would: its own text (badges aside), whether it overflows its
// box and the tooltip it offers.
const readCells = (page, moduleId) => page.getByTestId(`tableau-${moduleId}`).evaluate((table) =>
  [...table.querySelectorAll('tbody tr[data-key] td, tfoot td')].map((cell) => ({
    text: [...cell.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE).map((node) => node.textContent).join('').trim(),
    cut: cell.scrollWidth > cell.clientWidth,
    title: cell.getAttribute('title'),
  })));

const amount = /^-?[\d\s]+ FCFA$/;
const date = /^\d\d\/\d\d\/\d{4}$/;
const code = /^[A-Z]{3}-[A-Z0-9-]+$/;
const number = /^-?\d+$/;

test('with the examples loaded, no amount, date, code or number is cut at any width, and a cut text offers its whole value', async () => {
  const setup = await pageAt(1280);
  await openAsOwner(setup, shared.host.address);
  await setup.getByTestId('bouton-charger-exemples').click();
  await setup.getByTestId('bouton-charger-exemples').waitFor({ state: 'detached' });
  await setup.context().close();

  for (const width of widths) {
    const page = await pageAt(width);
    const errors = watchErrors(page);
    await openAsOwner(page, shared.host.address);
    for (const moduleId of modules) {
      await page.getByTestId(`acces-${moduleId}`).click();
      await page.getByTestId(`tableau-${moduleId}`).locator('tbody tr[data-key]').first().waitFor();
      const cells = await readCells(page, moduleId);
      const kinds = { amount: 0, date: 0, code: 0 };
      for (const cell of cells) {
        const kind = amount.test(cell.text) ? 'amount' : date.test(cell.text) ? 'date' : code.test(cell.text) ? 'code' : number.test(cell.text) ? 'number' : null;
        if (kind) {
          kinds[kind] = (kinds[kind] ?? 0) + 1;
          assert.equal(cell.cut, false, `${width} px, ${moduleId}: ${kind} "${cell.text}" is cut`);
        } else if (cell.cut) {
          assert.equal(cell.title, cell.text, `${width} px, ${moduleId}: "${cell.text}" is cut without its tooltip`);
        }
      }
      // Each list shows a figure: an amount, a date, or on a phone's stock list its theoretical quantity.
      assert.ok(kinds.code > 0 && kinds.amount + kinds.date + (kinds.number ?? 0) > 0, `${width} px, ${moduleId}: ${JSON.stringify(kinds)}`);
      // The first rows show without scrolling, and the row actions stay within reach.
      const firstRow = await page.getByTestId(`tableau-${moduleId}`).locator('tbody tr[data-key]').first().boundingBox();
      assert.ok(firstRow.y + firstRow.height <= page.viewportSize().height, `${width} px, ${moduleId}: first row at ${firstRow.y}`);
      const action = page.getByTestId(width < 640 ? `menu-ligne-${moduleId}` : `ouvrir-ligne-${moduleId}`).first();
      const box = await action.boundingBox();
      assert.ok(box.x + box.width <= width, `${width} px, ${moduleId}: row action off screen`);
      await page.getByTestId(width < 640 ? 'bouton-modules' : 'nav-accueil').click();
      if (width < 640) await page.getByTestId('drawer-accueil').click();
      await page.getByTestId('ecran-accueil').waitFor();
    }
    assert.deepEqual(errors, []);
    await page.context().close();
  }
});

test('a press anywhere in a header cell sorts by its column', async () => {
  const page = await pageAt(800);  // where the longer headers take two lines and "Quantité" one
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('acces-module2').click();
  const header = page.getByTestId('tableau-module2').locator('thead th').filter({ hasText: 'Quantité' });
  const box = await header.boundingBox();
  await page.mouse.click(box.x + 3, box.y + 3);  // the corner away from its text
  await header.filter({ hasText: 'Quantité [A-Z]' }).waitFor();
  assert.equal(await header.getAttribute('aria-sort'), 'ascending');
  // The bottom corner on the same side: at this width the table scrolls sideways, and its sticky
  // actions column may cover the header's far edge.
  const sorted = await header.boundingBox();
  await page.mouse.click(sorted.x + 3, sorted.y + sorted.height - 3);
  await header.filter({ hasText: 'Quantité [Z-A]' }).waitFor();
  await page.context().close();
});

test('a double click on a header chooses its column for alignment after one sort, and the column shows the alignment chosen', async () => {
  const page = await pageAt(1280);
  const errors = watchErrors(page);
  await openAsOwner(page, shared.host.address);
  await page.getByTestId('acces-module2').click();
  const header = page.getByTestId('tableau-module2').locator('th[data-col-key="nom_client"]');
  await header.dblclick();
  await page.getByTestId('align-cible-label').filter({ hasText: 'En-tête · Client / Famille / Bureau' }).waitFor();
  assert.equal(await header.getAttribute('aria-sort'), 'ascending');
  await page.getByTestId('align-h-right').click();
  const cell = page.getByTestId('tableau-module2').locator('td[data-col-key="nom_client"]').first();
  await page.getByTestId('tableau-module2').locator('td[data-col-key="nom_client"][data-align-h="right"]').first().waitFor();
  assert.equal(await cell.evaluate((td) => getComputedStyle(td).textAlign), 'right');
  assert.deepEqual(errors, []);
  await page.context().close();
});
