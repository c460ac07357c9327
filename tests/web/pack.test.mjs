// `vektool pack`: the packed game, served on its own, plays at once under its title to its end; a game with
// errors is refused unless forced.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { Launch, PlaysPackOffline, Site, SkyGame, Vektool } from './helpers.mjs';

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
    for (const Name of ['index.html', 'index.html.gz', 'vek.wasm', 'vek.wasm.gz', 'vek.js', 'main.js', 'fonts/slices.json',
      'manifest.webmanifest', 'game/Main.Vek', 'game/Sky.Bmp', 'game/Sky.Bmp.gz', 'game/README.md'])
      assert.ok(existsSync(join(Out, Name)), Name);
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
