// The player's actions in the page, in headless Chromium: the table read from the player, actions asked
// for by name doing what their keys do, and a game controller (a stubbed navigator.getGamepads) driving
// the player as the desktop's controllers do.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { AtWait, Canvas, OpenPage, ServedInBrowser } from './helpers.mjs';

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
});
