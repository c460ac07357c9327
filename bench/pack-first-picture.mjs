// Packs measured (never asserted), side by side in one run, medians of several interleaved runs, cold cache
// (a fresh profile each run): the site's demo beside the demo's pack (`vektool pack demo`), both served
// with the precompressed copies (web/serve.mjs); a generated game of 100 noisy 24-bit 640x480 bitmaps
// whose first page uses one, its pack on a plain static host (no compression) and on a compressing one;
// for each, bytes before the first picture (the first page's whole picture, as its wait begins), the first
// picture on localhost and on slow 4G (1.6 Mbit/s,
// 150 ms, 4x slower processor), and on slow 4G the first page turns with the reader waiting 3 s a page.
// Run: node bench/pack-first-picture.mjs [--runs N] (after make and make web; the node packages are the
// page tests' own, from tests/web).
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { Launch, NoisyBmp, Root, Script, Serve, ServePlain, Site, Vektool } from '../tests/web/helpers.mjs';
import { Load, Profiles } from './page-load.mjs';

let Runs = 3;
for (let I = 2; I < process.argv.length; I++) {
  if (process.argv[I] === '--runs') Runs = Math.max(1, Number(process.argv[++I]) || 1);
  else {
    console.error('usage: node bench/pack-first-picture.mjs [--runs N]');
    process.exit(2);
  }
}

const Work = mkdtempSync(join(tmpdir(), 'vek-pack-bench-'));
const Pack = (Game, Out) => {
  const Run = spawnSync(Vektool, ['pack', '--site', Site, Game, Out], { encoding: 'utf8' });
  if (Run.status !== 0) throw new Error('vektool pack: ' + Run.stderr);
  return Run.stdout.trim();
};

// 100 bitmaps of noise (which no compression shrinks), page K on BK with a line of text.
const Many = join(Work, 'many');
mkdirSync(Many);
const Lines = [];
for (let K = 1; K <= 100; K++) {
  writeFileSync(join(Many, `B${K}.Bmp`), NoisyBmp(640, 480, K));
  Lines.push(`load back ground("B${K}")`, `print(20, 20, "page ${K}")`, 'press any key()');
}
writeFileSync(join(Many, 'Main.Vek'), Script([...Lines, 'halt program()']));
const Said = { demo: Pack(join(Root, 'demo'), join(Work, 'demo-pack')), many: Pack(Many, join(Work, 'many-pack')) };

// The first turns after the first picture: the reader waits 3 s on each page, then clicks; the time from
// the click to the next page's picture.
const Turns = 3;
async function TurnPages(Page) {
  const Took = [];
  for (let Turn = 0; Turn < Turns; Turn++) {
    await Page.waitForFunction('VekPage.Waiting', { timeout: 120000, polling: 20 });
    await new Promise((Resolve) => setTimeout(Resolve, 3000));
    const Before = await Page.evaluate(() => VekPage.Presents);
    const Box = await (await Page.$('#screen')).boundingBox();
    const Clicked = await Page.evaluate(() => performance.now());
    await Page.mouse.click(Box.x + 5, Box.y + 5);
    await Page.waitForFunction((Count) => VekPage.Presents > Count && VekPage.Waiting, { timeout: 120000, polling: 10 }, Before);
    // The picture of the next page: the last present before its wait.
    Took.push(await Page.evaluate((From) => VekPage.LastPresentAt - From, Clicked));
  }
  return Took;
}

const Conditions = [
  { Name: 'site demo', Folder: Site, Server: Serve },
  { Name: 'demo pack', Folder: join(Work, 'demo-pack'), Server: Serve },
  { Name: '100-bitmap pack, plain host', Folder: join(Work, 'many-pack'), Server: ServePlain },
  { Name: '100-bitmap pack, compressing host', Folder: join(Work, 'many-pack'), Server: Serve },
];
const Median = (Values) => {
  const Sorted = [...Values].sort((A, B) => A - B);
  const Middle = Sorted.length >> 1;
  return Sorted.length % 2 ? Sorted[Middle] : (Sorted[Middle - 1] + Sorted[Middle]) / 2;
};
const LoadBefore = loadavg();
const Chrome = await Launch();
const Results = new Map();
try {
  for (const Condition of Conditions) Condition.Serving = await Condition.Server(Condition.Folder);
  const Start = await Chrome.Browser.createIncognitoBrowserContext();
  await Load(Start, Conditions[0].Serving.Address, Profiles[0], null, 'FirstPageAt');
  await Start.close();
  for (let Run = 0; Run < Runs; Run++) {
    for (const Condition of Conditions) {
      for (const Profile of Profiles) {
        const Key = Condition.Name + ', ' + Profile.Name;
        const Context = await Chrome.Browser.createIncognitoBrowserContext();
        const Slow = Profile.Name !== 'localhost';
        const Result = await Load(Context, Condition.Serving.Address, Profile, Slow ? TurnPages : null, 'FirstPageAt');
        await Context.close();
        if (!Results.has(Key)) Results.set(Key, []);
        Results.get(Key).push(Result);
        process.stderr.write(`run ${Run + 1}/${Runs} ${Key}: ${Result.First.toFixed(0)} ms, ${(Result.Bytes / 1024).toFixed(1)} KiB` +
          (Result.After ? `, turns ${Result.After.map((Ms) => Ms.toFixed(0)).join(' ')} ms` : '') + '\n');
      }
    }
  }
} finally {
  await Chrome.Close();
  for (const Condition of Conditions) Condition.Serving?.Stop();
}

const Loads = (Values) => Values.map((Value) => Value.toFixed(2)).join(' ');
console.log(`vektool pack says:\n  demo: ${Said.demo}\n  100 bitmaps: ${Said.many}`);
console.log(`\npacks, medians of ${Runs} cold runs (machine load ${Loads(LoadBefore)} before, ${Loads(loadavg())} after)`);
console.log('condition'.padEnd(46) + 'first picture'.padStart(14) + 'range'.padStart(16) + 'before it'.padStart(12) + 'requests'.padStart(10) + '  page turns');
for (const [Key, List] of Results) {
  const Firsts = List.map((Run) => Run.First);
  const TurnsText = List[0].After
    ? Array.from({ length: Turns }, (_, Turn) => Median(List.map((Run) => Run.After[Turn])).toFixed(0)).join(' / ') + ' ms'
    : '';
  console.log(Key.padEnd(46) + (Median(Firsts).toFixed(0) + ' ms').padStart(14) +
    `${Math.min(...Firsts).toFixed(0)}-${Math.max(...Firsts).toFixed(0)} ms`.padStart(16) +
    ((Median(List.map((Run) => Run.Bytes)) / 1000).toFixed(0) + ' KB').padStart(12) +
    String(Median(List.map((Run) => Run.Requests))).padStart(10) + '  ' + TurnsText);
}
const Bitmap = readFileSync(join(Many, 'B1.Bmp')).length;
console.log(`\none bitmap of the 100: ${(Bitmap / 1000).toFixed(0)} KB; the game: ${(100 * Bitmap / 1e6).toFixed(1)} MB`);
rmSync(Work, { recursive: true, force: true });
