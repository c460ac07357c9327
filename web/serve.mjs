// Serves a built page folder on localhost (default build-web, port 8014) and prints its address.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';

const Root = resolve(process.argv[2] || 'build-web');
const Port = Number(process.argv[3] || process.env.PORT || 8014);
const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.json': 'application/json', '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8', '.zip': 'application/zip',
};

const Server = createServer(async (Request, Response) => {
  try {
    const Path = decodeURIComponent(new URL(Request.url, 'http://localhost').pathname);
    let File = normalize(join(Root, Path));
    if (!File.startsWith(Root)) throw new Error('outside');
    if ((await stat(File)).isDirectory()) File = join(File, 'index.html');
    const Body = await readFile(File);
    Response.writeHead(200, { 'Content-Type': Types[extname(File).toLowerCase()] || 'application/octet-stream',
      'Cache-Control': 'no-cache' });
    Response.end(Body);
  } catch {
    Response.writeHead(404, { 'Content-Type': 'text/plain' });
    Response.end('Not found');
  }
});
Server.listen(Port, '127.0.0.1', () => {
  console.log(`vek: serving ${Root} at http://127.0.0.1:${Server.address().port}/ (Ctrl+C stops)`);
});
