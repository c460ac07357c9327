// Writes the site's service worker (sw.js): the worker's text (service-worker.js) under the build's version,
// a hash of every file it keeps, and the list of those files: the site's own, less the compressed copies
// and the demo (the page names its opening game's files to the worker itself, in a pack too). The same
// list, one file a line, goes to site-files.txt, from which `vektool pack` takes the page into a pack (and
// its worker, whose version it extends with the game's): the site's files are listed here only.
// Usage: node offline.mjs SITE
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

export const WorkerFile = 'sw.js';
export const ListFile = 'site-files.txt';

// The files the worker keeps, as addresses relative to the site, sorted.
export function KeptFiles(Site) {
  const Found = [];
  const Walk = (Folder) => {
    for (const Entry of readdirSync(Folder, { withFileTypes: true })) {
      const Path = join(Folder, Entry.name);
      const Name = relative(Site, Path).split(sep).join('/');
      if (Entry.name.startsWith('.')) continue;
      if (Entry.isDirectory()) { if (Name !== 'demo') Walk(Path); continue; }
      if (/\.(gz|br)$/i.test(Name) || Name === WorkerFile || Name === ListFile) continue;
      Found.push(Name);
    }
  };
  Walk(Site);
  return Found.sort();
}

export function WorkerText(Site, Template) {
  const Files = KeptFiles(Site);
  const Hash = createHash('sha256');
  for (const Name of Files) Hash.update(Name + '\0').update(readFileSync(join(Site, Name))).update('\0');
  Hash.update(Template);
  const Version = Hash.digest('hex').slice(0, 16);
  return '// Made by web/offline.mjs: this build\'s version and the files the worker keeps.\n' +
    'const Version = ' + JSON.stringify(Version) + ';\n' +
    'const Files = ' + JSON.stringify(Files) + ';\n\n' + Template;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const Site = process.argv[2];
  const Template = readFileSync(new URL('./service-worker.js', import.meta.url), 'utf8');
  const Written = (Name, Text) => {
    let Old = '';
    try { Old = readFileSync(join(Site, Name), 'utf8'); } catch { /* the first build */ }
    if (Old !== Text) writeFileSync(join(Site, Name), Text);
  };
  Written(WorkerFile, WorkerText(Site, Template));
  Written(ListFile, KeptFiles(Site).map((Name) => Name + '\n').join(''));
}
