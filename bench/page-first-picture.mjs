// The page's first picture, measured (never asserted): bytes on the wire before the demo's first picture and
// the time to it, on localhost and on a throttled "slow 4G" line with a 4x slower processor, cold cache and
// warm, medians of several runs, side by side in one table; with --waterfall, each condition's requests
// (sent, headers in, done, bytes as sent) and the page's marks for the run nearest the median. "Cold" is a
// fresh browser profile each run; "warm" one that visited the page before, without the service worker (its
// HTTP cache only). Bytes count what came over the wire (compressed, with headers) for requests done before
// the first picture. Several --site folders are measured side by side, their runs interleaved.
// Run: make bench-web, or node bench/page-first-picture.mjs [--runs N] [--waterfall] [--site DIR]...
// (after make web; the node packages are the page tests' own, from tests/web).
import { loadavg } from 'node:os';

import { Launch, Serve, Site } from '../tests/web/helpers.mjs';
import { Load, Profiles } from './page-load.mjs';

const Options = { Runs: 5, Waterfall: false, Sites: [] };
for (let I = 2; I < process.argv.length; I++) {
  const Arg = process.argv[I];
  if (Arg === '--runs') Options.Runs = Math.max(1, Number(process.argv[++I]) || 1);
  else if (Arg === '--waterfall') Options.Waterfall = true;
  else if (Arg === '--site') Options.Sites.push(process.argv[++I]);
  else {
    console.error('usage: node bench/page-first-picture.mjs [--runs N] [--waterfall] [--site DIR]...');
    process.exit(2);
  }
}
if (Options.Sites.length === 0) Options.Sites.push(Site);

const Caches = ['cold', 'warm'];
const Targets = { Bytes: 300e3, 'localhost cold': 400, 'localhost warm': 400, 'slow 4G cold': 2000, 'slow 4G warm': 500 };

const Median = (Values) => {
  const Sorted = [...Values].sort((A, B) => A - B);
  const Middle = Sorted.length >> 1;
  return Sorted.length % 2 ? Sorted[Middle] : (Sorted[Middle - 1] + Sorted[Middle]) / 2;
};

function PrintWaterfall(Title, Run) {
  console.log(`\n${Title}: first picture at ${Run.First.toFixed(0)} ms; ${(Run.Bytes / 1024).toFixed(1)} KiB in ` +
    `${Run.Requests} requests before it`);
  const Times = Object.entries(Run.Times).map(([Name, At]) => `${Name} ${At.toFixed(0)}`).join(', ');
  console.log(`  page's marks (ms): ${Times}`);
  console.log('  ' + 'request'.padEnd(34) + 'sent'.padStart(7) + 'answer'.padStart(8) + 'done'.padStart(8) + 'KiB'.padStart(8));
  for (const Row of Run.Waterfall) {
    const Late = Row.Done > Run.First ? '  (after the picture)' : '';
    const Ms = (Value) => (Number.isNaN(Value) ? '-' : Value.toFixed(0)).padStart(Value === Row.Sent ? 7 : 8);
    console.log('  ' + Row.Path.slice(-34).padEnd(34) + Ms(Row.Sent) + Ms(Row.Answered) + Ms(Row.Done) +
      (Row.Bytes / 1024).toFixed(1).padStart(8) + (Row.Cached ? '  cache' : '') + (Row.Status && Row.Status !== 200 ? '  ' + Row.Status : '') + Late);
  }
}

const Loads = (Values) => Values.map((Value) => Value.toFixed(2)).join(' ');
const LoadBefore = loadavg();
const Servers = [];
for (const Folder of Options.Sites) Servers.push({ Label: Options.Sites.length > 1 ? Folder + ': ' : '', ...(await Serve(Folder)) });
const Chrome = await Launch();
const Results = new Map();
const Warm = new Map();
try {
  // One load not counted, so the browser's own start (its processes, its font cache) falls on no run.
  const Start = await Chrome.Browser.createIncognitoBrowserContext();
  await Load(Start, Servers[0].Address, Profiles[0]);
  await Start.close();
  // Each condition's runs interleave with the others' (and each site's with the other sites'), so a change
  // in the machine's load falls on all.
  for (let Run = 0; Run < Options.Runs; Run++) {
    for (const Profile of Profiles) {
      for (const Cache of Caches) {
        for (const Server of Servers) {
          const Key = Server.Label + Profile.Name + ' ' + Cache;
          let Context = Warm.get(Server.Label + Profile.Name);
          if (Cache === 'cold' || !Context) {
            Context = await Chrome.Browser.createIncognitoBrowserContext();
            if (Cache === 'warm') {
              // The visit that fills the cache, not counted.
              await Load(Context, Server.Address, Profile);
              Warm.set(Server.Label + Profile.Name, Context);
            }
          }
          const Result = await Load(Context, Server.Address, Profile);
          if (Cache === 'cold') await Context.close();
          if (!Results.has(Key)) Results.set(Key, []);
          Results.get(Key).push(Result);
          process.stderr.write(`run ${Run + 1}/${Options.Runs} ${Key}: ${Result.First.toFixed(0)} ms, ${(Result.Bytes / 1024).toFixed(1)} KiB\n`);
        }
      }
    }
  }
} finally {
  await Chrome.Close();
  for (const Server of Servers) Server.Stop();
}

console.log(`\nfirst picture of the demo, medians of ${Options.Runs} runs (machine load ${Loads(LoadBefore)} before, ` +
  `${Loads(loadavg())} after)`);
const Width = Math.max(18, ...[...Results.keys()].map((Key) => Key.length + 2));
console.log('condition'.padEnd(Width) + 'first picture'.padStart(15) + 'range'.padStart(16) + 'on the wire'.padStart(14) + 'requests'.padStart(10) + '  target');
for (const [Key, Runs] of Results) {
  const Firsts = Runs.map((Run) => Run.First);
  const Condition = Key.replace(/^.*: /, '');
  const Time = Median(Firsts);
  const Bytes = Median(Runs.map((Run) => Run.Bytes));
  const Met = Time <= Targets[Condition] && (!Key.endsWith('cold') || Bytes <= Targets.Bytes);
  console.log(Key.padEnd(Width) + (Time.toFixed(0) + ' ms').padStart(15) +
    `${Math.min(...Firsts).toFixed(0)}-${Math.max(...Firsts).toFixed(0)} ms`.padStart(16) +
    ((Bytes / 1000).toFixed(0) + ' KB').padStart(14) + String(Median(Runs.map((Run) => Run.Requests))).padStart(10) +
    `  ${Met ? 'met' : 'MISSED'} (${Targets[Condition]} ms${Key.endsWith('cold') ? ', ' + Targets.Bytes / 1000 + ' KB' : ''})`);
}
if (Options.Waterfall) {
  for (const [Key, Runs] of Results) {
    // The run nearest the median.
    const Time = Median(Runs.map((Run) => Run.First));
    const Nearest = Runs.reduce((Best, Run) => (Math.abs(Run.First - Time) < Math.abs(Best.First - Time) ? Run : Best));
    PrintWaterfall(Key, Nearest);
  }
}
