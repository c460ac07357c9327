// Saves that move, in headless Chromium: a saves file exported by the page imports with `vek --import-saves`,
// the one `vek --export-saves` writes imports into a fresh browser profile and loads the same page, a save
// the desktop made loads in the page, and an import asks before it replaces a slot.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';

import { AtWait, Canvas, Click, Launch, LoadedCanvas, OpenPage, Reference, Root, Serve, Vektool } from './helpers.mjs';

const Player = process.env.VEK_PLAYER || join(dirname(Vektool), 'vek');
const Fixtures = join(Root, 'tests', 'fixtures', 'saves');
const SavesRoot = '/home/web_user/.local/share/vek/saves';

let Server;
let Work;
before(async () => {
  Server = await Serve();
  Work = mkdtempSync(join(tmpdir(), 'vek-saves-test-'));
});
after(() => {
  Server?.Stop();
  if (Work) rmSync(Work, { recursive: true, force: true });
});

// How many pixels of two canvases differ (a loaded page's notice is left out by LoadedCanvas).
function Differing(A, B) {
  assert.equal(A.Data.length, B.Data.length);
  let Count = 0;
  for (let I = 0; I < A.Data.length; I += 4) {
    if (A.Data[I] !== B.Data[I] || A.Data[I + 1] !== B.Data[I + 1] || A.Data[I + 2] !== B.Data[I + 2]) Count++;
  }
  return Count;
}

const Sleep = (Milliseconds) => new Promise((Resolve) => setTimeout(Resolve, Milliseconds));

// `vek` with its own home; { Code, Out }.
function Vek(Home, ...Arguments) {
  const Run = spawnSync(Player, Arguments, { encoding: 'utf8', env: { ...process.env, HOME: Home, XDG_DATA_HOME: '' } });
  return { Code: Run.status, Out: Run.stdout + Run.stderr };
}

// The saves file of Entries ([{ Name, Bytes }]) as vek writes it: magic, format, count, names and bytes, and
// the 64-bit FNV-1a checksum of it all.
function SavesFile(Entries) {
  const Parts = [Buffer.from('VEKSAVES', 'latin1')];
  const U32 = (Value) => { const B = Buffer.alloc(4); B.writeUInt32LE(Value); return B; };
  const U64 = (Value) => { const B = Buffer.alloc(8); B.writeBigUInt64LE(BigInt(Value)); return B; };
  Parts.push(U32(1), U32(Entries.length));
  for (const Entry of Entries) Parts.push(U32(Entry.Name.length), Buffer.from(Entry.Name, 'latin1'), U64(Entry.Bytes.length), Entry.Bytes);
  return Sealed(Buffer.concat(Parts));
}

// Body with its checksum after it, as vek seals a saves file.
function Sealed(Body) {
  let Hash = 0xcbf29ce484222325n;
  for (const Byte of Body) Hash = ((Hash ^ BigInt(Byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
  const Sum = Buffer.alloc(8);
  Sum.writeBigUInt64LE(Hash);
  return Buffer.concat([Body, Sum]);
}

// Quick-saves the page shown and waits until the save is in the browser's storage.
async function QuickSave(Page) {
  const Stamp = () => Page.evaluate((Root) => {
    const FS = Module.FS;
    if (!FS.analyzePath(Root).exists) return '';
    return FS.readdir(Root).filter((Name) => Name[0] !== '.' && FS.analyzePath(Root + '/' + Name + '/quick.vsav').exists)
      .map((Name) => FS.stat(Root + '/' + Name + '/quick.vsav').mtime.getTime()).join();
  }, SavesRoot);
  const Before = await Stamp();
  await Page.keyboard.press('F5');
  for (let Tries = 0; Tries < 100 && (await Stamp()) === Before; Tries++) await Sleep(50);
  await Sleep(300);  // the browser's storage is written after the file
}

// Clicks the menu's Export saves and gives the downloaded file's bytes.
async function ExportFromPage(Page) {
  await Page.evaluate(() => {
    window.Downloads = [];
    HTMLAnchorElement.prototype.click = function Caught() { window.Downloads.push({ Href: this.href, Name: this.download }); };
  });
  await Page.click('#bar-export-saves');
  await Page.waitForFunction(() => window.Downloads.length > 0);
  const [Name, Base64] = await Page.evaluate(async () => {
    const { Href, Name: Named } = window.Downloads[0];
    const Bytes = new Uint8Array(await (await fetch(Href)).arrayBuffer());
    let Text = '';
    for (let I = 0; I < Bytes.length; I += 0x8000) Text += String.fromCharCode.apply(null, Bytes.subarray(I, I + 0x8000));
    return [Named, btoa(Text)];
  });
  return { Name, Bytes: Buffer.from(Base64, 'base64') };
}

// What the page says in its banner, said afresh after Give.
async function Said(Page, Give) {
  // The word about storage, said once a few seconds after the first page, is said first.
  await Page.evaluate(() => VekPage.Asked);
  await Page.evaluate(() => {
    document.getElementById('storage-note-text').textContent = '';
    VekPage.LastFault = '';
  });
  await Give();
  await Page.waitForFunction(() => document.getElementById('storage-note-text').textContent !== '' || VekPage.LastFault !== '');
  return Page.$eval('#storage-note-text', (Element) => Element.textContent);
}

// Imports File through the menu's hidden file input; Answer: what the reader says if asked to replace.
async function ImportIntoPage(Page, File, Answer = true) {
  const Asked = [];
  const OnDialog = async (Dialog) => { Asked.push(Dialog.message()); await (Answer ? Dialog.accept() : Dialog.dismiss()); };
  Page.on('dialog', OnDialog);
  const Status = await Said(Page, async () => (await Page.$('#import-saves')).uploadFile(File));
  Page.off('dialog', OnDialog);
  await Sleep(300);  // the browser's storage is written after the files
  const Result = { Asked, Status, Fault: await Page.evaluate(() => VekPage.LastFault) };
  // The fault box takes the next key: the reader closes it first.
  if (await Page.$eval('#fault', (Box) => !Box.hidden)) await Page.click('#fault-ok');
  return Result;
}

async function QuickLoad(Page) {
  await Page.keyboard.press('F9');
  await Sleep(500);
  await AtWait(Page);
}

test('saves move from the page to vek and from vek into a fresh browser profile, and load the same page', async () => {
  // The page: the demo's first dialog page, saved.
  const First = await Launch();
  const { Page, Errors } = await OpenPage(First.Browser, Server.Address);
  await Click(Page);
  await AtWait(Page);
  const Saved = await Canvas(Page);  // before the save's notice shows
  await QuickSave(Page);
  let Exported;
  assert.match(await Said(Page, async () => { Exported = await ExportFromPage(Page); }), /^Exported the quick slot/);
  // The file is named as the bar names the game, which keeps its title.
  assert.equal(Exported.Name, 'Demo Starlight Hill.vsaves');
  assert.equal(await Page.$eval('#status', (Element) => Element.textContent), 'Demo: Starlight Hill');
  assert.deepEqual(Errors, []);
  await First.Close();

  // vek brings it into a fresh home and writes it out again: the very same file.
  const FromPage = join(Work, 'from-page.vsaves');
  writeFileSync(FromPage, Exported.Bytes);
  const Home = join(Work, 'home');
  let Run = Vek(Home, '--import-saves', FromPage, join(Root, 'demo'));
  assert.equal(Run.Code, 0, Run.Out);
  assert.match(Run.Out, /Imported the quick slot/);
  const FromVek = join(Work, 'from-vek.vsaves');
  Run = Vek(Home, '--export-saves', FromVek, join(Root, 'demo'));
  assert.equal(Run.Code, 0, Run.Out);
  assert.deepEqual(readFileSync(FromVek), Exported.Bytes);

  // A fresh profile: nothing saved, then the saves file from vek, and F9 shows the saved page.
  const Second = await Launch();
  const Fresh = await OpenPage(Second.Browser, Server.Address);
  const Imported = await ImportIntoPage(Fresh.Page, FromVek);
  assert.deepEqual(Imported.Asked, []);
  assert.equal(Imported.Fault, '');
  assert.match(Imported.Status, /Imported the quick slot/);
  await QuickLoad(Fresh.Page);
  const Loaded = await LoadedCanvas(Fresh.Page, Saved);
  assert.equal(Differing(Loaded, Saved), 0, 'the loaded page is the saved one');
  // The imported saves are in the browser's storage: after a reload F9 still finds them.
  await Sleep(500);
  await Fresh.Page.reload();
  await AtWait(Fresh.Page);
  await QuickLoad(Fresh.Page);
  assert.equal(Differing(await LoadedCanvas(Fresh.Page, Saved), Saved), 0, 'after a reload');

  // Again: nothing to do. Then a save of another page in the quick slot: the import asks, and does only
  // when told to.
  assert.match((await ImportIntoPage(Fresh.Page, FromVek)).Status, /here already/);
  await Click(Fresh.Page);
  await AtWait(Fresh.Page);
  const Later = await Canvas(Fresh.Page);
  await QuickSave(Fresh.Page);
  const Declined = await ImportIntoPage(Fresh.Page, FromVek, false);
  assert.deepEqual(Declined.Asked, ['Replace what is in the quick slot now with the saves from this file?']);
  assert.equal(Declined.Fault, '', 'a no is the reader\'s choice, no fault');
  assert.equal(Declined.Status, 'Nothing was imported: your saves stay as they were.');
  await QuickLoad(Fresh.Page);
  assert.equal(Differing(await LoadedCanvas(Fresh.Page, Later), Later), 0, 'declined: the later save stays');
  const Agreed = await ImportIntoPage(Fresh.Page, FromVek, true);
  assert.equal(Agreed.Asked.length, 1);
  assert.match(Agreed.Status, /Replaced: the quick slot/);
  await QuickLoad(Fresh.Page);
  assert.equal(Differing(await LoadedCanvas(Fresh.Page, Saved), Saved), 0, 'replaced');
  assert.deepEqual(Fresh.Errors, []);
  await Second.Close();
});

test('saves the desktop made, of either format, load in the page', async (Context) => {
  if (Buffer.compare(readFileSync(join(Fixtures, 'demo', 'Main.Vek')), readFileSync(join(Root, 'demo', 'Main.Vek'))) !== 0) {
    Context.skip('the demo has changed since its saves were made');
    return;
  }
  const Browser = await Launch();
  const { Page, Errors } = await OpenPage(Browser.Browser, Server.Address);
  await Click(Page);
  await AtWait(Page);
  // The page the saves were made at, as the desktop draws it (its text is the desktop's, not the page's).
  const Desktop = Reference(join(Root, 'demo'), 2);
  for (const Name of ['page-1.v1.vsav', 'page-1.v2.vsav']) {
    const File = join(Work, Name + '.vsaves');
    writeFileSync(File, SavesFile([{ Name: 'slot-2.vsav', Bytes: readFileSync(join(Fixtures, 'demo', Name)) }]));
    const Imported = await ImportIntoPage(Page, File, true);
    assert.equal(Imported.Fault, '', Name);
    // The load screen, slot 2.
    await Page.keyboard.press('F7');
    await Sleep(300);
    await Page.keyboard.press('2');
    await Sleep(500);
    await AtWait(Page);
    assert.equal(await Page.evaluate(() => VekPage.LastFault), '', Name);
    assert.equal(Differing(await LoadedCanvas(Page, Desktop), Desktop), 0, Name);
    await Click(Page);
    await AtWait(Page);
  }
  assert.deepEqual(Errors, []);
  await Browser.Close();
});

test('a saves file far too large is refused by its size before a byte is read, and a large one comes in pieces, whole', async () => {
  const Huge = join(Work, 'huge.vsaves');
  writeFileSync(Huge, '');
  truncateSync(Huge, 2 ** 30);  // sparse: it takes no room on the disk
  // A megabyte and a half after a saves file of no saves, under a checksum of it all: only the whole file, in its
  // order, is refused for those bytes rather than for its checksum.
  const Padding = Buffer.alloc(3 << 19);
  for (let I = 0; I < Padding.length; I++) Padding[I] = (I * 7919) >> 8;
  const Padded = join(Work, 'padded.vsaves');
  writeFileSync(Padded, Sealed(Buffer.concat([SavesFile([]).subarray(0, 16), Padding])));

  const Browser = await Launch();
  const { Page, Errors } = await OpenPage(Browser.Browser, Server.Address);
  // Every read of a file's bytes, by its size.
  await Page.evaluate(() => {
    window.ReadSizes = [];
    for (const Name of ['arrayBuffer', 'text', 'stream', 'bytes']) {
      const Original = Blob.prototype[Name];
      if (!Original) continue;
      Blob.prototype[Name] = function Counted(...Arguments) { window.ReadSizes.push(this.size); return Original.apply(this, Arguments); };
    }
    for (const Name of ['readAsArrayBuffer', 'readAsBinaryString', 'readAsText', 'readAsDataURL']) {
      const Original = FileReader.prototype[Name];
      FileReader.prototype[Name] = function Counted(Blob_, ...Rest) { window.ReadSizes.push(Blob_.size); return Original.call(this, Blob_, ...Rest); };
    }
  });
  const TooLarge = await ImportIntoPage(Page, Huge);
  assert.match(TooLarge.Fault, /not imported: the file is far too large to be a save of this game \(1024 MB\)/);
  assert.deepEqual(await Page.evaluate(() => window.ReadSizes), [], 'nothing of it was read');

  await Page.evaluate(() => { window.ReadSizes = []; });
  const Whole = await ImportIntoPage(Page, Padded);
  assert.match(Whole.Fault, /bytes follow its last file/);
  const Sizes = await Page.evaluate(() => window.ReadSizes);
  assert.ok(Math.max(...Sizes) <= 1 << 20, `pieces of at most 1 MiB: ${Sizes}`);
  assert.equal(Sizes.reduce((Sum, Size) => Sum + Size, 0), readFileSync(Padded).length);
  assert.deepEqual(Errors, []);
  await Browser.Close();
});
