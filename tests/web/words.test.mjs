// The page's own words in the reader's language: Korean when navigator.language asks for ko, English
// otherwise; the player's screens drawn by the player follow the same choice.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { AtWait, Canvas, ServedInBrowser } from './helpers.mjs';

const Served = ServedInBrowser();

// Opens the page as a browser set to Language would (undefined: the browser's own), at the demo's first wait.
async function OpenIn(Language) {
  const Page = await Served.Browser.newPage();
  await Page.setViewport({ width: 900, height: 700 });
  const Errors = [];
  Page.on('pageerror', (Error_) => Errors.push(Error_.message));
  if (Language) {
    await Page.evaluateOnNewDocument((Tag) => {
      Object.defineProperty(Navigator.prototype, 'language', { get: () => Tag });
      Object.defineProperty(Navigator.prototype, 'languages', { get: () => [Tag] });
    }, Language);
  }
  await Page.goto(Served.Address);
  await AtWait(Page);
  await Page.waitForFunction('VekPage.MenuReady');
  return { Page, Errors };
}

// What the reader reads of the page's own controls.
function Words(Page) {
  return Page.evaluate(() => ({
    Lang: document.documentElement.lang,
    Player: VekPage.language,
    Bar: Array.from(document.querySelectorAll('#actions button')).map((Button) => [Button.id, Button.textContent, Button.title]),
    Menu: document.getElementById('menu-button').title,
    Items: Array.from(document.querySelectorAll('#menu-items button')).map((Button) => [Button.id, Button.textContent, Button.title]),
    MenuLabel: document.getElementById('menu-button').getAttribute('aria-label'),
    Ok: document.getElementById('fault-ok').textContent,
    Again: document.getElementById('again').textContent,
    Drop: document.querySelector('#drop p').textContent,
  }));
}

describe('the page\'s words', () => {
  const Cases = [
    { Language: 'ko-KR', Lang: 'ko', Player: 'ko', Full: ['전체 화면', '전체 화면 (F11, Alt+Enter)'], Menu: '메뉴', Ok: '확인', Again: '다시 하기' },
    { Language: 'ko', Lang: 'ko', Player: 'ko', Full: ['전체 화면', '전체 화면 (F11, Alt+Enter)'], Menu: '메뉴', Ok: '확인', Again: '다시 하기' },
    { Language: 'en-US', Lang: 'en', Player: '', Full: ['Full screen', 'Full screen (F11, Alt+Enter)'], Menu: 'Menu', Ok: 'OK', Again: 'Play again' },
    { Language: 'de-DE', Lang: 'en', Player: '', Full: ['Full screen', 'Full screen (F11, Alt+Enter)'], Menu: 'Menu', Ok: 'OK', Again: 'Play again' },
  ];
  for (const Case of Cases) {
    test('navigator.language ' + Case.Language + ': buttons, menu and boxes in ' + (Case.Player || 'English'), async () => {
      const { Page, Errors } = await OpenIn(Case.Language);
      const Seen = await Words(Page);
      assert.equal(Seen.Lang, Case.Lang);
      assert.equal(Seen.Player, Case.Player);
      const Full = Seen.Bar.find(([Id]) => Id === 'bar-full-screen');
      assert.deepEqual(Full.slice(1), Case.Full);
      assert.equal(Seen.Menu, Case.Menu);
      assert.equal(Seen.Ok, Case.Ok);
      assert.equal(Seen.Again, Case.Again);
      // Nothing of the other language is left on the page's controls.
      const AllText = JSON.stringify(Seen);
      if (Case.Player === 'ko') assert.doesNotMatch(AllText, /Open|Screenshot|Drop a game|held|mouse wheel/);
      else assert.doesNotMatch(AllText, /[가-힣]/);
      assert.deepEqual(Errors, []);
      await Page.close();
    });
  }
});

// Waits until the canvas differs from Before; the canvas then.
async function Changed(Page, Before) {
  for (let Try = 0; Try < 50; Try++) {
    const Now = await Canvas(Page);
    if (Buffer.compare(Buffer.from(Now.Data), Buffer.from(Before.Data)) !== 0) return Now;
    await new Promise((Resolve) => setTimeout(Resolve, 100));
  }
  throw new Error('the canvas did not change');
}

const Same = (A, B) => Buffer.compare(Buffer.from(A.Data), Buffer.from(B.Data)) === 0;

describe('the player\'s screens in the page', () => {
  test('F1 shows the help in Korean for ko-KR and in English otherwise, over the same picture', async () => {
    const Shown = {};
    for (const Language of ['ko-KR', 'en-US']) {
      const { Page, Errors } = await OpenIn(Language);
      const Before = await Canvas(Page);
      await Page.keyboard.press('F1');
      const Help = await Changed(Page, Before);
      await Page.screenshot({ path: '/tmp/vek-words-f1-' + Language + '.png' });
      Shown[Language] = { Before, Help };
      assert.deepEqual(Errors, []);
      await Page.close();
    }
    assert.ok(Same(Shown['ko-KR'].Before, Shown['en-US'].Before), 'the game\'s picture is the same in both');
    assert.ok(!Same(Shown['ko-KR'].Help, Shown['en-US'].Help), 'the help screen\'s words differ');
  });

  test('larger text and high contrast from the page\'s actions: the screens and the page\'s own boxes take them, remembered', async () => {
    const { Page, Errors } = await OpenIn('ko-KR');
    await Page.keyboard.press('F1');
    const Usual = await Changed(Page, await Canvas(Page));
    const Ask = (Id) => Page.evaluate(async (Which) => VekPage.Actions.Perform(Which), Id);
    // The bar's button (also in the menu) asks for it as the action does.
    await Page.click('#bar-large-text');
    const Large = await Changed(Page, Usual);
    assert.equal(await Ask('high-contrast'), true);
    await Changed(Page, Large);
    await Page.screenshot({ path: '/tmp/vek-words-f1-large-contrast.png' });
    const Classes = () => Page.evaluate(() => Array.from(document.documentElement.classList).sort());
    assert.deepEqual(await Classes(), ['high-contrast', 'large-text']);
    const Pressed = () => Page.evaluate(() => ['large-text', 'high-contrast'].map((Id) =>
      [document.getElementById('bar-' + Id).getAttribute('aria-pressed'), document.getElementById('bar-' + Id).textContent]));
    assert.deepEqual(await Pressed(), [['true', '큰 글씨'], ['true', '고대비']]);
    // Kept in the browser's storage with the saves: a reload starts in the same look.
    await new Promise((Resolve) => setTimeout(Resolve, 500));
    await Page.reload();
    await AtWait(Page);
    assert.deepEqual(await Classes(), ['high-contrast', 'large-text']);
    // Back to the usual look for the tests after this one.
    await Ask('large-text');
    await Ask('high-contrast');
    await new Promise((Resolve) => setTimeout(Resolve, 500));
    assert.deepEqual(await Classes(), []);
    assert.deepEqual(Errors, []);
    await Page.close();
  });
});
