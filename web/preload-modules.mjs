// Lists in the site's index.html every module that main.js imports, however deep, as a modulepreload
// link, so the browser asks for them all with the page instead of one level of imports after another.
// The list replaces whatever modulepreload links the page had. Usage: node preload-modules.mjs SITE
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

// The modules a module's text imports statically (dynamic imports load when asked, so they stay out).
export function Imports(Text) {
  const Found = [];
  for (const Pattern of [/\bfrom\s*['"]\.\/([^'"]+\.js)['"]/g, /^\s*import\s*['"]\.\/([^'"]+\.js)['"]/gm]) {
    for (const Match of Text.matchAll(Pattern)) Found.push(Match[1]);
  }
  return Found;
}

// Every module reached from Entry in Folder, Entry first, each once.
export function Graph(Folder, Entry) {
  const Seen = [];
  const Visit = (Name) => {
    if (Seen.includes(Name) || !existsSync(join(Folder, Name))) return;
    Seen.push(Name);
    for (const Next of Imports(readFileSync(join(Folder, Name), 'utf8'))) Visit(Next);
  };
  Visit(Entry);
  return Seen;
}

export function WithPreloads(Page, Modules) {
  const Links = Modules.map((Name) => `<link rel="modulepreload" href="${Name}">\n`).join('');
  const Bare = Page.replace(/^<link rel="modulepreload"[^>]*>\n/gm, '');
  const At = Bare.search(/^<link rel="stylesheet"/m);
  const Place = At >= 0 ? At : Bare.indexOf('</head>');
  return Bare.slice(0, Place) + Links + Bare.slice(Place);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const Site = process.argv[2];
  const Index = join(Site, 'index.html');
  const Page = readFileSync(Index, 'utf8');
  const Written = WithPreloads(Page, Graph(Site, 'main.js'));
  if (Written !== Page) writeFileSync(Index, Written);
}
