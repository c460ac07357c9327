// What the page tests share: the served page in headless Chromium, PNG reading, zips built in memory.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

export { MakeZip } from './zips.mjs';

export const Root = new URL('../..', import.meta.url).pathname;
export const Site = process.env.VEK_SITE || join(Root, 'build-web', 'site');
export const Vektool = process.env.VEK_VEKTOOL || join(Root, 'build', 'vektool');
const Chromium = process.env.VEK_CHROMIUM || '/usr/bin/chromium';

// Serves the built site (or Folder) on a free port; resolves to { Address, Stop }.
export function Serve(Folder = Site) {
  return new Promise((Resolve, Reject) => {
    const Server = spawn(process.execPath, [join(Root, 'web', 'serve.mjs'), Folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    Server.stdout.on('data', (Chunk) => {
      const Found = /http:\/\/[0-9.]+:[0-9]+\//.exec(String(Chunk));
      if (Found) Resolve({ Address: Found[0], Stop: () => Server.kill() });
    });
    Server.on('exit', (Code) => Reject(new Error('the server ended with ' + Code)));
  });
}

// Serves Folder as a plain static host does (Python's http.server: every file as it is, no compression, no
// brotli or gzip copies sent); resolves to { Address, Stop }.
export function ServePlain(Folder) {
  return new Promise((Resolve, Reject) => {
    const Server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', Folder, '0'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    Server.stdout.on('data', (Chunk) => {
      const Found = /port ([0-9]+)/.exec(String(Chunk));
      if (Found) Resolve({ Address: `http://127.0.0.1:${Found[1]}/`, Stop: () => Server.kill() });
    });
    Server.on('exit', (Code) => Reject(new Error('the server ended with ' + Code)));
  });
}

// Headless Chromium in a fresh profile. Pages run without the page's service worker unless Worker; Private
// opens them in an incognito context.
export async function Launch({ Worker = false, Private = false } = {}) {
  const Profile = mkdtempSync(join(tmpdir(), 'vek-chromium-'));
  const Browser = await puppeteer.launch({
    executablePath: Chromium,
    headless: 'new',
    userDataDir: Profile,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
  const Context = Private ? await Browser.createIncognitoBrowserContext() : Browser;
  // Pages of the browser's own profile run without the page's service worker (the page plays on without
  // one): a worker process that ends with the page it served makes this version of the driver take a dead
  // tab's answer for the next new page's. The tests of the worker open pages in fresh profiles.
  const NewPage = Context.newPage.bind(Context);
  Browser.newPage = async () => {
    const Page = await NewPage();
    if (!Worker) {
      await Page.evaluateOnNewDocument(() => {
        if (navigator.serviceWorker) navigator.serviceWorker.register = () => Promise.reject(new Error('not in this test'));
      });
    }
    return Page;
  };
  return { Browser, Close: async () => { await Browser.close(); rmSync(Profile, { recursive: true, force: true }); } };
}

// For a suite that plays the built site in one browser: serves the site and starts the browser before the
// suite's tests, and ends both after them. The session's Address and Browser are there once it began.
export function ServedInBrowser() {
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
  return { get Address() { return Server.Address; }, get Browser() { return Chrome.Browser; } };
}

// Opens the page and waits until the demo's first wait for input.
export async function OpenPage(Browser, Address) {
  const Page = await Browser.newPage();
  await Page.setViewport({ width: 900, height: 700 });
  const Errors = [];
  Page.on('pageerror', (Error_) => Errors.push(Error_.message));
  await Page.goto(Address);
  await AtWait(Page);
  return { Page, Errors };
}

// Waits until the player sleeps waiting for input with the picture shown.
export async function AtWait(Page, Timeout = 20000) {
  await Page.waitForFunction('VekPage.State === "playing" && VekPage.Waiting && VekPage.FirstPictureAt > 0', { timeout: Timeout });
}

// Clicks the picture, then waits for the next wait.
export async function Click(Page, Button = 'left') {
  const Box = await (await Page.$('#screen')).boundingBox();
  await Page.mouse.click(Box.x + 5, Box.y + 5, { button: Button });
}

// Run in the page: the canvas's size and pixels, [Width, Height, base64 of its RGBA bytes].
export function CanvasInPage() {
  const Screen = document.getElementById('screen');
  const Data = Screen.getContext('2d').getImageData(0, 0, Screen.width, Screen.height).data;
  let Text = '';
  for (let I = 0; I < Data.length; I += 0x8000) Text += String.fromCharCode.apply(null, Data.subarray(I, I + 0x8000));
  return [Screen.width, Screen.height, btoa(Text)];
}
// What CanvasInPage gave, as { Width, Height, Data (RGBA) }.
export function CanvasPixels([Width, Height, Base64]) {
  return { Width, Height, Data: new Uint8Array(Buffer.from(Base64, 'base64')) };
}
// The canvas's pixels: { Width, Height, Data (RGBA) }.
export async function Canvas(Page) { return CanvasPixels(await Page.evaluate(CanvasInPage)); }

// The notice bar the player draws over the picture's foot, in the picture's pixels.
export const NoticeBand = 26;
// The picture of a page just loaded, less the notice over its foot that says what the load brought back
// ("Loaded slot 2 (…)."), checked first: its last rows are taken from Expected.
export async function LoadedCanvas(Page, Expected) {
  const Notice = await Page.evaluate(() => document.getElementById('player-notice').textContent);
  if (!/^Loaded /.test(Notice)) throw new Error(`a load says what it brought back, not "${Notice}"`);
  const Shown = await Canvas(Page);
  const From = (Shown.Height - NoticeBand) * Shown.Width * 4;
  Shown.Data.set(Expected.Data.subarray(From, Shown.Data.length), From);
  return Shown;
}

// Reads an 8-bit RGB or RGBA PNG without interlacing (what vektool writes) into RGBA.
export function ReadPng(File) {
  const Bytes = readFileSync(File);
  let At = 8;
  let Width = 0;
  let Height = 0;
  let Channels = 3;
  const Parts = [];
  while (At < Bytes.length) {
    const Length = Bytes.readUInt32BE(At);
    const Type = Bytes.toString('latin1', At + 4, At + 8);
    const Body = Bytes.subarray(At + 8, At + 8 + Length);
    if (Type === 'IHDR') {
      Width = Body.readUInt32BE(0);
      Height = Body.readUInt32BE(4);
      if (Body[8] !== 8 || Body[12] !== 0 || (Body[9] !== 2 && Body[9] !== 6)) throw new Error('unexpected PNG layout');
      Channels = Body[9] === 6 ? 4 : 3;
    } else if (Type === 'IDAT') {
      Parts.push(Body);
    }
    At += 12 + Length;
  }
  const Raw = inflateSync(Buffer.concat(Parts));
  const Stride = Width * Channels;
  const Rows = new Uint8Array(Height * Stride);
  for (let Y = 0; Y < Height; Y++) {
    const Filter = Raw[Y * (Stride + 1)];
    for (let X = 0; X < Stride; X++) {
      const Value = Raw[Y * (Stride + 1) + 1 + X];
      const Left = X >= Channels ? Rows[Y * Stride + X - Channels] : 0;
      const Up = Y > 0 ? Rows[(Y - 1) * Stride + X] : 0;
      const UpLeft = X >= Channels && Y > 0 ? Rows[(Y - 1) * Stride + X - Channels] : 0;
      let Predicted = 0;
      if (Filter === 1) Predicted = Left;
      else if (Filter === 2) Predicted = Up;
      else if (Filter === 3) Predicted = (Left + Up) >> 1;
      else if (Filter === 4) {
        const P = Left + Up - UpLeft;
        const A = Math.abs(P - Left);
        const B = Math.abs(P - Up);
        const C = Math.abs(P - UpLeft);
        Predicted = A <= B && A <= C ? Left : B <= C ? Up : UpLeft;
      }
      Rows[Y * Stride + X] = (Value + Predicted) & 0xFF;
    }
  }
  const Data = new Uint8Array(Width * Height * 4);
  for (let I = 0; I < Width * Height; I++) {
    Data.set(Rows.subarray(I * Channels, I * Channels + 3), I * 4);
    Data[I * 4 + 3] = 255;
  }
  return { Width, Height, Data };
}

// The picture `vektool render --at-wait N` gives for a game folder.
export function Reference(Folder, Wait) {
  const Dir = mkdtempSync(join(tmpdir(), 'vek-render-'));
  const Out = join(Dir, 'wait.png');
  const Run = spawnSync(Vektool, ['render', '--at-wait', String(Wait), '--out', Out, Folder], { encoding: 'utf8' });
  if (Run.status !== 0) throw new Error('vektool render failed: ' + Run.stderr);
  const Picture = ReadPng(Out);
  rmSync(Dir, { recursive: true, force: true });
  return Picture;
}

// The trace of a game folder, as objects.
export function Trace(Folder) {
  const Run = spawnSync(Vektool, ['trace', Folder], { encoding: 'utf8', maxBuffer: 64 << 20 });
  return Run.stdout.split('\n').filter(Boolean).map((Line) => JSON.parse(Line));
}

// Opens a zip (bytes) in the page as a user's "Open zip" would, and waits for its first wait or its end.
export async function PlayZip(Page, Zip, Name = 'game.zip') {
  await Page.evaluate(() => { VekPage.FirstPictureAt = 0; VekPage.State = 'switching'; });
  const Input = await Page.$('#open-zip');
  const Dir = mkdtempSync(join(tmpdir(), 'vek-zip-'));
  const File = join(Dir, Name);
  (await import('node:fs')).writeFileSync(File, Zip);
  await Input.uploadFile(File);
  await Page.waitForFunction('VekPage.State === "ended" || (VekPage.State === "playing" && VekPage.Waiting) || VekPage.LastFault', { timeout: 20000 });
  rmSync(Dir, { recursive: true, force: true });
}

// A 24-bit BMP of one colour.
export function SolidBmp(Width, Height, [R, G, B]) {
  const Stride = (Width * 3 + 3) & ~3;
  const File = Buffer.alloc(54 + Stride * Height);
  File.write('BM', 0, 'latin1');
  File.writeUInt32LE(File.length, 2);
  File.writeUInt32LE(54, 10);
  File.writeUInt32LE(40, 14);
  File.writeInt32LE(Width, 18);
  File.writeInt32LE(Height, 22);
  File.writeUInt16LE(1, 26);
  File.writeUInt16LE(24, 28);
  for (let Y = 0; Y < Height; Y++) {
    for (let X = 0; X < Width; X++) File.set([B, G, R], 54 + Y * Stride + X * 3);
  }
  return File;
}

// A 24-bit BMP of noise, the same for the same Seed.
export function NoisyBmp(Width, Height, Seed) {
  const File = SolidBmp(Width, Height, [0, 0, 0]);
  let State = Seed * 2654435761 >>> 0;
  for (let At = 54; At < File.length; At++) {
    State = (Math.imul(State, 1103515245) + 12345) >>> 0;
    File[At] = State >>> 24;
  }
  return File;
}

// CP949 bytes of a script's text: ASCII as is, Korean words given as their bytes.
export function Script(Lines) {
  return Buffer.concat(Lines.map((Line) => Buffer.concat([typeof Line === 'string' ? Buffer.from(Line, 'latin1') : Buffer.from(Line), Buffer.from('\r\n')])));
}

// A game for packing: a script of two pages on a sky of one colour that ends with "halt program()" (or the
// script Lines), and a README whose first line is the game's title.
export function SkyGame(Folder, Title, Sky, Lines = ['load back ground("Sky")', 'print(20, 20, "one")',
  'press any key()', 'print(20, 60, "two")', 'press any key()', 'halt program()']) {
  mkdirSync(Folder, { recursive: true });
  writeFileSync(join(Folder, 'Main.Vek'), Script(Lines));
  writeFileSync(join(Folder, 'Sky.Bmp'), SolidBmp(640, 480, Sky));
  writeFileSync(join(Folder, 'README.md'), '# ' + Title + '\n\nA game to test packing.\n');
}

// The pack of a SkyGame in the folder Pack, served on its own in a fresh profile (where the page's service
// worker works as for a new reader): it plays at once under its title on its own sky to its end, and once
// visited, again with no network, its page, player and game from the service worker.
export async function PlaysPackOffline(Browser, Pack, Title, Sky) {
  const Server = await Serve(Pack);
  const Context = await Browser.createIncognitoBrowserContext();
  const Page = await Context.newPage();
  try {
    await Page.setViewport({ width: 900, height: 700 });
    const Errors = [];
    const Fetched = [];
    Page.on('pageerror', (Error_) => Errors.push(Error_.message));
    Page.on('request', (Request) => Fetched.push(new URL(Request.url()).pathname));
    await Page.goto(Server.Address);
    await AtWait(Page);
    assert.equal(await Page.title(), Title);
    assert.equal(await Page.$eval('#status', (Status) => Status.textContent), Title);
    assert.ok(!Fetched.some((Path) => Path.startsWith('/demo/')), Fetched.join(' '));
    // The game's own sky, not the demo's.
    const Shown = await Canvas(Page);
    const At = (400 * Shown.Width + 600) * 4;
    assert.deepEqual(Array.from(Shown.Data.subarray(At, At + 3)), Sky);
    await Click(Page);
    await AtWait(Page);
    await Click(Page);
    await Page.waitForFunction('VekPage.State === "ended"');
    assert.match(await Page.$eval('#ended', (Box) => (Box.hidden ? '' : Box.textContent)), /has ended/);
    assert.equal(await Page.evaluate(() => VekPage.Offline), true);
    await Page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    Server.Stop();
    await Page.setOfflineMode(true);
    await Page.reload();
    await AtWait(Page);
    const Again = await Canvas(Page);
    assert.deepEqual(Array.from(Again.Data.subarray(At, At + 3)), Sky, 'the game plays offline');
    assert.deepEqual(Errors, []);
  } finally {
    await Context.close();
    Server.Stop();
  }
}
