// The page in headless Chromium: it plays the demo as the desktop draws it, takes input as the desktop
// does, opens zipped games with CP949 names, shows faults, ends games, and sleeps while it waits.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  AtWait, Canvas, Click, LoadedCanvas, MakeZip, OpenPage, PlayZip, Reference, Root, Script, ServedInBrowser, Site, SolidBmp, Trace, Vektool,
} from './helpers.mjs';

const Demo = join(Root, 'demo');
const WaitCommands = new Set(['press any key', 'display dialog']);
const Korean = {
  Game: Buffer.from([0xB0, 0xD4, 0xC0, 0xD3]),      // 게임
  Pictures: Buffer.from([0xB1, 0xD7, 0xB8, 0xB2]),  // 그림
  Sky: Buffer.from([0xC7, 0xCF, 0xB4, 0xC3]),       // 하늘
};

const Served = ServedInBrowser();

// Where text may stand at the N-th wait, from the trace: each print's line, the dialog area with the
// name's margin and the lines below it; an area is forgotten when the background is drawn over it all.
function TextAreas(Commands, Wait) {
  let Areas = [];
  let Clip = [0, 0, 640, 480];
  let Seen = 0;
  let Color = [255, 255, 255];  // "init display"; a dialog leaves its lines' colour behind
  for (const Command of Commands) {
    const Name = Command.cmd;
    if (Name === 'load back ground' || Name === 'refresh back ground' || Name === 'intensity in' || Name === 'intensity out') Areas = [];
    if (Name === 'set dialog clip' || Name === 'open display') Clip = Command.values.slice(0, 4);
    if (Name === 'print') {
      const [X, Y] = Command.values;
      Areas.push({ Left: X - 3, Top: Y - 3, Right: 640, Bottom: Y + 26, Colors: [Color] });
    }
    if (Name === 'display dialog') {
      Color = [255, 230, 255];
      Areas.push({ Left: Clip[0] - 23, Top: Clip[1] - 3, Right: Clip[2] + 3, Bottom: 480, Colors: [Color, [255, 230, 50]] });
    }
    if (WaitCommands.has(Name) && ++Seen === Wait) return Areas;
  }
  throw new Error('the trace has no wait ' + Wait);
}

function Inside(Areas, X, Y) {
  return Areas.some((Area) => X >= Area.Left && X < Area.Right && Y >= Area.Top && Y < Area.Bottom);
}

// The canvas against vektool's picture: equal outside the text areas; inside each, the text's colour.
function ExpectLikeDesktop(Shown, Expected, Areas, Label) {
  assert.equal(Shown.Width, Expected.Width, Label);
  assert.equal(Shown.Height, Expected.Height, Label);
  let Differing = 0;
  let First = '';
  for (let Y = 0; Y < Shown.Height; Y++) {
    for (let X = 0; X < Shown.Width; X++) {
      if (Inside(Areas, X, Y)) continue;
      const At = (Y * Shown.Width + X) * 4;
      for (let C = 0; C < 3; C++) {
        if (Shown.Data[At + C] !== Expected.Data[At + C]) {
          if (!Differing++) First = `(${X}, ${Y}) is ${Shown.Data.slice(At, At + 3)}, not ${Expected.Data.slice(At, At + 3)}`;
          break;
        }
      }
    }
  }
  assert.equal(Differing, 0, `${Label}: ${Differing} pixels outside the text differ; first ${First}`);
  for (const Area of Areas) {
    let Hits = 0;
    for (let Y = Math.max(Area.Top, 0); Y < Math.min(Area.Bottom, Shown.Height); Y++) {
      for (let X = Math.max(Area.Left, 0); X < Math.min(Area.Right, Shown.Width); X++) {
        const At = (Y * Shown.Width + X) * 4;
        if (Area.Colors.some((Color) => Color.every((Value, C) => Math.abs(Shown.Data[At + C] - Value) <= 2))) Hits++;
      }
    }
    assert.ok(Hits >= 10, `${Label}: no text in colour ${Area.Colors[0]} at ${Area.Left},${Area.Top}`);
  }
}

async function Sleep(Milliseconds) { await new Promise((Resolve) => setTimeout(Resolve, Milliseconds)); }

// Gives one input at a wait; whether it ended the wait (the player went on to draw the next page).
async function EndsTheWait(Page, Give) {
  const Before = await Page.evaluate(() => VekPage.Presents);
  await Give();
  await Sleep(400);
  const [Waiting, After] = await Page.evaluate(() => [VekPage.Waiting, VekPage.Presents]);
  if (Waiting && After === Before) return false;
  await AtWait(Page);
  return true;
}

describe('the demo', () => {
  const Commands = Trace(Demo);
  const Waits = Commands.filter((Command) => WaitCommands.has(Command.cmd)).length;
  const FadeWait = (() => {
    let Seen = 0;
    for (const Command of Commands) {
      if (WaitCommands.has(Command.cmd)) Seen++;
      if (Command.cmd === 'intensity in') return Seen;
    }
    return 0;
  })();

  test('each click turns a page, drawn as the desktop draws it', async () => {
    const { Page, Errors } = await OpenPage(Served.Browser, Served.Address);
    for (let Wait = 1; Wait <= Waits; Wait++) {
      if (Wait > 1) {
        await Click(Page);
        await AtWait(Page);
      }
      ExpectLikeDesktop(await Canvas(Page), Reference(Demo, Wait), TextAreas(Commands, Wait), `wait ${Wait}`);
    }
    assert.deepEqual(Errors, []);
    await Page.close();
  });

  test('a quick save outlives the page: after a reload F9 brings back the saved page', async () => {
    const { Page, Errors } = await OpenPage(Served.Browser, Served.Address);
    await Click(Page);
    await Page.keyboard.press('F5');
    await Page.waitForFunction(() => {
      const Root = '/home/web_user/.local/share/vek/saves';
      const FS = Module.FS;
      if (!FS.analyzePath(Root).exists) return false;
      return FS.readdir(Root).some((Game) => Game[0] !== '.' && FS.analyzePath(Root + '/' + Game + '/quick.vsav').exists);
    });
    await Sleep(500);  // the browser's storage is written after the file
    await Page.reload();
    await AtWait(Page);
    await Page.keyboard.press('F9');
    await Sleep(1000);
    await AtWait(Page);
    const Saved = Reference(Demo, 2);
    ExpectLikeDesktop(await LoadedCanvas(Page, Saved), Saved, TextAreas(Commands, 2), 'the loaded page');
    assert.deepEqual(Errors, []);
    await Page.close();
  });

  test('a fade shows every frame between the picture and white', async () => {
    assert.ok(FadeWait > 0, 'the demo fades');
    const { Page } = await OpenPage(Served.Browser, Served.Address);
    for (let Wait = 1; Wait < FadeWait; Wait++) {
      await Click(Page);
      await AtWait(Page);
    }
    const Before = await Canvas(Page);
    const Start = Before.Data.slice(0, 3);  // (0, 0): sky, outside the dialog
    await Page.evaluate(() => { VekPage.Frames = []; VekPage.Probe = [0, 0]; });
    await Click(Page);
    await AtWait(Page);
    const Frames = (await Page.evaluate(() => VekPage.Frames)).map((Pixel) => Pixel.join(','));
    const Step = (Frame) => Array.from(Start, (S) => S + Math.floor(((255 - S) * Frame) / 16)).join(',');
    const Expected = [];
    for (let Frame = 1; Frame <= 16; Frame++) Expected.push(Step(Frame));
    for (let Frame = 15; Frame >= 0; Frame--) Expected.push(Step(Frame));
    const At = Frames.indexOf(Expected[0]);
    assert.ok(At >= 0, 'the first frame of the fade was shown: ' + Frames.join(' '));
    assert.deepEqual(Frames.slice(At, At + Expected.length), Expected);
    await Page.close();
  });

  test('keys and buttons end waits as on the desktop; the page keeps its own keys', async () => {
    const { Page } = await OpenPage(Served.Browser, Served.Address);
    const Box = await (await Page.$('#screen')).boundingBox();
    const Cases = [
      { Name: 'middle button', Ends: false, Give: () => Page.mouse.click(Box.x + 9, Box.y + 9, { button: 'middle' }) },
      { Name: 'F11 (full screen)', Ends: false, Give: () => Page.keyboard.press('F11') },
      { Name: 'Alt+Enter (full screen)', Ends: false, Give: async () => {
        await Page.keyboard.down('Alt'); await Page.keyboard.press('Enter'); await Page.keyboard.up('Alt');
      } },
      { Name: 'right button', Ends: true, Give: () => Page.mouse.click(Box.x + 9, Box.y + 9, { button: 'right' }) },
      { Name: 'a letter key', Ends: true, Give: () => Page.keyboard.press('KeyA') },
      { Name: 'Enter', Ends: true, Give: () => Page.keyboard.press('Enter') },
      { Name: 'Alt on its own', Ends: true, Give: () => Page.keyboard.press('Alt') },
    ];
    for (const Case of Cases) {
      if (await Page.evaluate(() => !!document.fullscreenElement)) await Page.evaluate(() => document.exitFullscreen());
      assert.equal(await EndsTheWait(Page, Case.Give), Case.Ends, Case.Name);
    }
    // Escape ends the game; the page says so and starts it again on request.
    await Page.keyboard.press('Escape');
    await Page.waitForFunction('VekPage.State === "ended"');
    assert.match(await Page.$eval('#ended', (Box_) => (Box_.hidden ? '' : Box_.textContent)), /ended/);
    await Page.evaluate(() => { VekPage.FirstPictureAt = 0; });
    await Page.click('#again');
    await AtWait(Page);
    ExpectLikeDesktop(await Canvas(Page), Reference(Demo, 1), TextAreas(Trace(Demo), 1), 'after starting again');
    await Page.close();
  });

  test('the page takes no CPU while it waits for input', async () => {
    const { Page } = await OpenPage(Served.Browser, Served.Address);
    const Session = await Page.target().createCDPSession();
    await Session.send('Performance.enable');
    const Busy = async () => (await Session.send('Performance.getMetrics')).metrics.find((M) => M.name === 'TaskDuration').value;
    await Sleep(500);
    const Start = await Busy();
    await Sleep(3000);
    const Used = (await Busy()) - Start;
    assert.ok(Used < 0.05, `the waiting page used ${(Used * 1000).toFixed(1)} ms of CPU in 3 s`);
    await Page.close();
  });
});

describe('games from zip archives', () => {
  let Page;
  before(async () => { ({ Page } = await OpenPage(Served.Browser, Served.Address)); });
  after(async () => { await Page.close(); });

  const Header = ['init display()', 'open display(640, 480)'];

  test('CP949 file names, "\\" between folders and any letter case find the bitmap', async () => {
    const Zip = MakeZip([
      { Name: Buffer.concat([Korean.Game, Buffer.from('/Main.Vek')]),
        Data: Script([...Header, Buffer.concat([Buffer.from('load back ground("'), Korean.Pictures, Buffer.from('\\'), Korean.Sky, Buffer.from('")')]), 'press any key()']) },
      { Name: Buffer.concat([Korean.Game, Buffer.from('/'), Korean.Pictures, Buffer.from('/'), Korean.Sky, Buffer.from('.BMP')]),
        Data: SolidBmp(640, 480, [10, 120, 230]) },
    ]);
    await PlayZip(Page, Zip, 'korean.zip');
    assert.equal(await Page.evaluate(() => VekPage.LastFault), '');
    const Shown = await Canvas(Page);
    assert.deepEqual(Array.from(Shown.Data.slice(0, 3)), [10, 120, 230]);
    assert.deepEqual(Array.from(Shown.Data.slice((479 * 640 + 639) * 4, (479 * 640 + 639) * 4 + 3)), [10, 120, 230]);
  });

  test('names mangled on the way find the bitmap: a folder decomposed by a Mac, a file read as CP437', async () => {
    const Folder = '\u1100\u1173\u1105\u1175\u11B7';  // 그림, its Hangul decomposed (NFD)
    const File = '\u255F\u2567\u2524\u251C';           // 하늘's CP949 bytes read as CP437: ╟╧┤├
    const Zip = MakeZip([
      { Name: 'Main.Vek',
        Data: Script([...Header, Buffer.concat([Buffer.from('load back ground("'), Korean.Pictures, Buffer.from('\\'), Korean.Sky, Buffer.from('")')]), 'press any key()']) },
      { Name: Folder + '/' + File + '.Bmp', Data: SolidBmp(640, 480, [200, 40, 90]) },
    ]);
    await PlayZip(Page, Zip, 'mangled.zip');
    assert.equal(await Page.evaluate(() => VekPage.LastFault), '');
    const Shown = await Canvas(Page);
    assert.deepEqual(Array.from(Shown.Data.slice(0, 3)), [200, 40, 90]);
  });

  test('CP949 text reads as the desktop reads it, codes that stand for no character too', async () => {
    // An extension syllable, a common one, symbols that decoders read differently, a hanja, the last
    // syllable; then codes of CP949's form that stand for nothing (A2 E8, FE FE), after which reading
    // goes on from the next byte.
    const Text = Buffer.from([0x81, 0x41, 0xB0, 0xA1, 0x20, 0xA1, 0xA4, 0xA1, 0xAA, 0xA2, 0xE6, 0xCA, 0xA1, 0xC6, 0x52,
      0x20, 0xA2, 0xE8, 0xFE, 0xFE, 0x41]);
    const Game = Script([...Header, Buffer.concat([Buffer.from('add dialog("'), Text, Buffer.from('")')]), 'display dialog()']);
    const Folder = mkdtempSync(join(tmpdir(), 'vek-cp949-'));
    writeFileSync(join(Folder, 'Main.Vek'), Game);
    const Desktop = Trace(Folder).find((Command) => Command.cmd === 'add dialog').texts[0];
    rmSync(Folder, { recursive: true, force: true });
    assert.ok(Desktop.startsWith('갂가 ·―€伽힣') && Desktop.includes('\uFFFD'), Desktop);
    await PlayZip(Page, MakeZip([{ Name: 'Main.Vek', Data: Game }]), 'cp949.zip');
    assert.equal(await Page.evaluate(() => VekPage.LastFault), '');
    assert.equal(await Page.evaluate(() => document.getElementById('reading-text').textContent), Desktop.trim());
  });

  test('a fault shows its box over the picture, which stays', async () => {
    const Zip = MakeZip([
      { Name: 'Main.Vek', Data: Script(['variable x', ...Header, 'load back ground("Blue")', 'x = 1 / 0', 'press any key()']) },
      { Name: 'Blue.Bmp', Data: SolidBmp(640, 480, [0, 0, 200]) },
    ]);
    await Page.evaluate(() => { VekPage.LastFault = ''; });
    await PlayZip(Page, Zip, 'fault.zip');
    await Page.waitForFunction('VekPage.LastFault !== ""');
    assert.equal(await Page.$eval('#fault', (Box) => Box.hidden), false);
    assert.match(await Page.$eval('#fault-text', (Text) => Text.textContent), /Division by zero/);
    assert.deepEqual(Array.from((await Canvas(Page)).Data.slice(0, 3)), [0, 0, 200]);
    await Page.click('#fault-ok');
    assert.equal(await Page.$eval('#fault', (Box) => Box.hidden), true);
  });

  test('broken bitmaps give the desktop\'s faults', async () => {
    const Fixtures = join(Root, 'tests', 'fixtures', 'bad-bmp');
    for (const Name of readdirSync(Fixtures)) {
      const Bitmap = readFileSync(join(Fixtures, Name));
      const Main = Script([...Header, 'load back ground("bad")']);
      const Folder = mkdtempSync(join(tmpdir(), 'vek-bad-'));
      writeFileSync(join(Folder, 'Main.Vek'), Main);
      writeFileSync(join(Folder, 'bad.Bmp'), Bitmap);
      const Run = spawnSync(Vektool, ['render', '--out', join(Folder, 'out.png'), Folder], { encoding: 'utf8' });
      rmSync(Folder, { recursive: true, force: true });
      // The desktop's fault as its diagnostics say it, "FILE:LINE: error: MESSAGE"; its box says "FILE:LINE: MESSAGE".
      const Said = /^(\S+:\d+): error: (.*)$/m.exec(Run.stderr);
      assert.ok(Said, Name + ': the desktop faults');
      const Desktop = `${Said[1]}: ${Said[2]}`;
      await Page.evaluate(() => { VekPage.LastFault = ''; });
      await PlayZip(Page, MakeZip([{ Name: 'Main.Vek', Data: Main }, { Name: 'bad.Bmp', Data: Bitmap }]), Name + '.zip');
      await Page.waitForFunction('VekPage.LastFault !== ""');
      assert.equal(await Page.evaluate(() => VekPage.LastFault), Desktop, Name);
    }
  });

  test('"halt program" ends the game and the page says so', async () => {
    await PlayZip(Page, MakeZip([{ Name: 'Main.Vek', Data: Script([...Header, 'halt program()', 'press any key()']) }]), 'halt.zip');
    await Page.waitForFunction('VekPage.State === "ended"');
    assert.equal(await Page.$eval('#ended', (Box) => Box.hidden), false);
  });

  test('archives that are no game are refused with a reason', async () => {
    const Cases = [
      { Name: 'no-script.zip', Zip: MakeZip([{ Name: 'Sky.Bmp', Data: SolidBmp(2, 2, [0, 0, 0]) }]), Reason: /no Main\.Vek/ },
      { Name: 'not-a-zip.zip', Zip: Buffer.from('just text, no archive'), Reason: /not a readable zip/ },
      { Name: 'cut.zip', Zip: MakeZip([{ Name: 'Main.Vek', Data: Script(['halt script']) }]).subarray(0, 40), Reason: /not a readable zip/ },
    ];
    for (const Case of Cases) {
      await Page.evaluate(() => { VekPage.LastFault = ''; });
      const Input = await Page.$('#open-zip');
      const Folder = mkdtempSync(join(tmpdir(), 'vek-zip-'));
      writeFileSync(join(Folder, Case.Name), Case.Zip);
      await Input.uploadFile(join(Folder, Case.Name));
      await Page.waitForFunction('VekPage.LastFault !== ""');
      rmSync(Folder, { recursive: true, force: true });
      assert.match(await Page.evaluate(() => VekPage.LastFault), Case.Reason, Case.Name);
    }
  });
});

describe('games from folders', () => {
  test('a folder opened with the picker plays, its bitmaps found ignoring case and with "\\"', async () => {
    const { Page } = await OpenPage(Served.Browser, Served.Address);
    const Parent = mkdtempSync(join(tmpdir(), 'vek-folder-'));
    const Game = join(Parent, 'Old Game');
    mkdirSync(join(Game, 'pics'), { recursive: true });
    writeFileSync(join(Game, 'MAIN.VEK'), Script(['init display()', 'open display(640, 480)', 'load back ground("PICS\\Sky")', 'press any key()']));
    writeFileSync(join(Game, 'pics', 'sky.bmp'), SolidBmp(640, 480, [200, 100, 0]));
    await Page.evaluate(() => { VekPage.State = 'switching'; VekPage.LastFault = ''; });
    await (await Page.$('#open-folder')).uploadFile(Game);
    await Page.waitForFunction('(VekPage.State === "playing" && VekPage.Waiting) || VekPage.LastFault');
    rmSync(Parent, { recursive: true, force: true });
    assert.equal(await Page.evaluate(() => VekPage.LastFault), '');
    assert.deepEqual(Array.from((await Canvas(Page)).Data.slice(0, 3)), [200, 100, 0]);
    await Page.close();
  });
});

describe('the page on phones', () => {
  const Shots = process.env.VEK_SHOTS;  // a folder to keep the screenshots in, when set
  const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

  // The picture's box, the page's sideways scroll, and which of bar, menu button and corner button show.
  const Measure = (Page) => Page.evaluate(() => {
    const Box = document.getElementById('screen').getBoundingClientRect();
    const Shown = (Id) => getComputedStyle(document.getElementById(Id)).display !== 'none' &&
      document.getElementById(Id).getBoundingClientRect().width > 0;
    return { Left: Box.left, Top: Box.top, Width: Box.width, Height: Box.height, ViewWidth: innerWidth, ViewHeight: innerHeight,
      Sideways: document.documentElement.scrollWidth - innerWidth, Bar: Shown('bar'), MenuButton: Shown('menu-button'),
      Corner: Shown('menu-corner'), Actions: Shown('actions') };
  });

  test('portrait and landscape: the picture fills the limiting side, no sideways scroll, the actions in a menu', async () => {
    const Page = await Served.Browser.newPage();
    await Page.setViewport(Phone);
    await Page.goto(Served.Address);
    await AtWait(Page);
    const Viewport = await Page.$eval('meta[name=viewport]', (Meta) => Meta.content);
    assert.doesNotMatch(Viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/, 'zoom stays possible');

    const Portrait = await Measure(Page);
    if (Shots) await Page.screenshot({ path: join(Shots, 'phone-portrait.png') });
    assert.ok(Portrait.Width >= 0.98 * Portrait.ViewWidth, `portrait: the picture is ${Portrait.Width} of ${Portrait.ViewWidth} px wide`);
    assert.ok(Portrait.Left >= -0.5 && Portrait.Left + Portrait.Width <= Portrait.ViewWidth + 0.5);
    assert.ok(Portrait.Sideways <= 0, 'no sideways scroll in portrait');
    assert.deepEqual([Portrait.Bar, Portrait.MenuButton, Portrait.Actions, Portrait.Corner], [true, true, false, false]);

    // The menu holds the bar's actions among the player's; a tap beside it closes it and reaches no game.
    await Page.waitForFunction('VekPage.MenuReady');
    await Page.tap('#menu-button');
    const Items = await Page.$$eval('#menu button', (Buttons) => Buttons.filter((B) => B.offsetWidth > 0).map((B) => B.textContent));
    for (const Item of ['Open a game…', 'Full screen', 'Screenshot', 'Voice', 'Copy text', 'Export saves', 'Import saves', 'Large text', 'High contrast']) assert.ok(Items.includes(Item), Item);
    if (Shots) await Page.screenshot({ path: join(Shots, 'phone-menu.png') });
    const Before = await Page.evaluate(() => VekPage.Presents);
    await Page.touchscreen.tap(20, Portrait.Top + Portrait.Height / 2);
    await Sleep(400);
    assert.equal(await Page.$eval('#menu', (Menu) => Menu.hidden), true, 'the menu closed');
    assert.equal(await Page.evaluate(() => VekPage.Presents), Before, 'the tap that closed the menu turned no page');

    await Page.setViewport({ ...Phone, width: 844, height: 390, isLandscape: true });
    await Sleep(300);
    const Landscape = await Measure(Page);
    if (Shots) await Page.screenshot({ path: join(Shots, 'phone-landscape.png') });
    assert.ok(Landscape.Height >= 0.98 * Landscape.ViewHeight, `landscape: the picture is ${Landscape.Height} of ${Landscape.ViewHeight} px high`);
    assert.ok(Landscape.Sideways <= 0, 'no sideways scroll in landscape');
    assert.deepEqual([Landscape.Bar, Landscape.Corner], [false, true]);
    // A tap on the picture is a click, as on the desktop.
    assert.equal(await EndsTheWait(Page, () => Page.touchscreen.tap(Landscape.Left + Landscape.Width / 2, Landscape.Top + 20)), true);
    await Page.close();
  });

  test('the desktop keeps its bar with the page\'s actions, the menu button beside them', async () => {
    const { Page } = await OpenPage(Served.Browser, Served.Address);
    const Desktop = await Measure(Page);
    if (Shots) await Page.screenshot({ path: join(Shots, 'desktop.png') });
    assert.deepEqual([Desktop.Bar, Desktop.Actions, Desktop.MenuButton, Desktop.Corner], [true, true, true, false]);
    assert.ok(Desktop.Width >= 0.98 * Desktop.ViewWidth || Desktop.Height >= 0.98 * (Desktop.ViewHeight - 40));
    await Page.close();
  });
});

describe('saves and openings', () => {
  const Header = ['init display()', 'open display(640, 480)'];
  const Game = (First, Second) => MakeZip([
    { Name: 'Main.Vek', Data: Script([...Header, 'load back ground("One")', 'press any key()', 'load back ground("Two")', 'press any key()', 'press any key()']) },
    { Name: 'One.Bmp', Data: SolidBmp(640, 480, First) },
    { Name: 'Two.Bmp', Data: SolidBmp(640, 480, Second) },
  ]);
  const A = Game([200, 0, 0], [0, 200, 0]);
  const B = MakeZip([{ Name: 'Main.Vek', Data: Script([...Header, 'load back ground("One")', 'press any key()']) },
    { Name: 'One.Bmp', Data: SolidBmp(640, 480, [0, 0, 200]) }]);
  const Corner = async (Page) => Array.from((await Canvas(Page)).Data.slice(0, 3));
  // Quick-saves and waits until the browser's storage holds the save.
  const QuickSave = async (Page) => {
    const Count = () => Page.evaluate(() => {
      const Root = '/home/web_user/.local/share/vek/saves';
      const FS = Module.FS;
      if (!FS.analyzePath(Root).exists) return 0;
      return FS.readdir(Root).filter((Name) => Name[0] !== '.' && FS.analyzePath(Root + '/' + Name + '/quick.vsav').exists)
        .map((Name) => FS.stat(Root + '/' + Name + '/quick.vsav').mtime.getTime()).join();
    });
    const Before = await Count();
    await Page.keyboard.press('F5');
    await Page.waitForFunction((Old) => {
      const Root = '/home/web_user/.local/share/vek/saves';
      const FS = Module.FS;
      if (!FS.analyzePath(Root).exists) return false;
      return FS.readdir(Root).filter((Name) => Name[0] !== '.' && FS.analyzePath(Root + '/' + Name + '/quick.vsav').exists)
        .map((Name) => FS.stat(Root + '/' + Name + '/quick.vsav').mtime.getTime()).join() !== Old;
    }, {}, Before);
    await Sleep(500);  // the browser's storage is written after the file
  };

  test('a game\'s saves follow the game, not the order games were opened in', async () => {
    const { Page } = await OpenPage(Served.Browser, Served.Address);
    await PlayZip(Page, A, 'a.zip');
    await Click(Page);
    await AtWait(Page);
    assert.deepEqual(await Corner(Page), [0, 200, 0]);
    await QuickSave(Page);
    await Page.reload();
    await AtWait(Page);
    await PlayZip(Page, B, 'b.zip');
    assert.deepEqual(await Corner(Page), [0, 0, 200]);
    await QuickSave(Page);
    await PlayZip(Page, A, 'a.zip');
    assert.deepEqual(await Corner(Page), [200, 0, 0]);
    await Page.keyboard.press('F9');
    await Sleep(500);
    await AtWait(Page);
    assert.equal(await Page.evaluate(() => VekPage.LastFault), '');
    assert.deepEqual(await Corner(Page), [0, 200, 0], 'A\'s save loads');
    await Page.close();
  });

  test('an opening that fails says why and leaves no files behind; the game that plays goes on', async () => {
    const { Page } = await OpenPage(Served.Browser, Served.Address);
    const Cases = [
      { Name: 'file-then-folder.zip', Zip: MakeZip([{ Name: 'Main.Vek', Data: 'x' }, { Name: 'a', Data: 'x' }, { Name: 'a/b', Data: 'y' }]),
        Reason: /Cannot store "a\/b": a file of that name is in the way/ },
      { Name: 'folder-then-file.zip', Zip: MakeZip([{ Name: 'Main.Vek', Data: 'x' }, { Name: 'a/b', Data: 'x' }, { Name: 'a', Data: 'y' }]),
        Reason: /Cannot store "a": a folder of that name is in the way/ },
      { Name: 'deep.zip', Zip: MakeZip([{ Name: 'd/'.repeat(2100) + 'Main.Vek', Data: 'x' }]), Reason: /longer than 1024 bytes/ },
      { Name: 'no-script.zip', Zip: MakeZip([{ Name: 'Sky.Bmp', Data: 'x' }]), Reason: /no Main\.Vek/ },
    ];
    for (const Case of Cases) {
      await Page.evaluate(() => { VekPage.LastFault = ''; });
      const Folder = mkdtempSync(join(tmpdir(), 'vek-zip-'));
      writeFileSync(join(Folder, Case.Name), Case.Zip);
      await (await Page.$('#open-zip')).uploadFile(join(Folder, Case.Name));
      await Page.waitForFunction('VekPage.LastFault !== ""');
      rmSync(Folder, { recursive: true, force: true });
      assert.match(await Page.evaluate(() => VekPage.LastFault), Case.Reason, Case.Name);
      assert.deepEqual(await Page.evaluate(() => Module.FS.readdir('/games')), ['.', '..', 'demo'], Case.Name);
    }
    await Page.$eval('#fault-ok', (Button) => Button.click());
    assert.equal(await EndsTheWait(Page, () => Click(Page)), true, 'the demo still plays');
    await Page.close();
  });
});

describe('start-up', () => {
  test('a browser that cannot compile WebAssembly as it downloads still plays the demo', async () => {
    const Page = await Served.Browser.newPage();
    const Errors = [];
    Page.on('pageerror', (Error_) => Errors.push(Error_.message));
    await Page.evaluateOnNewDocument(() => { delete WebAssembly.compileStreaming; });
    await Page.goto(Served.Address);
    await AtWait(Page);
    assert.deepEqual([Errors, await Page.evaluate(() => VekPage.LastFault)], [[], '']);
    await Page.close();
  });
});

describe('fonts', () => {
  test('the first page fetches only the font slices its text needs', async () => {
    const Slices = JSON.parse(readFileSync(join(Site, 'fonts', 'slices.json'), 'utf8'));
    // The demo's first page: its print lines before the first wait.
    const Lines = new TextDecoder('euc-kr').decode(readFileSync(join(Demo, 'Main.Vek'))).split('\r\n');
    const Text = Lines.slice(0, Lines.findIndex((Line) => Line.startsWith('press any key'))).map((Line) => /^print\(\d+, \d+, "(.*)"\)/.exec(Line)?.[1] ?? '').join('') + ' ';
    const Covers = (Range, Char) => Range.split(',').some((Part) => {
      const [From, To = From] = Part.slice(2).split('-').map((Hex) => parseInt(Hex, 16));
      return Char.codePointAt(0) >= From && Char.codePointAt(0) <= To;
    });
    const Page = await Served.Browser.newPage();
    await Page.setCacheEnabled(false);
    await Page.goto(Served.Address);
    await AtWait(Page);
    // Asked for before the first picture (the next pages' slices come after it, while the reader reads).
    const Fetched = await Page.evaluate(() => performance.getEntriesByType('resource')
      .filter((Entry) => Entry.startTime < VekPage.FirstPictureAt && new URL(Entry.name).pathname.endsWith('.woff2')).map((Entry) => new URL(Entry.name).pathname.split('/').pop()));
    const Weights = new Set(Slices.Slices.filter((Slice) => Fetched.includes(Slice.File)).map((Slice) => Slice.Weight));
    const Needed = Slices.Slices.filter((Slice) => Weights.has(Slice.Weight) && [...Text].some((Char) => Covers(Slices.Ranges[Slice.Range], Char)))
      .map((Slice) => Slice.File);
    assert.ok(Fetched.length > 0);
    assert.deepEqual([...Fetched].sort(), [...Needed].sort());
    // The demo's listing names that text, so the page fetches its slices while the player loads.
    const Listed = JSON.parse(readFileSync(join(Site, 'demo', 'game.json'), 'utf8')).Pages[0].Text.map((Hint) => Hint.Text).join('');
    // The space comes with every request for text (fonts.js), so the listing need not name it.
    assert.deepEqual([...new Set(Text.trim())].filter((Char) => Char !== ' ' && !Listed.includes(Char)), [], 'characters the listing leaves out');
    console.log(`first page: ${Fetched.length} font slices of ${Slices.Slices.length}`);
    await Page.close();
  });
});

describe('a script that computes for ever', () => {
  // Opens a zip as "Open zip" does, without waiting for anything. The browser reads the file only when the
  // page handles the upload, which on a loaded machine can be long after uploadFile returns: the files stay
  // until the test ends.
  const Folders = [];
  async function OpenZip(Page, Zip, Name) {
    const Folder = mkdtempSync(join(tmpdir(), 'vek-zip-'));
    Folders.push(Folder);
    writeFileSync(join(Folder, Name), Zip);
    await Page.evaluate(() => { VekPage.State = 'switching'; VekPage.LastFault = ''; });
    await (await Page.$('#open-zip')).uploadFile(join(Folder, Name));
  }
  // Waits for Condition, failing at once with the page's fault when an opening was refused.
  async function Until(Page, Condition, Timeout = 30000) {
    await Page.waitForFunction(`(${Condition}) || VekPage.LastFault !== ''`, { timeout: Timeout });
    assert.equal(await Page.evaluate(() => VekPage.LastFault), '');
  }
  after(() => { for (const Folder of Folders) rmSync(Folder, { recursive: true, force: true }); });
  // Whether the tab answers within a second.
  async function Answers(Page) {
    return Promise.race([Page.evaluate(() => true), Sleep(1000).then(() => false)]);
  }
  const Endless = MakeZip([{ Name: 'Main.Vek', Data: Script(['variable x', 'init display()', 'loop:', 'x = x + 1', 'goto(loop)']) }]);

  test('leaves the tab responsive, and Escape or another game leaves it', { timeout: 60000 }, async () => {
    const { Page } = await OpenPage(Served.Browser, Served.Address);
    await OpenZip(Page, Endless, 'endless.zip');
    await Until(Page, 'VekPage.State === "playing"');
    await Sleep(300);
    for (let Look = 0; Look < 3; Look++) {
      assert.ok(await Answers(Page), 'the tab froze while the script computes');
      await Sleep(200);
    }
    // A key waits for a wait that never comes; Escape ends the game at once.
    await Page.keyboard.press('KeyA');
    await Page.keyboard.press('Escape');
    await Page.waitForFunction('VekPage.State === "ended"', { timeout: 5000 });
    // Once more, now left for another game, which plays.
    await OpenZip(Page, Endless, 'endless-again.zip');
    await Until(Page, 'VekPage.State === "playing"');
    await Sleep(300);
    await OpenZip(Page, MakeZip([{ Name: 'Main.Vek', Data: Script(['init display()', 'open display(640, 480)', 'press any key()']) }]), 'next.zip');
    await Until(Page, 'VekPage.State === "playing" && VekPage.Waiting', 10000);
    await Page.close();
  });
});
