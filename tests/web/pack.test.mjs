// `vektool pack`: the packed game, served on its own, plays at once under its title to its end; a game with
// errors is refused unless forced.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { AtWait, Canvas, Click, Launch, PlaysPackOffline, Reference, Script, NoisyBmp, ServePlain, Site, SkyGame, Vektool } from './helpers.mjs';

const Work = mkdtempSync(join(tmpdir(), 'vek-pack-'));
const Title = '하늘 시험 / Sky test';
const Sky = [40, 90, 200];

function Pack(...Arguments) {
  return spawnSync(Vektool, ['pack', '--site', Site, ...Arguments], { encoding: 'utf8' });
}

let Chrome;
before(async () => { Chrome = await Launch(); });
after(async () => {
  await Chrome?.Close();
  rmSync(Work, { recursive: true, force: true });
});

describe('a packed game', () => {
  const Game = join(Work, 'sky');
  const Out = join(Work, 'published');
  SkyGame(Game, Title, Sky);

  test('is a folder and a zip with the page at the root, the game, gzip copies and the manifest', () => {
    const Result = Pack(Game, Out);
    assert.equal(Result.status, 0, Result.stderr);
    assert.match(Result.stdout, /before the first picture/);
    for (const Name of ['index.html', 'index.html.gz', 'vek.wasm', 'vek.wasm.gz', 'vek.js', 'fonts/slices.json',
      'manifest.webmanifest', 'game/Main.Vek', 'game/Sky.Bmp', 'game/Sky.Bmp.gz', 'game/Sky.Bmp.br', 'vek.wasm.br'])
      assert.ok(existsSync(join(Out, Name)), Name);
    assert.ok(readdirSync(Out).some((Name) => /^main-[A-Z0-9]{8}\.js$/.test(Name)), 'the page\'s bundled modules');
    // The README gives the title; the game never reads it.
    assert.ok(!existsSync(join(Out, 'game', 'README.md')));
    assert.match(Result.stderr, /left out README\.md: the game never reads it \(--all packs it\)/);
    assert.ok(!existsSync(join(Out, 'demo')), 'the demo stays out');
    const Manifest = JSON.parse(readFileSync(join(Out, 'manifest.webmanifest'), 'utf8'));
    assert.equal(Manifest.name, Title);
    for (const Icon of Manifest.icons) assert.ok(existsSync(join(Out, Icon.src)), Icon.src);
    // The service worker keeps the pack's files under a version of the site's and the game's.
    const Version = (Folder) => /const Version = "([^"]+)"/.exec(readFileSync(join(Folder, 'sw.js'), 'utf8'))[1];
    assert.match(Version(Out), new RegExp('^' + Version(Site) + '-[0-9a-f]{8}$'));
    // The zip holds the folder's files as they are.
    const Listed = spawnSync('python3', ['-c',
      'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; print("\\n".join(z.namelist()))',
      Out + '.zip'], { encoding: 'utf8' });
    assert.equal(Listed.status, 0, Listed.stderr);
    const Names = Listed.stdout.trim().split('\n');
    assert.ok(Names.includes('index.html') && Names.includes('game/Main.Vek') && Names.includes('vek.wasm.gz'));
  });

  test('served on its own, the page plays it under its title to its end, and again offline', async () => {
    await PlaysPackOffline(Chrome.Browser, Out, Title, Sky);
  });
});

test('a game with errors is refused unless --force is given', () => {
  const Game = join(Work, 'broken');
  const Out = join(Work, 'broken-pack');
  SkyGame(Game, Title, Sky, ['load back ground("Missing")', 'press any key()']);
  const Refused = Pack(Game, Out);
  assert.equal(Refused.status, 1);
  assert.match(Refused.stderr, /error: .*Missing/);
  assert.match(Refused.stderr, /--force/);
  assert.ok(!existsSync(Out) && !existsSync(Out + '.zip'));
  const Forced = Pack('--force', Game, Out);
  assert.equal(Forced.status, 0, Forced.stderr);
  assert.ok(existsSync(join(Out, 'index.html')));
});

// The title reaches the page inside its own <script> element: no title, given or from the README, may end
// it early or hide the page's own scripts in it.
test('a hostile title leaves the page whole, with its title as given', async () => {
  const Page = await Chrome.Browser.newPage();
  try {
    // The browser's own reading of a page: its scripts, its title and the shipped game's.
    const Parsed = (Html) => Page.evaluate((Text) => {
      const Document = new DOMParser().parseFromString(Text, 'text/html');
      const Shipped = Document.getElementById('shipped-game');
      return { Scripts: Document.scripts.length, Title: Document.title, Body: Document.body.children.length,
        Shipped: Shipped ? JSON.parse(Shipped.textContent).Title : null };
    }, Html);
    const Plain = await Parsed(readFileSync(join(Site, 'index.html'), 'utf8'));
    const Cases = [
      { Title: '<!--<script>', From: 'title' },
      { Title: '<!--<script>', From: 'README' },
      { Title: '</script><script>document.body.remove()</script>', From: 'title' },
      { Title: 'a --> b </SCRIPT </title> \u2028\u2029 &amp;', From: 'README' },
    ];
    for (const [Index, Case] of Cases.entries()) {
      const Game = join(Work, 'hostile-' + Index);
      const Out = join(Work, 'hostile-pack-' + Index);
      SkyGame(Game, Title, Sky, ['halt program()']);
      writeFileSync(join(Game, 'README.md'), Case.Title + '\n');
      const Result = Case.From === 'title' ? Pack('--title', Case.Title, Game, Out) : Pack(Game, Out);
      assert.equal(Result.status, 0, Result.stderr);
      const Shown = await Parsed(readFileSync(join(Out, 'index.html'), 'utf8'));
      assert.deepEqual(Shown, { Scripts: Plain.Scripts + 1, Title: Case.Title, Body: Plain.Body, Shipped: Case.Title },
        Case.From + ': ' + Case.Title);
    }
  } finally {
    await Page.close();
  }
});

// A game of Count pages, page K on its own bitmap BK (no text, so the page's pixels are the desktop's to the
// last one), and a bitmap that nothing reads.
function ManyBitmapGame(Folder, Count) {
  mkdirSync(Folder, { recursive: true });
  const Lines = [];
  for (let K = 1; K <= Count; K++) {
    writeFileSync(join(Folder, `B${K}.Bmp`), NoisyBmp(160, 120, K));
    Lines.push(`load back ground("B${K}")`, 'press any key()');
  }
  writeFileSync(join(Folder, 'Spare.Bmp'), NoisyBmp(16, 16, 99));
  writeFileSync(join(Folder, 'Main.Vek'), Script([...Lines, 'halt program()']));
}

describe('a lazy pack of a game of many bitmaps, on a plain static host', () => {
  const Game = join(Work, 'many');
  const Out = join(Work, 'many-pack');
  const Pages = 8;
  let Server;
  before(async () => {
    ManyBitmapGame(Game, Pages);
    const Result = Pack('--title', 'Many', Game, Out);
    assert.equal(Result.status, 0, Result.stderr);
    Server = await ServePlain(Out);
  });
  after(() => Server?.Stop());
  // Clicks and waits for the next page's wait, its picture shown.
  const TurnPage = async (Page) => {
    const Shown = await Page.evaluate(() => VekPage.Presents);
    await Click(Page);
    await Page.waitForFunction((Before) => VekPage.Presents > Before && VekPage.Waiting, {}, Shown);
  };
  const Game_ = (Path) => decodeURIComponent(new URL(Path).pathname).replace(/^\/game\//, '');
  const Same = (Shown, Expected, What) => {
    assert.deepEqual([Shown.Width, Shown.Height], [Expected.Width, Expected.Height], What);
    assert.ok(Buffer.compare(Buffer.from(Shown.Data), Buffer.from(Expected.Data)) === 0, What + ': the pixels of vektool render');
  };

  test('the pack leaves out what the game never reads, unless --all, and says what a reader downloads', () => {
    assert.ok(!existsSync(join(Out, 'game', 'Spare.Bmp')));
    const All = Pack('--all', '--title', 'Many', Game, join(Work, 'many-all'));
    assert.equal(All.status, 0, All.stderr);
    assert.ok(existsSync(join(Work, 'many-all', 'game', 'Spare.Bmp')));
    assert.doesNotMatch(All.stderr, /Spare/);
    const Said = /downloads (\d+) bytes \(compressed\) before the first picture.*; at most (\d+) bytes in all/.exec(All.stdout);
    assert.ok(Said, All.stdout);
    // The first picture needs one bitmap of the eight.
    const Bitmap = readFileSync(join(Game, 'B1.Bmp')).length;
    assert.ok(Number(Said[2]) - Number(Said[1]) >= (Pages - 1) * Bitmap * 0.9, All.stdout);
  });

  test('the first picture comes before any file the first page does not draw; the pages ahead come while it is read, and a bitmap asked before it came draws as on the desktop', async () => {
    const Page = await Chrome.Browser.newPage();
    try {
      const Errors = [];
      Page.on('pageerror', (Error_) => Errors.push(Error_.message));
      // Requests as they go out, and B6 held at the host until let go.
      const Asked = [];
      let Held = null;
      await Page.setRequestInterception(true);
      Page.on('request', (Request) => {
        Asked.push(Request.url());
        if (Request.url().endsWith('/game/B6.Bmp')) Held = Request; else Request.continue();
      });
      await Page.goto(Server.Address);
      await AtWait(Page);
      const Before = await Page.evaluate(() => performance.getEntriesByType('resource')
        .filter((Entry) => Entry.startTime < VekPage.FirstPageAt && new URL(Entry.name).pathname.startsWith('/game/')).map((Entry) => Entry.name));
      assert.deepEqual(Before.map(Game_).sort(), ['B1.Bmp', 'Main.Vek']);
      Same(await Canvas(Page), Reference(Game, 1), 'page 1');
      // While page 1 is read, the next pages' bitmaps come; turning to page 2 asks for nothing it shows.
      const Turn = () => TurnPage(Page);
      await Page.waitForFunction(() => !VekPage.Opening.Missing().some((Name) => ['B2.Bmp', 'B3.Bmp'].includes(Name)));
      const AtTurn = Asked.length;
      await Turn();
      assert.ok(!Asked.slice(AtTurn).some((Url) => /\/game\/B[123]\.Bmp$/.test(Url)), Asked.slice(AtTurn).join(' '));
      Same(await Canvas(Page), Reference(Game, 2), 'page 2');
      // On to page 5, whose turn reads B6, asked for ahead but held back: the player waits for it.
      for (let K = 3; K <= 5; K++) await Turn();
      await Click(Page);
      await Page.waitForFunction(() => VekPage.Opening.Awaiting > 0);
      assert.ok(Held, 'B6 was asked for ahead');
      assert.equal(await Page.evaluate(() => VekPage.LastFault), '');
      // A wait of more than a moment is said, and unsaid once the file came.
      const Word = () => !document.getElementById('storage-note').hidden && document.getElementById('storage-note-text').textContent;
      await Page.waitForFunction(Word);
      assert.match(await Page.evaluate(Word), /Waiting for the network/);
      const Shown = await Page.evaluate(() => VekPage.Presents);
      Held.continue();
      await Page.waitForFunction((Before) => VekPage.Presents > Before && VekPage.Waiting, {}, Shown);
      Same(await Canvas(Page), Reference(Game, 6), 'page 6, its bitmap held back');
      assert.equal(await Page.evaluate(Word), false);
      assert.deepEqual(Errors, []);
    } finally {
      await Page.close();
    }
  });

  test('made available offline, the game plays to its end with no network, and again after a reload', async () => {
    const Context = await Chrome.Browser.createIncognitoBrowserContext();
    const Page = await Context.newPage();
    try {
      const Errors = [];
      Page.on('pageerror', (Error_) => Errors.push(Error_.message));
      await Page.goto(Server.Address);
      await AtWait(Page);
      await Page.evaluate(() => VekPage.MakeAvailableOffline());
      assert.deepEqual(await Page.evaluate(() => VekPage.Opening.Missing()), []);
      assert.equal(await Page.$eval('#storage-note-progress', (Bar) => Bar.hidden), true);
      await Page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await Page.setOfflineMode(true);
      const PlayToEnd = async () => {
        await AtWait(Page);
        for (let K = 1; K < Pages; K++) await TurnPage(Page);
        Same(await Canvas(Page), Reference(Game, Pages), 'the last page, offline');
        await Click(Page);
        await Page.waitForFunction('VekPage.State === "ended"');
        assert.equal(await Page.evaluate(() => VekPage.LastFault), '');
      };
      await PlayToEnd();
      await Page.reload();
      await PlayToEnd();
      assert.deepEqual(Errors, []);
    } finally {
      await Context.close();
    }
  });
});
