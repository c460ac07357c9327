// The player's actions in the page, in headless Chromium: the table read from the player, actions asked
// for by name doing what their keys do, and a game controller (a stubbed navigator.getGamepads) driving
// the player as the desktop's controllers do.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { AtWait, Canvas, OpenPage, Root, ServedInBrowser } from './helpers.mjs';

const Served = ServedInBrowser();

// Runs Work in the page, then waits until the player has shown a new picture and sleeps again.
async function Then(Page, Work, ...Arguments) {
  const Before = await Page.evaluate(() => VekPage.Presents);
  const Result = await Page.evaluate(Work, ...Arguments);
  await Page.waitForFunction((Count) => VekPage.Presents > Count && VekPage.Waiting, { timeout: 20000 }, Before);
  return Result;
}

const Perform = (Id) => VekPage.Actions.Perform(Id);

// How many pixels of the upper part of the picture (above the notice bar and below the marker) differ.
function Differing(A, B) {
  let Count = 0;
  for (let Y = 30; Y < Math.min(A.Height, B.Height) - 30; Y++) {
    for (let X = 0; X < A.Width; X++) {
      const At = (Y * A.Width + X) * 4;
      if (A.Data[At] !== B.Data[At] || A.Data[At + 1] !== B.Data[At + 1] || A.Data[At + 2] !== B.Data[At + 2]) Count++;
    }
  }
  return Count;
}

describe('the player\'s actions in the page', () => {
  test('the table comes from the player, one row an action, numbered in order', async () => {
    const { Page, Errors } = await OpenPage(Served.Browser, Served.Address);
    const Rows = await Page.evaluate(() => Promise.resolve(VekPage.Actions).then((Actions) => Actions.LoadActions()));
    assert.deepEqual(Rows.map((Row) => Row.index), Rows.map((_, Index) => Index));
    const ById = Object.fromEntries(Rows.map((Row) => [Row.id, Row]));
    assert.deepEqual(ById['quick-save'], { id: 'quick-save', index: ById['quick-save'].index, label: 'Quick save',
      help: 'quick save', keys: 'F5', pad: '', gesture: '', desktop: true, page: true, kind: '' });
    assert.equal(ById['full-screen'].keys, 'F11, Alt+Enter');
    assert.equal(ById.menu.pad, 'B');
    assert.equal(ById['go-on'].pad, 'A');
    assert.equal(ById['open-game'].desktop, false);
    for (const Id of ['reload', 'history', 'skip', 'auto', 'help', 'load-screen', 'save-screen', 'screenshot', 'export-saves']) {
      assert.ok(ById[Id], Id);
    }
    assert.deepEqual(Errors, []);
    await Page.close();
  });

  test('the bar and the menu keep their order: the table\'s rows, the saves\' and the page\'s own items, the screens\' look last', async () => {
    const { Page, Errors } = await OpenPage(Served.Browser, Served.Address);
    await Page.waitForFunction('VekPage.MenuReady');
    const Ids = (Where) => Page.$$eval(Where + ' button', (Buttons) => Buttons.map((Button) => Button.id.replace(/^(bar|menu)-/, '')));
    assert.deepEqual(await Ids('#actions'), ['open-game', 'full-screen', 'screenshot', 'voice', 'copy-page', 'export-saves',
      'import-saves', 'available-offline', 'large-text', 'high-contrast']);
    const Menu = await Ids('#menu-items');
    assert.deepEqual(Menu.slice(0, 2), ['open-game', 'help']);
    assert.deepEqual(Menu.slice(Menu.indexOf('copy-page')).filter((Id) => Id !== 'translation'), ['copy-page', 'transcript',
      'export-saves', 'import-saves', 'available-offline', 'large-text', 'high-contrast']);
    assert.deepEqual(Errors, []);
  });

  test('actions asked for by name save, turn, load and open the help as their keys do', async () => {
    const { Page, Errors } = await OpenPage(Served.Browser, Served.Address);
    assert.equal(await Then(Page, Perform, 'quick-save'), true);
    const Saved = await Page.evaluate(() => {
      const Root = '/home/web_user/.local/share/vek/saves';
      return Module.FS.readdir(Root).filter((Name) => !Name.startsWith('.'))
        .some((Game) => Module.FS.readdir(Root + '/' + Game).includes('quick.vsav'));
    });
    assert.ok(Saved, 'quick.vsav written');
    const AtSave = await Canvas(Page);

    await Then(Page, Perform, 'go-on');
    const Next = await Canvas(Page);
    assert.ok(Differing(AtSave, Next) > 0, 'go-on turned the page');

    await Then(Page, Perform, 'help');
    const Help = await Canvas(Page);
    assert.ok(Differing(Next, Help) > 1000, 'the help screen shows over the picture');
    await Then(Page, Perform, 'quit');  // on a screen: back to the page
    assert.equal(Differing(Next, await Canvas(Page)), 0);

    await Then(Page, Perform, 'quick-load');
    assert.equal(Differing(AtSave, await Canvas(Page)), 0, 'the quick load shows the saved page');

    // Unknown ids and rows only the page does (without a page action for them) ask nothing of the player.
    // Opening a game is the page's own (its shelf of games).
    assert.deepEqual(await Page.evaluate(() => Promise.resolve(VekPage.Actions).then((Actions) =>
      [Actions.Perform('no-such-action'), Actions.HasPageAction('open-game')])), [false, true]);
    // A page action takes its row over.
    assert.equal(await Page.evaluate(() => Promise.resolve(VekPage.Actions).then((Actions) => {
      let Ran = 0;
      Actions.SetPageAction('import-saves', () => { Ran++; });
      return Actions.Perform('import-saves') && Ran;
    })), 1);
    assert.deepEqual(Errors, []);
    await Page.close();
  });

  test('a game controller goes on with A, opens the menu with B and leaves a screen with it, and is polled only while connected', async () => {
    const Page = await Served.Browser.newPage();
    await Page.setViewport({ width: 900, height: 700 });
    const Errors = [];
    Page.on('pageerror', (Error_) => Errors.push(Error_.message));
    // One standard pad the test presses by hand; none is connected at first.
    await Page.evaluateOnNewDocument(() => {
      const Buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
      window.TestPad = { index: 0, id: 'test pad', mapping: 'standard', connected: true, buttons: Buttons, axes: [0, 0, 0, 0] };
      window.TestPads = [];
      window.PadPolls = 0;
      navigator.getGamepads = () => { window.PadPolls++; return window.TestPads; };
      window.PressPad = (Index, Down) => { Buttons[Index].pressed = Down; Buttons[Index].value = Down ? 1 : 0; };
      window.ConnectPad = (On) => {
        window.TestPads = On ? [window.TestPad] : [];
        const Told = new Event(On ? 'gamepadconnected' : 'gamepaddisconnected');
        Told.gamepad = window.TestPad;
        window.dispatchEvent(Told);
      };
    });
    await Page.goto(Served.Address);
    await AtWait(Page);
    const Idle = await Page.evaluate(() => new Promise((Resolve) => {
      const Before = window.PadPolls;
      setTimeout(() => Resolve([VekPage.Gamepads.Polling(), window.PadPolls - Before]), 300);
    }));
    assert.deepEqual(Idle, [false, 0], 'nothing polls without a pad');

    await Page.evaluate(() => window.ConnectPad(true));
    await Page.waitForFunction(() => VekPage.Gamepads.Polling());
    const First = await Canvas(Page);
    await Then(Page, () => window.PressPad(0, true));  // A
    await Page.evaluate(() => window.PressPad(0, false));
    const Second = await Canvas(Page);
    assert.ok(Differing(First, Second) > 0, 'A went on');

    // B opens the page's menu (here the test's own), which the player then never hears of.
    await Page.evaluate(() => Promise.resolve(VekPage.Actions).then((Actions) => {
      window.MenusOpened = 0;
      Actions.SetPageAction('menu', () => { window.MenusOpened++; });
    }));
    await Page.evaluate(() => window.PressPad(1, true));
    await Page.waitForFunction(() => window.MenusOpened === 1);
    await Page.evaluate(() => window.PressPad(1, false));
    await new Promise((Resolve) => setTimeout(Resolve, 100));  // the release seen
    // On a screen of the player's, B goes back to the page.
    await Then(Page, Perform, 'help');
    assert.ok(Differing(Second, await Canvas(Page)) > 1000, 'the help shows');
    // The page's help lists the controller's buttons beside the keys while it is connected.
    const Ways = await Page.$$eval('#screen-panel dt', (List) => List.map((Way) => Way.textContent));
    for (const Way of ['F3, mouse wheel up · Y', 'D-pad']) assert.ok(Ways.includes(Way), Way + ': ' + Ways.join(' | '));
    await Then(Page, () => window.PressPad(1, true));
    await Page.evaluate(() => window.PressPad(1, false));
    assert.equal(Differing(Second, await Canvas(Page)), 0, 'B went back to the page');
    assert.equal(await Page.evaluate(() => window.MenusOpened), 1);

    await Page.evaluate(() => window.ConnectPad(false));
    await Page.waitForFunction(() => !VekPage.Gamepads.Polling());
    const Gone = await Page.evaluate(() => new Promise((Resolve) => {
      const Before = window.PadPolls;
      setTimeout(() => Resolve(window.PadPolls - Before), 300);
    }));
    assert.equal(Gone, 0, 'polling stopped with the pad gone');
    assert.deepEqual(Errors, []);
    await Page.close();
  });

  // The page asks the player's table what a key means and takes its menu's words from it: no key of the
  // table's is named in the page's code (as the browser names it: 'F11', 'KeyV', 'Control'), and none of
  // its labels, helps or key texts is written there again. The page's boxes keep Enter and Escape.
  test('the page has no key or label of its own', async () => {
    const { Page, Errors } = await OpenPage(Served.Browser, Served.Address);
    const Rows = await Page.evaluate(() => VekPage.Actions.LoadActions());
    await Page.close();
    const Table = new Map([['(held)', 'skip']]);
    for (const Row of Rows) {
      for (const Text of [Row.label, Row.help, Row.keys]) if (Text) Table.set(Text, Row.id);
      for (const Key of Row.keys.split(', ')) {
        const Name = Key.replace(/ \(held\)$/, '').split('+').at(-1);
        if (/^F[0-9]+$/.test(Name)) Table.set(Name, Row.id);
        else if (/^[A-Z]$/.test(Name)) for (const Each of ['Key' + Name, Name, Name.toLowerCase()]) Table.set(Each, Row.id);
        else if (Name === 'Ctrl') Table.set('Control', Row.id);
      }
    }
    assert.ok(Table.has('F11') && Table.has('KeyV') && Table.has('Control') && Table.has('Large text'));
    const Folder = join(Root, 'web', 'page');
    const Found = [];
    for (const File of readdirSync(Folder).filter((Name) => Name.endsWith('.js'))) {
      const Source = readFileSync(join(Folder, File), 'utf8').replace(/(^|\s)\/\/.*$/gm, '$1');  // code, not comments
      for (const Literal of Source.matchAll(/'((?:\\.|[^'\\\n])*)'|"((?:\\.|[^"\\\n])*)"/g)) {
        const Text = (Literal[1] ?? Literal[2]).replace(/\\(.)/g, '$1');
        if (Table.has(Text)) Found.push(`${File}: '${Text}' (${Table.get(Text)})`);
      }
    }
    assert.deepEqual(Found, []);
    assert.deepEqual(Errors, []);
  });

  // Every way in reaches the player's action through its one table: the key, the wheel and a swipe down
  // (the wheel's turn), a controller's button and the menu's item each open the history; Escape closes it.
  test('a key, the wheel, a swipe, a controller button and a menu item open the history alike', async () => {
    const Page = await Served.Browser.newPage();
    await Page.setViewport({ width: 900, height: 700, hasTouch: true });
    const Errors = [];
    Page.on('pageerror', (Error_) => Errors.push(Error_.message));
    await Page.evaluateOnNewDocument(() => {
      const Buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
      const Pad = { index: 0, id: 'test pad', mapping: 'standard', connected: true, buttons: Buttons, axes: [0, 0, 0, 0] };
      navigator.getGamepads = () => [Pad];
      window.PressPad = (Index, Down) => { Buttons[Index].pressed = Down; Buttons[Index].value = Down ? 1 : 0; };
    });
    await Page.goto(Served.Address);
    await AtWait(Page);
    const Box = await (await Page.$('#screen')).boundingBox();
    const [X, Y] = [Box.x + Box.width / 2, Box.y + Box.height / 4];
    const Ways = {
      'the key': () => Page.keyboard.press('F3'),
      'the wheel': async () => { await Page.mouse.move(X, Y); await Page.mouse.wheel({ deltaY: -100 }); },
      'a swipe down': async () => {
        await Page.touchscreen.touchStart(X, Y);
        for (let Step = 1; Step <= 8; Step++) await Page.touchscreen.touchMove(X, Y + Step * 10);
        await Page.touchscreen.touchEnd();
      },
      'the controller\'s Y': async () => {
        await Page.evaluate(() => window.PressPad(3, true));
        await Page.waitForFunction(() => document.getElementById('player-screen').textContent !== '');
        await Page.evaluate(() => window.PressPad(3, false));
      },
      'the menu\'s item': () => Page.evaluate(Perform, 'history'),
    };
    const Shown = () => Page.$eval('#player-screen', (Region) => Region.textContent);
    for (const [Way, Ask] of Object.entries(Ways)) {
      await Page.focus('#screen');
      await Ask();
      await Page.waitForFunction(() => document.getElementById('player-screen').textContent !== '', { timeout: 10000 })
        .catch(() => assert.fail(Way + ' opened nothing'));
      assert.match(await Shown(), /^History\n/, Way);
      await Page.focus('#screen');
      await Page.keyboard.press('Escape');
      await Page.waitForFunction(() => document.getElementById('player-screen').textContent === '');
    }
    // The controller's B asks the player for the menu, which is the page's.
    await Page.evaluate(() => window.PressPad(1, true));
    await Page.waitForFunction(() => !document.getElementById('menu').hidden, { timeout: 10000 });
    await Page.evaluate(() => window.PressPad(1, false));
    assert.deepEqual(Errors, []);
    await Page.close();
  });

  // With text of the page selected, Ctrl+C is the browser's copy of it: no page of the story turns.
  test('Ctrl+C with text selected copies it and leaves the story where it was', async () => {
    const { Page, Errors } = await OpenPage(Served.Browser, Served.Address);
    const Shown = () => Page.evaluate(() => VekPage.Reading.Current.Number);
    const Before = await Shown();
    await Page.evaluate(() => {
      const Range = document.createRange();
      Range.selectNodeContents(document.getElementById('status'));
      document.getElementById('screen').focus();
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(Range);
    });
    await Page.keyboard.down('Control');
    await Page.keyboard.press('KeyC');
    await Page.keyboard.up('Control');
    // A key after it: once the history it opens shows, the player has had the chord too.
    await Page.keyboard.press('F3');
    await Page.waitForFunction(() => document.getElementById('player-screen').textContent !== '');
    assert.equal(await Shown(), Before);
    assert.deepEqual(Errors, []);
    await Page.close();
  });
});
