// The page in headless Chromium: it plays the demo as the desktop draws it, takes input as the desktop
// does, opens zipped games with CP949 names, shows faults, ends games, and sleeps while it waits.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  AtWait, Canvas, Click, Launch, MakeZip, OpenPage, PlayZip, Reference, Root, Script, Serve, SolidBmp, Trace,
  Vektool,
} from './helpers.mjs';

const Demo = join(Root, 'demo');
const WaitCommands = new Set(['press any key', 'display dialog']);
const Korean = {
  Game: Buffer.from([0xB0, 0xD4, 0xC0, 0xD3]),      // 게임
  Pictures: Buffer.from([0xB1, 0xD7, 0xB8, 0xB2]),  // 그림
  Sky: Buffer.from([0xC7, 0xCF, 0xB4, 0xC3]),       // 하늘
};

let Server;
let Chrome;
before(async () => {
  Server = await Serve();
  Chrome = await Launch();
});
after(async () => {
  await Chrome?.Close();
  Server?.Stop();
});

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
    const { Page, Errors } = await OpenPage(Chrome.Browser, Server.Address);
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
    const { Page, Errors } = await OpenPage(Chrome.Browser, Server.Address);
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
    ExpectLikeDesktop(await Canvas(Page), Reference(Demo, 2), TextAreas(Commands, 2), 'the loaded page');
    assert.deepEqual(Errors, []);
    await Page.close();
  });

  test('a fade shows every frame between the picture and white', async () => {
    assert.ok(FadeWait > 0, 'the demo fades');
    const { Page } = await OpenPage(Chrome.Browser, Server.Address);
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
    const { Page } = await OpenPage(Chrome.Browser, Server.Address);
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
    const { Page } = await OpenPage(Chrome.Browser, Server.Address);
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
  before(async () => { ({ Page } = await OpenPage(Chrome.Browser, Server.Address)); });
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
      const Desktop = /fault: (.*)/.exec(Run.stderr)?.[1];
      assert.ok(Desktop, Name + ': the desktop faults');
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
    const { Page } = await OpenPage(Chrome.Browser, Server.Address);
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

describe('a script that computes for ever', () => {
  // Opens a zip as "Open zip" does, without waiting for anything.
  async function OpenZip(Page, Zip, Name) {
    const Folder = mkdtempSync(join(tmpdir(), 'vek-zip-'));
    writeFileSync(join(Folder, Name), Zip);
    await Page.evaluate(() => { VekPage.State = 'switching'; VekPage.LastFault = ''; });
    await (await Page.$('#open-zip')).uploadFile(join(Folder, Name));
    rmSync(Folder, { recursive: true, force: true });
  }
  // Whether the tab answers within a second.
  async function Answers(Page) {
    return Promise.race([Page.evaluate(() => true), Sleep(1000).then(() => false)]);
  }
  const Endless = MakeZip([{ Name: 'Main.Vek', Data: Script(['variable x', 'init display()', 'loop:', 'x = x + 1', 'goto(loop)']) }]);

  test('leaves the tab responsive, and Escape or another game leaves it', { timeout: 60000 }, async () => {
    const { Page } = await OpenPage(Chrome.Browser, Server.Address);
    await OpenZip(Page, Endless, 'endless.zip');
    await Page.waitForFunction('VekPage.State === "playing"');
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
    await Page.waitForFunction('VekPage.State === "playing"');
    await Sleep(300);
    await OpenZip(Page, MakeZip([{ Name: 'Main.Vek', Data: Script(['init display()', 'open display(640, 480)', 'press any key()']) }]), 'next.zip');
    await Page.waitForFunction('VekPage.State === "playing" && VekPage.Waiting', { timeout: 5000 });
    assert.equal(await Page.evaluate(() => VekPage.LastFault), '');
    await Page.close();
  });
});
