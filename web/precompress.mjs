// Writes NAME.gz and NAME.br beside each file of the site that compression shrinks, for static hosts that
// send them to browsers asking for them (web/serve.mjs does). Files already compressed (WOFF2, PNG, zip)
// are left as they are; a compressed copy newer than its file is kept. Usage: node precompress.mjs SITE
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

export const Compressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.json', '.webmanifest', '.txt', '.svg', '.bmp', '.vek', '.ttf']);

function Walk(Folder) {
  for (const Entry of readdirSync(Folder, { withFileTypes: true })) {
    const Path = join(Folder, Entry.name);
    if (Entry.isDirectory()) { Walk(Path); continue; }
    if (!Compressible.has(extname(Entry.name).toLowerCase())) continue;
    const Changed = statSync(Path).mtimeMs;
    const Stale = (Copy) => { try { return statSync(Copy).mtimeMs < Changed; } catch { return true; } };
    if (!Stale(Path + '.gz') && !Stale(Path + '.br')) continue;
    const Bytes = readFileSync(Path);
    writeFileSync(Path + '.gz', gzipSync(Bytes, { level: 9 }));
    writeFileSync(Path + '.br', brotliCompressSync(Bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_SIZE_HINT]: Bytes.length } }));
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) Walk(process.argv[2]);
