// Serves a built site folder on localhost (default build-web/site, port 8014) and prints its address.
// Answers in brotli or gzip when the browser takes them: the precompressed copy beside a file when the
// build wrote one, else compressed on the way (quickly, and kept while the file is unchanged). Each answer
// carries a validator (size and time of the file), so a browser's next visit asks "changed?" and gets an
// empty 304 instead of the file again; what the page asks for by a versioned address is not asked about at
// all for a year.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, isAbsolute, join, relative, resolve, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { BundleName } from './bundle.mjs';
import { Compressible } from './precompress.mjs';

const Root = resolve(process.argv[2] || 'build-web/site');
const Port = Number(process.argv[3] || process.env.PORT || 8014);
const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.json': 'application/json',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8', '.zip': 'application/zip',
};

// How long a browser may keep an answer: an address that names its content (a bundle, or any file asked for
// with its version, ?v=) for a year without asking again; anything else (index.html, the worker, a game's
// files) is asked about again at each use, and comes back as an empty "unchanged" while it is.
function CacheControl(Address) {
  const Url = new URL(Address, 'http://localhost');
  const Named = Url.searchParams.has('v') || BundleName.test(Url.pathname.split('/').pop());
  return Named ? 'public, max-age=31536000, immutable' : 'no-cache';
}

// The file a request names, or null when the name leads outside the root.
function Inside(Root_, Path) {
  const File = resolve(join(Root_, Path));
  const Relative = relative(Root_, File);
  if (Relative === '..' || Relative.startsWith('..' + sep) || isAbsolute(Relative)) return null;
  return File;
}

const Quick = {
  br: (Bytes) => brotliCompressSync(Bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 5 } }),
  gzip: (Bytes) => gzipSync(Bytes, { level: 6 }),
};
const Compressed = new Map();
async function Compress(File, Coding) {
  const Key = Coding + ' ' + File + ' ' + (await stat(File)).mtimeMs;
  if (!Compressed.has(Key)) Compressed.set(Key, Quick[Coding](await readFile(File)));
  return Compressed.get(Key);
}

async function Exists(File) { try { return (await stat(File)).isFile(); } catch { return false; } }

const Server = createServer(async (Request, Response) => {
  try {
    let File = Inside(Root, decodeURIComponent(new URL(Request.url, 'http://localhost').pathname));
    if (!File) throw new Error('outside');
    let Info = await stat(File);
    if (Info.isDirectory()) {
      File = join(File, 'index.html');
      Info = await stat(File);
    }
    const Extension = extname(File).toLowerCase();
    const Takes = String(Request.headers['accept-encoding'] || '');
    const Headers = { 'Content-Type': Types[Extension] || 'application/octet-stream', 'Cache-Control': CacheControl(Request.url) };
    let Coding = '';
    if (Compressible.has(Extension)) {
      Headers.Vary = 'Accept-Encoding';
      Coding = ['br', 'gzip'].find((Each) => new RegExp('\\b' + Each + '\\b').test(Takes)) || '';
    }
    Headers.ETag = `"${Info.size.toString(36)}-${Math.floor(Info.mtimeMs).toString(36)}${Coding ? '-' + Coding : ''}"`;
    const Asked = String(Request.headers['if-none-match'] || '');
    if (Asked.split(',').some((Tag) => Tag.trim().replace(/^W\//, '') === Headers.ETag)) {
      Response.writeHead(304, { ETag: Headers.ETag, 'Cache-Control': Headers['Cache-Control'], ...(Headers.Vary ? { Vary: Headers.Vary } : {}) });
      Response.end();
      return;
    }
    let Body;
    if (Coding) {
      const Suffix = Coding === 'br' ? '.br' : '.gz';
      Body = (await Exists(File + Suffix)) ? await readFile(File + Suffix) : await Compress(File, Coding);
      Headers['Content-Encoding'] = Coding;
    }
    Body ??= await readFile(File);
    Response.writeHead(200, Headers);
    Response.end(Request.method === 'HEAD' ? undefined : Body);
  } catch {
    Response.writeHead(404, { 'Content-Type': 'text/plain' });
    Response.end('Not found');
  }
});
Server.listen(Port, '127.0.0.1', () => {
  console.log(`vek: serving ${Root} at http://127.0.0.1:${Server.address().port}/ (Ctrl+C stops)`);
});
