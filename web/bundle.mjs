// Puts the page's modules into the site as a few files named by their content (esbuild: main.js, the
// font code index.html imports on its own, and what the two share), minifies emscripten's player script
// (vek.js, whose names the player's WebAssembly and the page reach stay), and gives every other file the page
// asks for at its start a version from its content (NAME?v=HASH): in index.html for what it names, in
// fonts/slices.json (Versions) for the slices and metrics fonts.js fetches. A browser may then keep all of
// them for as long as it likes: a new build asks for new addresses. Only index.html and sw.js need asking
// again (README, "Publishing a game" says what a host sends). Usage: node bundle.mjs MODULES SITE, MODULES
// the folder holding main.js and the modules it imports.
import { createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

// The bundles' names: NAME-HASH.js, esbuild's hash being 8 of A-Z and 0-9.
export const BundleName = /^(main|fonts|chunk)-[A-Z0-9]{8}\.js$/;
const Entries = ['main.js', 'fonts.js'];

export const Version = (Bytes) => createHash('sha256').update(Bytes).digest('hex').slice(0, 12);

function Esbuild(Arguments) {
  const Run = spawnSync('esbuild', [...Arguments, '--log-level=warning'], { stdio: ['ignore', 'inherit', 'inherit'] });
  if (Run.error) throw new Error('cannot run esbuild (scripts/install-deps.sh web installs it): ' + Run.error.message);
  if (Run.status !== 0) throw new Error('esbuild failed');
}

// Bundles Modules into Site; the names written, the entries first.
function Bundle(Modules, Site) {
  for (const Name of readdirSync(Site)) {
    // Earlier bundles, and loose modules of builds from before the bundles.
    if (BundleName.test(Name.replace(/\.(gz|br)$/, '')) || existsSync(join(Modules, Name.replace(/\.(gz|br)$/, '')))) rmSync(join(Site, Name));
  }
  const Meta = join(Modules, '.bundle.json');
  Esbuild([...Entries.map((Name) => join(Modules, Name)), '--bundle', '--splitting', '--format=esm', '--minify',
    '--target=es2020', '--entry-names=[name]-[hash]', '--chunk-names=chunk-[hash]', '--outdir=' + Site, '--metafile=' + Meta]);
  const Outputs = JSON.parse(readFileSync(Meta, 'utf8')).outputs;
  const Named = {};
  for (const [Path, Output] of Object.entries(Outputs)) {
    const Name = Path.split('/').pop();
    if (Output.entryPoint) Named[Output.entryPoint.split('/').pop()] = Name;
    else Named[Name] = Name;
  }
  return Named;
}

// Text with each address Name that stands in quotes or brackets given its version.
export function Versioned(Text, Versions) {
  let Out = Text;
  for (const [Name, Hash] of Object.entries(Versions)) {
    const Quoted = Name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    Out = Out.replace(new RegExp(`(["'(])(\\./)?${Quoted}(\\?v=[0-9a-f]+)?(["')])`, 'g'), `$1$2${Name}?v=${Hash}$4`);
  }
  return Out;
}

// The page with its module entry and the font module's import renamed to their bundles, every bundle
// listed as a modulepreload link (before the style sheet), and the other files named with versions.
export function BundledPage(Page, Named, Versions) {
  let Text = Page.replace(/^<link rel="modulepreload"[^>]*>\n/gm, '');
  Text = Text.replace(/(<script type="module" src=")(?:\.\/)?main(?:-[A-Z0-9]{8})?\.js"/, `$1${Named['main.js']}"`);
  Text = Text.replace(/import\('\.\/fonts(?:-[A-Z0-9]{8})?\.js'\)/g, `import('./${Named['fonts.js']}')`);
  const Links = Object.values(Named).map((Name) => `<link rel="modulepreload" href="${Name}">\n`).join('');
  const At = Text.search(/^<link rel="stylesheet"/m);
  const Place = At >= 0 ? At : Text.indexOf('</head>');
  return Versioned(Text.slice(0, Place) + Links + Text.slice(Place), Versions);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [Modules, Site] = process.argv.slice(2);
  const Named = Bundle(Modules, Site);
  // A script, not a module: its top-level names stay as they are.
  Esbuild([join(Site, 'vek.js'), '--minify', '--allow-overwrite', '--outfile=' + join(Site, 'vek.js')]);
  const Read = (Name) => readFileSync(join(Site, Name));
  // The fonts' list names each slice and metrics file's version, and is then versioned itself.
  const Fonts = join(Site, 'fonts');
  const List = JSON.parse(Read('fonts/slices.json'));
  List.Versions = Object.fromEntries(readdirSync(Fonts).filter((Name) => /\.(woff2|txt)$/.test(Name) && !Name.startsWith('LICENSE'))
    .sort().map((Name) => [Name, Version(readFileSync(join(Fonts, Name)))]));
  const ListText = JSON.stringify(List, null, 0) + '\n';
  if (ListText !== String(Read('fonts/slices.json'))) writeFileSync(join(Fonts, 'slices.json'), ListText);
  const Versions = {};
  // The demo's listing too, which a warm visit would otherwise ask about before it can ask for the demo.
  for (const Name of ['vek.js', 'vek.wasm', 'page.css', 'fonts/slices.json', 'icons/icon-192.png', 'demo/game.json']) {
    if (existsSync(join(Site, Name))) Versions[Name] = Version(Read(Name));
  }
  for (const Name of Object.keys(List.Versions).filter((Each) => Each.endsWith('.txt'))) Versions['fonts/' + Name] = List.Versions[Name];
  const Page = String(Read('index.html'));
  const Written = BundledPage(Page, Named, Versions);
  if (Written !== Page) writeFileSync(join(Site, 'index.html'), Written);
}
