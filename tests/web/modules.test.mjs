// The page's modules under node: zip archives read with their bounds, the picture's fit to the stage, the
// opening game fetched as it is read, the page's list of modules to fetch with it, and how the modules hang
// together.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { WithCatalogues } from '../../web/page/catalogues.js';
import { FitPicture } from '../../web/page/layout.js';
import { MakeOpening } from '../../web/page/opening.js';
import { DefaultLimits, ReadZip } from '../../web/page/zip.js';
import { BundledPage, BundleName } from '../../web/bundle.mjs';
import { MakeZip } from './zips.mjs';

const Site = process.env.VEK_SITE || new URL('../../build-web/site', import.meta.url).pathname;

// The modules a module's text imports statically (dynamic imports load when asked, so they stay out).
function Imports(Text) {
  const Found = [];
  for (const Pattern of [/\bfrom\s*['"]\.\/([^'"]+\.js)['"]/g, /^\s*import\s*['"]\.\/([^'"]+\.js)['"]/gm]) {
    for (const Match of Text.matchAll(Pattern)) Found.push(Match[1]);
  }
  return Found;
}

// Reads Zip, collecting what it hands over: { Files: {Path: Buffer}, Fault }.
async function Read(Zip, Limits = DefaultLimits) {
  const Files = {};
  let Fault = null;
  try {
    await ReadZip(new Uint8Array(Zip), 'test.zip', (Path, Data) => { Files[Path] = Buffer.from(Data); }, Limits);
  } catch (Error_) {
    Fault = Error_.message;
  }
  return { Files, Fault };
}

describe('zip archives', () => {
  test('stored and deflated entries, names in UTF-8 or CP949, "\\" between folders, folders skipped', async () => {
    const Korean = Buffer.from([0xB0, 0xD4, 0xC0, 0xD3]);  // 게임 in CP949
    const { Files, Fault } = await Read(MakeZip([
      { Name: 'game/', Data: '' },
      { Name: 'game/Main.Vek', Data: 'print(1, 1, "a")\r\n' },
      { Name: 'game\\pics\\Sky.Bmp', Data: Buffer.alloc(5000, 7), Deflate: true },
      { Name: Buffer.concat([Korean, Buffer.from('/x.txt')]), Data: 'x' },
      { Name: '한글/y.txt', Data: 'y', Deflate: true },
      { Name: '../../up/./z.txt', Data: 'z' },
    ]));
    assert.equal(Fault, null);
    assert.deepEqual(Object.keys(Files).sort(), ['game/Main.Vek', 'game/pics/Sky.Bmp', 'up/z.txt', '게임/x.txt', '한글/y.txt']);
    assert.deepEqual(Files['game/pics/Sky.Bmp'], Buffer.alloc(5000, 7));
    assert.equal(String(Files['한글/y.txt']), 'y');
  });

  test('refused before anything is unpacked, with the reason', async () => {
    const Small = { ...DefaultLimits, MaxBytes: 1 << 20, MaxFiles: 5 };
    const Cases = [
      { Name: 'a name longer than 1024 bytes', Entries: [{ Name: 'a'.repeat(1100), Data: 'x' }], Reason: /longer than 1024 bytes/ },
      { Name: 'a name 2,100 folders deep', Entries: [{ Name: 'd/'.repeat(2100) + 'Main.Vek', Data: 'x' }], Reason: /longer than|folders deep/ },
      { Name: 'a short name 65 folders deep', Entries: [{ Name: 'd/'.repeat(65) + 'f', Data: 'x' }], Reason: /more than 64 folders deep/ },
      { Name: 'a deep folder entry', Entries: [{ Name: 'd/'.repeat(65), Data: '' }], Reason: /folders deep/ },
      { Name: 'more files than the bound', Entries: [1, 2, 3, 4, 5].map((N) => ({ Name: N + '.txt', Data: 'x' })), Reason: /more than 5 files/ },
      { Name: 'claimed sizes past the bound', Entries: [1, 2, 3].map((N) => ({ Name: N + '.bin', Data: Buffer.alloc(400 << 10), Deflate: true })),
        Reason: /more than 1 MB unpacked/ },
    ];
    for (const Case of Cases) {
      // The bad entry comes last: nothing before it may be handed over either.
      const { Files, Fault } = await Read(MakeZip([{ Name: 'Main.Vek', Data: 'x' }, ...Case.Entries]), Small);
      assert.match(Fault ?? '', Case.Reason, Case.Name);
      assert.match(Fault, /^"test\.zip" is not a readable zip archive/, Case.Name);
      assert.deepEqual(Object.keys(Files), [], Case.Name);
    }
  });

  test('unpacked bytes are counted as they come: an entry larger than it claims stops at its claim', async () => {
    const Huge = Buffer.alloc(64 << 20);  // 64 MB of zeros pack into some 64 KB
    const Zip = MakeZip([{ Name: 'Main.Vek', Data: 'x' }, { Name: 'bomb.bin', Data: Huge, Deflate: true, Size: 1000 }]);
    assert.ok(Zip.length < 100 << 10);
    const { Files, Fault } = await Read(Zip);
    assert.match(Fault, /"bomb\.bin" is larger than the archive says/);
    assert.deepEqual(Object.keys(Files), ['Main.Vek']);
  });

  test('damaged archives say so', async () => {
    const Noise = Buffer.from(Array.from({ length: 3000 }, (_, I) => (I * I * 31 + (I >> 3)) & 0xFF));
    const Good = MakeZip([{ Name: 'Main.Vek', Data: Noise, Deflate: true }]);
    const Garbled = Buffer.from(Good);
    Garbled.fill(0xFF, 40, 60);  // inside the deflated data
    const Cases = [
      { Name: 'not a zip', Zip: Buffer.from('just text'), Reason: /no central directory/ },
      { Name: 'cut short', Zip: Good.subarray(0, Good.length - 30), Reason: /no central directory/ },
      { Name: 'garbled data', Zip: Garbled, Reason: /"Main\.Vek" is damaged|larger than/ },
      { Name: 'smaller than claimed', Zip: MakeZip([{ Name: 'Main.Vek', Data: 'abc', Deflate: true, Size: 10 }]), Reason: /"Main\.Vek" is damaged/ },
    ];
    for (const Case of Cases) assert.match((await Read(Case.Zip)).Fault ?? '', Case.Reason, Case.Name);
  });
});

describe('the picture on the stage', () => {
  test('whole multiples when they fill 90 % of the limiting side, else scaled smoothly to fill it', () => {
    const Cases = [
      { Area: [390, 790], Shown: [390, 292.5], Sharp: false, Name: 'phone, portrait' },
      { Area: [844, 390], Shown: [520, 390], Sharp: false, Name: 'phone, landscape' },
      { Area: [640, 480], Shown: [640, 480], Sharp: true, Name: 'exactly the picture' },
      { Area: [1920, 1000], Shown: [1280, 960], Sharp: true, Name: 'twice fills 96 %' },
      { Area: [900, 660], Shown: [880, 660], Sharp: false, Name: 'once would fill 73 %' },
      { Area: [300, 1000], Shown: [300, 225], Sharp: false, Name: 'smaller than the picture' },
      { Area: [0, 500], Shown: null, Name: 'no stage' },
    ];
    for (const Case of Cases) {
      const Fit = FitPicture(Case.Area[0], Case.Area[1], 640, 480);
      assert.deepEqual(Fit && [Fit.Width, Fit.Height], Case.Shown, Case.Name);
      if (Fit) assert.equal(Fit.Sharp, Case.Sharp, Case.Name);
    }
  });
});

describe('the modules fetched with the page', () => {
  test('the page names its bundles and every other file it fetches at its start by a versioned address, again and again', () => {
    const Page = '<head>\n<link rel="preload" href="vek.wasm" as="fetch">\n<script>fetch(\'vek.wasm\'); import(\'./fonts.js\');</script>\n' +
      '<link rel="modulepreload" href="old.js">\n<link rel="stylesheet" href="page.css">\n</head>\n<script type="module" src="main.js"></script>';
    const Named = { 'main.js': 'main-AAAA1111.js', 'fonts.js': 'fonts-BBBB2222.js', 'chunk-CCCC3333.js': 'chunk-CCCC3333.js' };
    const Once = BundledPage(Page, Named, { 'vek.wasm': 'abc123', 'page.css': 'def456' });
    assert.equal(Once, '<head>\n<link rel="preload" href="vek.wasm?v=abc123" as="fetch">\n' +
      '<script>fetch(\'vek.wasm?v=abc123\'); import(\'./fonts-BBBB2222.js\');</script>\n' +
      '<link rel="modulepreload" href="main-AAAA1111.js">\n<link rel="modulepreload" href="fonts-BBBB2222.js">\n' +
      '<link rel="modulepreload" href="chunk-CCCC3333.js">\n<link rel="stylesheet" href="page.css?v=def456">\n</head>\n' +
      '<script type="module" src="main-AAAA1111.js"></script>');
    // A page bundled before takes the new names and versions alone.
    const Again = BundledPage(Once, { ...Named, 'main.js': 'main-DDDD4444.js' }, { 'vek.wasm': '0f0f0f', 'page.css': 'def456' });
    assert.equal(Again, Once.replaceAll('main-AAAA1111.js', 'main-DDDD4444.js').replaceAll('abc123', '0f0f0f'));
  });

  test('the built page lists its bundles, leaves no module loose, and names every file it fetches with its version', () => {
    const Page = readFileSync(join(Site, 'index.html'), 'utf8');
    const Listed = [...Page.matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((Match) => Match[1]);
    const Files = readdirSync(Site);
    assert.deepEqual([...Listed].sort(), Files.filter((Name) => BundleName.test(Name)).sort());
    assert.match(Page, new RegExp(`<script type="module" src="${Listed[0]}">`));
    assert.deepEqual(Files.filter((Name) => Name.endsWith('.js') && !BundleName.test(Name)).sort(), ['sw.js', 'vek.js']);
    for (const Name of ['vek.js', 'vek.wasm', 'page.css', 'fonts/slices.json', 'demo/game.json']) assert.match(Page, new RegExp(Name.replace('.', '\\.') + '\\?v=[0-9a-f]{12}'), Name);
    assert.doesNotMatch(Page, /["'(](vek\.js|vek\.wasm|page\.css|fonts\/[^"')?]+)["')]/, 'an address without its version');
    const Slices = JSON.parse(readFileSync(join(Site, 'fonts', 'slices.json'), 'utf8'));
    for (const Slice of Slices.Slices) assert.match(Slices.Versions[Slice.File] || '', /^[0-9a-f]{12}$/, Slice.File);
  });
});

describe('the voice in the page', () => {
  test('says the player\'s own words, which no module of the page writes again', () => {
    const Header = readFileSync(new URL('../../host/reader/Voicing.h', import.meta.url), 'utf8');
    const Block = Header.slice(Header.indexOf('namespace Spoken {'), Header.indexOf('}  // namespace Spoken'));
    const Words = [...Block.matchAll(/constexpr char \w+\[\] = "([^"]+)";/g)].map((Match) => Match[1]);
    assert.ok(Words.length >= 3, 'the player\'s spoken words are found');
    const Folder = new URL('../../web/page/', import.meta.url);
    for (const Name of readdirSync(Folder).filter((Each) => Each.endsWith('.js'))) {
      const Text = readFileSync(new URL(Name, Folder), 'utf8');
      for (const Said of Words) assert.ok(!Text.includes(Said), `${Name} writes "${Said}" again`);
    }
  });
});

describe('translations dropped with a game', () => {
  test('a loose .po goes into the lang/ folder beside the shallowest Main.Vek; the rest stays', () => {
    const Paths = (Entries) => WithCatalogues(Entries.map((Path) => ({ Path, File: null }))).map((Entry) => Entry.Path);
    assert.deepEqual(Paths(['Game/Main.Vek', 'Game/Sky.Bmp', 'EN.po']), ['Game/Main.Vek', 'Game/Sky.Bmp', 'Game/lang/en.po']);
    assert.deepEqual(Paths(['Game/old/main.vek', 'Game/Main.Vek', 'fr.po', 'Game/lang/de.po']),
      ['Game/old/main.vek', 'Game/Main.Vek', 'Game/lang/fr.po', 'Game/lang/de.po']);
    assert.deepEqual(Paths(['Main.Vek', 'en.po']), ['Main.Vek', 'lang/en.po']);
    assert.deepEqual(Paths(['notes.po', 'Sky.Bmp']), ['notes.po', 'Sky.Bmp'], 'no game: nothing moves');
  });
});

// The first circle of static imports among Modules ({ Name: text }), as [A, B, ..., A], or null.
function ImportCircle(Modules) {
  const State = new Map();  // Name -> 'open' while on the path, 'done' after
  const Path = [];
  const Visit = (Name) => {
    if (State.get(Name) === 'done' || !(Name in Modules)) return null;
    if (State.get(Name) === 'open') return [...Path.slice(Path.indexOf(Name)), Name];
    State.set(Name, 'open');
    Path.push(Name);
    for (const Next of Imports(Modules[Name])) {
      const Found = Visit(Next);
      if (Found) return Found;
    }
    Path.pop();
    State.set(Name, 'done');
    return null;
  };
  for (const Name of Object.keys(Modules).sort()) {
    const Found = Visit(Name);
    if (Found) return Found;
  }
  return null;
}

describe('the page\'s modules', () => {
  const Folder = new URL('../../web/page/', import.meta.url).pathname;
  const Modules = Object.fromEntries(readdirSync(Folder).filter((Name) => Name.endsWith('.js'))
    .map((Name) => [Name, readFileSync(join(Folder, Name), 'utf8')]));

  test('no module imports, however indirectly, one that imports it', () => {
    assert.deepEqual(ImportCircle({ 'a.js': "import './b.js';", 'b.js': "import { C } from './c.js';", 'c.js': "import './a.js';" }),
      ['a.js', 'b.js', 'c.js', 'a.js']);
    assert.equal(ImportCircle(Modules), null);
  });

  // The player called the page through window.VekPage, which main.js set and patched.
  test('no module sets a global but main.js its hook for the tests and start.js the player\'s settings; the player reaches the page through its module', () => {
    const Set = [];
    for (const [Name, Text] of Object.entries(Modules)) {
      for (const Match of Text.matchAll(/\b(?:window|globalThis|self)\.([A-Za-z_$][\w$]*)\s*=[^=]/g)) Set.push(Name + ': ' + Match[1]);
    }
    // Emscripten's player script reads its settings (Module) from the window.
    assert.deepEqual(Set.sort(), ['main.js: VekPage', 'start.js: Module']);
    const Callers = [];
    const Walk = (Folder) => {
      for (const Entry of readdirSync(Folder, { withFileTypes: true })) {
        if (Entry.isDirectory()) {
          if (!/^(\.|build|node_modules$|tests$)/.test(Entry.name)) Walk(join(Folder, Entry.name));
        } else if (/\.(cpp|h)$/.test(Entry.name) && /\bVekPage\b/.test(readFileSync(join(Folder, Entry.name), 'utf8'))) {
          Callers.push(join(Folder, Entry.name));
        }
      }
    };
    Walk(new URL('../../', import.meta.url).pathname);
    assert.deepEqual(Callers, [], 'the player calls the page as Module.Page');
  });
});

describe('the opening game, fetched as it is read', () => {
  // A file system of paths and bytes, a network that fails Failures times for B.Bmp before it answers, and the
  // opening of a game of four files, the first page's in.
  function Opening(Failures = 0) {
    const Files = new Map();
    const FS = { mkdirTree() {}, writeFile: (Path, Data) => Files.set(Path, Data), unlink: (Path) => Files.delete(Path), cwd: () => '/games/demo' };
    const Asked = [];
    const Texts = [];
    const Fetch = async (Url, Options) => {
      Asked.push(Url);
      assert.ok(Options.headers['Vek-Keep'], 'the worker is told to keep it');
      if (Url === 'game/B.Bmp' && Failures-- > 0) throw new TypeError('Failed to fetch');
      return { ok: true, arrayBuffer: async () => new TextEncoder().encode('bytes of ' + Url).buffer };
    };
    const Game = { Folder: 'game', Files: ['Main.Vek', 'A.Bmp', 'B.Bmp', 'pics/C D.Bmp'],
      Pages: [{ Files: ['A.Bmp'] }, { Files: ['B.Bmp'], Text: [{ Text: '가', Bold: true }] }, { Files: ['pics/C D.Bmp'] }] };
    const Made = MakeOpening({ Game, Root: '/games/demo', FS, Fetch, LoadText: (...Values) => Texts.push(Values),
      Arrived: [{ Path: 'Main.Vek', Data: new Uint8Array([1]) }, { Path: 'A.Bmp', Data: new Uint8Array([2]) }] });
    return { Made, Files, Asked, Texts };
  }
  const Settled = () => new Promise((Resolve) => setTimeout(Resolve, 10));

  test('the files not in stand as empty files, and the game waits for one it reads until it comes', async () => {
    const { Made, Files, Asked } = Opening(2);
    assert.deepEqual(Files.get('/games/demo/B.Bmp'), new Uint8Array(0));
    assert.deepEqual([Made.Here('A.Bmp'), Made.Here('./B.Bmp'), Made.Here('/games/demo/pics/../B.Bmp'), Made.Here('/elsewhere/B.Bmp')],
      [true, false, false, true]);
    // The network fails twice: the wait goes on, and ends when the file came.
    await Made.Await('B.Bmp');
    assert.ok(Made.Here('B.Bmp'));
    assert.equal(new TextDecoder().decode(Files.get('/games/demo/B.Bmp')), 'bytes of game/B.Bmp');
    // Asked for first, then again after each failure; the page after it beside it.
    assert.equal(Asked[0], 'game/B.Bmp');
    assert.equal(Asked.filter((Url) => Url === 'game/B.Bmp').length, 3);
  });

  test('a file the host does not have is no file of the game: the player says it is missing', async () => {
    const Files = new Map();
    const Lost = MakeOpening({ Game: { Folder: 'game', Files: ['Main.Vek', 'A.Bmp'] }, Root: '/games/demo',
      FS: { mkdirTree() {}, writeFile: (Path, Data) => Files.set(Path, Data), unlink: (Path) => Files.delete(Path), cwd: () => '/games/demo' },
      Fetch: async () => ({ ok: false, status: 404 }), LoadText() {}, Arrived: [{ Path: 'Main.Vek', Data: new Uint8Array([1]) }] });
    assert.ok(Files.has('/games/demo/A.Bmp'));
    await Lost.Await('A.Bmp');
    assert.ok(!Files.has('/games/demo/A.Bmp'));
    assert.deepEqual(Lost.Missing(), []);
  });

  test('a page shown brings the next pages\' files and text, once each; the rest comes on Complete', async () => {
    const { Made, Asked, Texts } = Opening();
    Made.Shown(1);
    Made.Shown(1);
    await Settled();
    assert.deepEqual(Asked, ['game/B.Bmp', 'game/pics/C%20D.Bmp']);
    assert.deepEqual(Texts, [['가', 16, true]]);
    assert.deepEqual(Made.Missing(), []);
    const Steps = [];
    await Made.Complete((Done, Of) => Steps.push([Done, Of]));
    assert.deepEqual(Steps, [[0, 0]]);
    const Again = Opening();
    await Again.Made.Complete((Done, Of) => Steps.push([Done, Of]));
    assert.deepEqual(Steps.slice(1), [[0, 2], [1, 2], [2, 2]]);
    assert.deepEqual(Again.Made.Kept(), ['game/Main.Vek', 'game/A.Bmp', 'game/B.Bmp', 'game/pics/C%20D.Bmp']);
  });
});
