// The page on a phone, by touch alone: the menu by its button, a long press and a two-finger tap, every item
// in reach with the banner up, its switches showing their state; saves and loads, the slot screens and the
// history by tap and swipe; a game kept on the shelf after a reload and with no network; the word about
// storage that may not last, and the page's words beside the game's title.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

import { AtWait, Canvas, MakeZip, Script, Serve, ServedInBrowser, SolidBmp } from './helpers.mjs';

const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Landscape = { ...Phone, width: 844, height: 390, isLandscape: true };
const Shots = process.env.VEK_SHOTS;  // a folder to keep the screenshots in, when set
const Sleep = (Milliseconds) => new Promise((Resolve) => setTimeout(Resolve, Milliseconds));
const Work = mkdtempSync(join(tmpdir(), 'vek-phone-'));

// A game of three pages, each a sky of its own colour with a word; it ends after the third.
const Colours = { Blue: [40, 90, 200], Red: [200, 50, 40], Green: [40, 160, 70] };
const ThreePages = MakeZip([
  { Name: 'three/Main.Vek', Data: Script(['init display()', 'open display(640, 480)',
    ...['Blue', 'Red', 'Green'].flatMap((Name) => ['load back ground("' + Name + '")', 'print(20, 20, "' + Name + '")', 'press any key()']),
    'halt program()']) },
  ...Object.entries(Colours).map(([Name, Colour]) => ({ Name: 'three/' + Name + '.Bmp', Data: SolidBmp(640, 480, Colour), Deflate: true })),
]);
const ZipFile = join(Work, 'Three pages.zip');
writeFileSync(ZipFile, ThreePages);

const Served = ServedInBrowser();
after(() => rmSync(Work, { recursive: true, force: true }));

// A phone of its own: a fresh profile (storage, service worker), the page open at the first wait; the word
// about storage dismissed unless Keep.
async function OpenPhone(Viewport = Phone, Address = Served.Address, Keep = false) {
  const Context = await Served.Browser.createIncognitoBrowserContext();
  const Page = await Context.newPage();
  const Errors = [];
  Page.on('pageerror', (Error_) => Errors.push(Error_.message));
  await Page.setViewport(Viewport);
  await Page.goto(Address);
  const Told = await Ready(Page, Keep);
  return { Context, Page, Errors, Told };
}

async function Ready(Page, Keep = false) {
  await AtWait(Page);
  await Page.waitForFunction('VekPage.MenuReady');
  // The word about storage, when it shows (some seconds after the first page), takes room under the stage:
  // it goes first, as a reader would send it, unless the test is of it.
  await Page.waitForFunction('VekPage.Offline');
  await Page.evaluate(() => VekPage.Asked);
  const Told = await Page.$eval('#storage-note', (Note) => !Note.hidden);
  if (Told && !Keep) await Page.tap('#storage-note-ok');
  return Told;
}

const Picture = (Page) => Page.$eval('#screen', (Screen) => {
  const Box = Screen.getBoundingClientRect();
  return { X: Box.left, Y: Box.top, Width: Box.width, Height: Box.height };
});
// A point of the picture, given in its own pixels (640 x 480).
async function At(Page, X, Y) {
  const Box = await Picture(Page);
  return [Box.X + X * Box.Width / 640, Box.Y + Y * Box.Height / 480];
}

const Touch = {
  Tap: (Page, [X, Y]) => Page.touchscreen.tap(X, Y),
  async LongPress(Page, [X, Y]) {
    await Page.touchscreen.touchStart(X, Y);
    await Sleep(800);
    await Page.touchscreen.touchEnd();
  },
  async TwoFingers(Page, [X, Y]) {
    const Session = await Page.target().createCDPSession();
    const Points = [{ x: X, y: Y, id: 1 }, { x: X + 60, y: Y, id: 2 }];
    await Session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: Points });
    await Sleep(80);
    await Session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await Session.detach();
  },
  async Swipe(Page, [X, Y], Down) {
    await Page.touchscreen.touchStart(X, Y);
    for (let Step = 1; Step <= 8; Step++) {
      await Page.touchscreen.touchMove(X, Y + Down * Step / 8);
      await Sleep(16);
    }
    await Page.touchscreen.touchEnd();
  },
};

const MenuShown = (Page) => Page.$eval('#menu', (Menu) => !Menu.hidden && Menu.getBoundingClientRect().height > 0);

// Opens the menu by tap and taps the item of the player's action Id.
async function Do(Page, Id) {
  const Opener = (await Page.$eval('#menu-button', (Button) => Button.offsetWidth > 0)) ? '#menu-button' : '#menu-corner';
  await Page.tap(Opener);
  await Page.waitForFunction(() => !document.getElementById('menu').hidden);
  await Page.tap('#menu-' + Id);
}

// The picture's pixels once it has settled after what Give does.
async function After(Page, Give) {
  const Before = await Page.evaluate(() => VekPage.Presents);
  await Give();
  await Page.waitForFunction((Count) => VekPage.Presents > Count && VekPage.Waiting, {}, Before);
  await Sleep(150);
  return Canvas(Page);
}

// How many pixels differ, outside the notice bar at the foot of the picture (where "Saved" and "Loaded"
// stand), and the picture's colour at its middle.
function Differ(A, B) {
  let Count = 0;
  for (let Y = 0; Y < Math.min(A.Height, B.Height) - 30; Y++) {
    for (let X = 0; X < A.Width; X++) {
      const I = (Y * A.Width + X) * 4;
      if (A.Data[I] !== B.Data[I] || A.Data[I + 1] !== B.Data[I + 1] || A.Data[I + 2] !== B.Data[I + 2]) Count++;
    }
  }
  return Count;
}
const Middle = (Shown) => Array.from(Shown.Data.subarray((240 * Shown.Width + 320) * 4, (240 * Shown.Width + 320) * 4 + 3));

// The player's screens stand in the page's panel: a tap on a slot's card, and a tap beside the panel (at the
// stage's corner, which the panel leaves free).
const PanelShown = (Page) => Page.$eval('#screens', (Backdrop) => !Backdrop.hidden);
async function TapSlot(Page, Slot) {
  await Page.waitForSelector('#screen-panel .screen-slot[data-slot="' + Slot + '"]');
  await Page.tap('#screen-panel .screen-slot[data-slot="' + Slot + '"]');
}
async function TapBeside(Page) {
  const Box = await Page.$eval('#stage', (Stage) => { const Each = Stage.getBoundingClientRect(); return [Each.left, Each.top]; });
  await Touch.Tap(Page, [Box[0] + 3, Box[1] + 3]);
}

// Opens the three-page game from the file picker, as the shelf's "Open a .zip…" does.
async function OpenThree(Page) {
  await Page.evaluate(() => { VekPage.FirstPictureAt = 0; VekPage.State = 'switching'; });
  const [Chooser] = await Promise.all([Page.waitForFileChooser(), Do(Page, 'open-game')
    .then(() => Page.waitForSelector('#shelf:not([hidden])')).then(() => Page.tap('#shelf-zip'))]);
  await Chooser.accept([ZipFile]);
  await AtWait(Page);
}

describe('the menu by touch', () => {
  test('opens by its button, a long press and a two-finger tap, in portrait and in landscape; none turns a page', async () => {
    const { Context, Page, Errors } = await OpenPhone();
    try {
      for (const [Name, Viewport] of [['portrait', Phone], ['landscape', Landscape]]) {
        await Page.setViewport(Viewport);
        await Sleep(300);
        const Opener = Name === 'portrait' ? '#menu-button' : '#menu-corner';
        const Ways = [
          ['the button', () => Page.tap(Opener)],
          ['a long press', async () => Touch.LongPress(Page, await At(Page, 320, 240))],
          ['a two-finger tap', async () => Touch.TwoFingers(Page, await At(Page, 250, 240))],
        ];
        for (const [Way, Give] of Ways) {
          const Before = await Page.evaluate(() => VekPage.Presents);
          await Give();
          await Sleep(300);
          assert.equal(await MenuShown(Page), true, Name + ': ' + Way + ' opens the menu');
          if (Shots && Way === 'a long press') await Page.screenshot({ path: join(Shots, 'phone-menu-' + Name + '.png') });
          // A tap beside the menu (which stands at the right) closes it and reaches no game.
          const Box = await Picture(Page);
          await Touch.Tap(Page, [Math.max(8, Box.X + 8), Box.Y + Box.Height - 8]);
          await Sleep(300);
          assert.equal(await MenuShown(Page), false, Name + ': closed after ' + Way);
          assert.equal(await Page.evaluate(() => VekPage.Presents), Before, Name + ': ' + Way + ' turned no page');
        }
      }
      // The menu holds the player's actions, each a labelled button.
      const Items = await Page.$$eval('#menu-items button', (Buttons) => Buttons.map((Button) => Button.id.replace(/^menu-/, '')));
      for (const Id of ['open-game', 'quick-save', 'quick-load', 'save-screen', 'load-screen', 'history', 'auto', 'skip',
        'full-screen', 'screenshot', 'help'])
        assert.ok(Items.includes(Id), Id + ' is in the menu: ' + Items.join(' '));
      assert.deepEqual(await Page.$$eval('#menu-items button', (Buttons) => Buttons.filter((B) => !B.textContent.trim()).length), 0);
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });
});

// Each menu item whose centre is not the item itself there (something lies over it), with what is.
const Covered = (Page) => Page.$$eval('#menu-items button', (Buttons) => Buttons.map((Button) => {
  const Box = Button.getBoundingClientRect();
  const There = document.elementFromPoint(Box.left + Box.width / 2, Box.top + Box.height / 2);
  return There === Button ? '' : Button.id + ' under ' + (There ? There.id || There.tagName : 'nothing');
}).filter(Boolean));
// A menu item's state: [its role, aria-checked, the mark after its label].
const Switch = (Page, Id) => Page.$eval('#menu-' + Id, (Button) =>
  [Button.getAttribute('role'), Button.getAttribute('aria-checked'), getComputedStyle(Button, '::after').content]);
const Checked = (Page, Id, On) => Page.waitForFunction((Of, Value) =>
  document.getElementById('menu-' + Of).getAttribute('aria-checked') === String(Value), { timeout: 5000 }, Id, On);

describe('the page\'s words never cover its controls', () => {
  test('with the banner up every menu item is in reach, in portrait and landscape; High contrast works by tap; the stage stays the game\'s', async () => {
    const { Context, Page, Errors, Told } = await OpenPhone(Phone, Served.Address, true);
    try {
      assert.equal(Told, true, 'a fresh profile is told of its storage');
      for (const [Name, Viewport] of [['portrait', Phone], ['landscape', Landscape]]) {
        await Page.setViewport(Viewport);
        await Page.tap(Name === 'portrait' ? '#menu-button' : '#menu-corner');
        await Page.waitForFunction(() => !document.getElementById('menu').hidden);
        if (Shots) await Page.screenshot({ path: join(Shots, 'phone-menu-banner-' + Name + '.png') });
        assert.deepEqual(await Covered(Page), [], Name + ': each item is itself at its centre');
        // The banner lies under the stage, beside nothing of it.
        const [Stage, Banner] = await Page.$$eval('#stage, #storage-note', (Both) => Both.map((Each) => {
          const Box = Each.getBoundingClientRect();
          return { Top: Box.top, Bottom: Box.bottom, Shown: Box.height > 0 };
        }));
        assert.ok(Banner.Shown && Banner.Top >= Stage.Bottom - 0.5, Name + ': banner ' + JSON.stringify(Banner) + ', stage ' + JSON.stringify(Stage));
        await Page.keyboard.press('Escape');
        await Page.waitForFunction(() => document.getElementById('menu').hidden);
      }
      await Page.setViewport(Phone);
      // The foot of the stage, under the picture, is the stage's: a tap there is a tap beside the picture.
      const Foot = await Page.$eval('#stage', (Stage) => {
        const Box = Stage.getBoundingClientRect();
        const There = document.elementFromPoint(Box.left + Box.width / 2, Box.bottom - 10);
        return There && There.id;
      });
      assert.equal(Foot, 'stage');
      assert.deepEqual(await Switch(Page, 'high-contrast'), ['menuitemcheckbox', 'false', 'none']);
      await Do(Page, 'high-contrast');
      await Checked(Page, 'high-contrast', true);
      assert.equal(await Page.evaluate(() => document.documentElement.classList.contains('high-contrast')), true);
      assert.deepEqual(await Switch(Page, 'high-contrast'), ['menuitemcheckbox', 'true', '" ✓"']);
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });

  test('Auto and Skip unread show whether each is on, however switched; a message leaves the bar its title; the saves file is named as the game', async () => {
    const { Context, Page, Errors } = await OpenPhone();
    try {
      await OpenThree(Page);
      for (const [Id, Key] of [['auto', 'F2'], ['skip-unread', 'F4']]) {
        assert.deepEqual(await Switch(Page, Id), ['menuitemcheckbox', 'false', 'none'], Id);
        await Do(Page, Id);
        await Checked(Page, Id, true);
        assert.deepEqual(await Switch(Page, Id), ['menuitemcheckbox', 'true', '" ✓"'], Id + ' by the menu');
        await Page.keyboard.press(Key);
        await Checked(Page, Id, false);
      }
      // Auto-advance ends at the game's next input (a tap on the picture), and the menu says so.
      await Do(Page, 'auto');
      await Checked(Page, 'auto', true);
      await Touch.Tap(Page, await At(Page, 320, 240));
      await Checked(Page, 'auto', false);

      // A message of some length: what the export holds.
      await Do(Page, 'quick-save');
      await Page.waitForFunction(() => /quick/.test(document.getElementById('player-notice').textContent));
      await Page.evaluate(() => {
        window.Downloads = [];
        HTMLAnchorElement.prototype.click = function Caught() { window.Downloads.push(this.download); };
      });
      await Do(Page, 'export-saves');
      await Page.waitForFunction(() => !document.getElementById('storage-note').hidden);
      assert.deepEqual(await Page.evaluate(() => window.Downloads), ['Three pages.vsaves']);
      if (Shots) await Page.screenshot({ path: join(Shots, 'phone-message.png') });
      const [Status, Said, Whole] = await Page.evaluate(() => {
        const Text = document.getElementById('storage-note-text');
        return [document.getElementById('status').textContent, Text.textContent, Text.scrollWidth <= Text.clientWidth];
      });
      assert.equal(Status, 'Three pages', 'the bar keeps the title');
      assert.equal(Said, 'Exported the quick slot and the pages read.');
      assert.equal(Whole, true, 'the message is shown whole');
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });
});

describe('saves, loads and the player\'s screens by touch', () => {
  test('quick save by touch, reload, the game again from the shelf, quick load by touch: the same page', async () => {
    const { Context, Page, Errors } = await OpenPhone();
    try {
      await OpenThree(Page);
      const Second = await After(Page, async () => Touch.Tap(Page, await At(Page, 320, 240)));
      assert.deepEqual(Middle(Second), Colours.Red);
      await Do(Page, 'quick-save');
      // The save is in the browser's storage once the player wrote it there.
      await Page.waitForFunction(() => new Promise((Resolve) => {
        const Opening = indexedDB.open('/home/web_user/.local/share');
        Opening.onerror = () => Resolve(false);
        Opening.onsuccess = () => {
          const Db = Opening.result;
          try {
            const Keys = Db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
            Keys.onsuccess = () => { Db.close(); Resolve(Keys.result.some((Key) => String(Key).endsWith('/quick.vsav'))); };
          } catch { Db.close(); Resolve(false); }
        };
      }), { polling: 200, timeout: 10000 });

      await Page.reload();
      await Ready(Page);
      await Do(Page, 'open-game');
      await Page.waitForSelector('#shelf:not([hidden])');
      const Titles = await Page.$$eval('#shelf-list .shelf-play strong', (List) => List.map((Each) => Each.textContent));
      assert.ok(Titles.includes('Three pages'), Titles.join(', '));
      await Page.evaluate(() => { VekPage.FirstPictureAt = 0; VekPage.State = 'switching'; });
      await Page.tap('#shelf-list li:nth-child(2) .shelf-play');
      await AtWait(Page);
      assert.deepEqual(Middle(await Canvas(Page)), Colours.Blue);
      const Loaded = await After(Page, () => Do(Page, 'quick-load'));
      assert.equal(Differ(Loaded, Second), 0, 'the loaded page is the saved one');
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });

  test('the save and load screens by tap: a slot is chosen where it is tapped, a tap beside the screen goes back', async () => {
    const { Context, Page, Errors } = await OpenPhone(Landscape);
    try {
      await OpenThree(Page);
      const First = await Canvas(Page);
      const Slot1 = () => TapSlot(Page, 1);  // the page's card of the first slot
      const SaveScreen = await After(Page, () => Do(Page, 'save-screen'));
      if (Shots) await Page.screenshot({ path: join(Shots, 'screens-save-landscape.png') });
      assert.ok(Differ(SaveScreen, First) > 10000, 'the save screen shows');
      await After(Page, Slot1);
      assert.equal(Differ(await Canvas(Page), First), 0, 'saved into the slot tapped, and back at the page');
      const Second = await After(Page, async () => Touch.Tap(Page, await At(Page, 320, 240)));
      assert.deepEqual(Middle(Second), Colours.Red);

      // Beside the picture (landscape leaves room at its sides) is a right click: back from a screen.
      const Box = await Picture(Page);
      assert.ok(Box.X >= 40, 'room beside the picture');
      await After(Page, () => Do(Page, 'load-screen'));
      const Back = await After(Page, () => Touch.Tap(Page, [Box.X / 2, Box.Y + Box.Height / 2]));
      assert.equal(Differ(Back, Second), 0, 'back at the second page, nothing loaded');
      await After(Page, () => Do(Page, 'load-screen'));
      const Loaded = await After(Page, Slot1);
      assert.equal(Differ(Loaded, First), 0, 'the slot tapped is loaded: the first page again');
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });

  test('a swipe down opens the history, a tap beside it closes it; on the desktop the wheel does', async () => {
    const { Context, Page, Errors } = await OpenPhone();
    try {
      // The demo's first dialog page, after its title.
      const Dialog = await After(Page, async () => Touch.Tap(Page, await At(Page, 320, 240)));
      // A swipe of one wheel notch's length (more would scroll the history too).
      const History = await After(Page, async () => Touch.Swipe(Page, await At(Page, 320, 120), 60));
      if (Shots) await Page.screenshot({ path: join(Shots, 'phone-history.png') });
      assert.ok(Differ(History, Dialog) > 10000, 'the history shows');
      assert.equal(await Page.evaluate(() => VekPage.Waiting), true, 'the story waits on');
      const Closed = await After(Page, () => TapBeside(Page));
      assert.equal(Differ(Closed, Dialog), 0, 'a tap beside it closed the history and turned no page');
      // A swipe up is no page turn either.
      const Before = await Page.evaluate(() => VekPage.Presents);
      await Touch.Swipe(Page, await At(Page, 320, 400), -200);
      await Sleep(400);
      assert.equal(await Page.evaluate(() => VekPage.Presents), Before, 'a swipe up does nothing');

      // The desktop (the page loads again without touch): the same page by a click, then the wheel.
      await Page.setViewport({ width: 1000, height: 760 });
      await Ready(Page);
      const [X, Y] = await At(Page, 320, 240);
      await After(Page, () => Page.mouse.click(X, Y));
      const Wheeled = await After(Page, () => Page.mouse.wheel({ deltaY: -100 }));
      if (Shots) await Page.screenshot({ path: join(Shots, 'desktop-history.png') });
      assert.equal(Differ(Wheeled, History), 0, 'a notch of the wheel up opens the same history');
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });
});

describe('the player\'s screens as the page draws them', () => {
  // The panel's text that is smaller than the browser's least readable size, and what it says.
  const Read = (Page) => Page.$eval('#screen-panel', (Panel) => {
    const Small = [];
    for (const Each of Panel.querySelectorAll('h2, dt, dd, p, li, button span, button')) {
      const Size = parseFloat(getComputedStyle(Each).fontSize);
      if (Each.textContent.trim() && Each.getBoundingClientRect().width > 0 && Size < 14) Small.push(Each.textContent + ' ' + Size);
    }
    return { Small, Text: Panel.innerText, Ways: Array.from(Panel.querySelectorAll('dt'), (Way) => Way.textContent) };
  });

  test('the help lists the ways of the device in use, readable on a phone; a tap beside, Escape and Close go back', async () => {
    const Devices = [
      { Name: 'phone', Viewport: Phone, Open: () => null, Has: /swipe down/, Lacks: /\bF\d+\b/,
        Back: (Page) => TapBeside(Page) },
      { Name: 'desktop', Viewport: { width: 1000, height: 760 }, Has: /\bF3\b/, Lacks: /swipe down/,
        Back: (Page) => Page.keyboard.press('Escape') },
      { Name: 'desktop, Close', Viewport: { width: 1000, height: 760 }, Has: /\bF3\b/, Lacks: /swipe down/,
        Back: (Page) => Page.click('#screen-panel .screen-close') },
    ];
    const { Context, Page, Errors } = await OpenPhone();
    try {
      for (const Device of Devices) {
        if (Device.Viewport !== Phone) {
          await Page.setViewport(Device.Viewport);
          await Ready(Page);
        }
        const Before = await Canvas(Page);
        if (Device.Viewport === Phone) await Do(Page, 'help'); else await Page.keyboard.press('F1');
        await Page.waitForFunction(() => !document.getElementById('screens').hidden);
        if (Shots) await Page.screenshot({ path: join(Shots, 'screens-help-' + Device.Name.replace(/\W+/g, '-') + '.png') });
        const Shown = await Read(Page);
        assert.deepEqual(Shown.Small, [], Device.Name + ': no text under 14 CSS px');
        assert.match(Shown.Text, Device.Has, Device.Name);
        assert.doesNotMatch(Shown.Ways.join('\n'), Device.Lacks, Device.Name + ': ' + Shown.Ways.join(' | '));
        await Device.Back(Page);
        await Page.waitForFunction(() => document.getElementById('screens').hidden);
        await Page.waitForFunction(() => document.getElementById('player-screen').textContent === '');
        await Sleep(150);
        assert.equal(Differ(await Canvas(Page), Before), 0, Device.Name + ': back at the page');
      }
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });

  test('the history lists the pages read and marks the chosen one, the page Copy text copies', async () => {
    const { Context, Page, Errors } = await OpenPhone();
    try {
      await Context.overridePermissions(Served.Address, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await OpenThree(Page);
      for (let Turn = 0; Turn < 2; Turn++) await After(Page, async () => Touch.Tap(Page, await At(Page, 320, 240)));
      await Do(Page, 'history');
      await Page.waitForSelector('#screen-panel .screen-history');
      if (Shots) await Page.screenshot({ path: join(Shots, 'screens-history-phone.png') });
      const Listed = await Page.$$eval('#screen-panel .screen-history li', (Items) =>
        Items.map((Item) => [Item.textContent, Item.getAttribute('aria-current') === 'true', Item.lang]));
      assert.deepEqual(Listed, [['Blue', false, 'ko'], ['Red', false, 'ko'], ['Green', true, 'ko']]);
      assert.deepEqual((await Read(Page)).Small, []);
      // The chosen page says it is the one the copy takes, beside its text; and it is.
      const Marks = await Page.$$eval('#screen-panel .screen-history li', (Items) => Items.map((Item) => getComputedStyle(Item, '::after').content));
      assert.deepEqual(Marks, ['none', 'none', '"Copy text in the menu copies this page"']);
      await Do(Page, 'copy-page');
      await Page.waitForFunction(() => navigator.clipboard.readText().then((Text) => Text === 'Green'), { polling: 200, timeout: 5000 });
      await Page.tap('#screen-panel .screen-close');
      await Page.waitForFunction(() => document.getElementById('screens').hidden);
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });

  test('the save screen by tap: an empty slot saves at once, a full one is asked about first', async () => {
    const { Context, Page, Errors } = await OpenPhone();
    try {
      await OpenThree(Page);
      await Do(Page, 'save-screen');
      await TapSlot(Page, 2);
      await Page.waitForFunction(() => document.getElementById('screens').hidden);
      const Second = await After(Page, async () => Touch.Tap(Page, await At(Page, 320, 240)));
      assert.deepEqual(Middle(Second), Colours.Red);

      await Do(Page, 'save-screen');
      await TapSlot(Page, 2);
      await Page.waitForSelector('#screen-panel .screen-question');
      if (Shots) await Page.screenshot({ path: join(Shots, 'screens-save-asking-phone.png') });
      assert.match(await Page.$eval('#screen-panel .screen-question', (Question) => Question.textContent), /slot 2\?/);
      assert.deepEqual((await Read(Page)).Small, []);
      // Kept: the screen stays, asking nothing; asked again and replaced: the screen closes.
      await Page.tap('#screen-panel .screen-keep');
      await Page.waitForFunction(() => !document.querySelector('#screen-panel .screen-question'));
      assert.equal(await PanelShown(Page), true, 'kept, the screen stays');
      await TapSlot(Page, 2);
      await Page.waitForSelector('#screen-panel .screen-replace');
      await Page.tap('#screen-panel .screen-replace');
      await Page.waitForFunction(() => document.getElementById('screens').hidden);

      // The slot holds the second page now: loaded from the first, it comes back.
      await After(Page, async () => Touch.Tap(Page, await At(Page, 320, 240)));
      await Do(Page, 'load-screen');
      await Page.waitForSelector('#screen-panel .screen-slot[data-slot="2"] img[src^="data:image/png"]');
      const Loaded = await After(Page, () => TapSlot(Page, 2));
      assert.equal(Differ(Loaded, Second), 0, 'the replaced slot holds the second page');
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });
});

describe('offline and the shelf', () => {
  test('a zip kept on the shelf survives a reload and plays with the network off; it can be removed', async () => {
    const Own = await Serve();  // a server of its own, to be stopped
    const { Context, Page, Errors } = await OpenPhone(Phone, Own.Address);
    try {
      assert.equal(await Page.evaluate(() => VekPage.Offline), true, 'the service worker runs');
      await Page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await OpenThree(Page);
      // Its first page's picture becomes its picture on the shelf.
      await Page.waitForFunction(() => new Promise((Resolve) => {
        VekPage.Shelf.ListGames().then((Games) => Resolve(Games.length === 1 && !!Games[0].Thumbnail), () => Resolve(false));
      }), { polling: 200, timeout: 30000 });

      await Page.setOfflineMode(true);
      Own.Stop();
      await Page.reload();
      await Ready(Page);
      await Do(Page, 'open-game');
      await Page.waitForSelector('#shelf:not([hidden])');
      if (Shots) await Page.screenshot({ path: join(Shots, 'phone-shelf-offline.png') });
      const Shown = await Page.$$eval('#shelf-list .shelf-play', (List) => List.map((Each) => [Each.textContent, Each.querySelector('img').naturalWidth]));
      assert.equal(Shown.length, 2);
      assert.match(Shown[1][0], /^Three pages/);
      assert.equal(Shown[1][1], 160, 'the thumbnail shows');
      await Page.evaluate(() => { VekPage.FirstPictureAt = 0; VekPage.State = 'switching'; });
      await Page.tap('#shelf-list li:nth-child(2) .shelf-play');
      await AtWait(Page);
      assert.deepEqual(Middle(await Canvas(Page)), Colours.Blue);
      const Second = await After(Page, async () => Touch.Tap(Page, await At(Page, 320, 240)));
      assert.deepEqual(Middle(Second), Colours.Red, 'it plays on offline');

      await Do(Page, 'open-game');
      await Page.waitForSelector('#shelf:not([hidden])');
      await Page.tap('#shelf-list li:nth-child(2) .shelf-remove');
      await Page.waitForFunction(() => document.querySelectorAll('#shelf-list li').length === 1);
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
      Own.Stop();
    }
  });

  test('storage that may not last is said once, not at every visit; storage that lasts is not spoken of', async () => {
    const { Context, Page, Told } = await OpenPhone();
    try {
      assert.equal(await Page.evaluate(() => navigator.storage.persisted()), false, 'a fresh profile is refused');
      assert.equal(Told, true, 'said at the first visit');
      assert.match(await Page.$eval('#storage-note-text', (Note) => Note.textContent), /may delete your saves/);
      await Page.reload();
      assert.equal(await Ready(Page), false, 'not said again');
    } finally {
      await Context.close();
    }
    const Lasting = await Served.Browser.createIncognitoBrowserContext();
    try {
      await Lasting.overridePermissions(new URL(Served.Address).origin, ['persistent-storage']);
      const Page = await Lasting.newPage();
      await Page.setViewport(Phone);
      await Page.goto(Served.Address);
      assert.equal(await Ready(Page), false, 'nothing to say');
      assert.equal(await Page.evaluate(() => navigator.storage.persisted()), true);
    } finally {
      await Lasting.close();
    }
  });
});
