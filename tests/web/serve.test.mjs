// The page's server (web/serve.mjs): it serves its folder and nothing beside it, in brotli or gzip when the
// browser takes them, from the build's precompressed copies when there are some.
import assert from 'node:assert/strict';
import { get } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliCompressSync, brotliDecompressSync, gunzipSync } from 'node:zlib';

import { Serve } from './helpers.mjs';

const Folder = mkdtempSync(join(tmpdir(), 'vek-serve-'));
const Page = '<!doctype html><p>' + 'the page '.repeat(100);
let Server;
before(async () => {
  mkdirSync(join(Folder, 'site', 'fonts'), { recursive: true });
  mkdirSync(join(Folder, 'site-x'));
  writeFileSync(join(Folder, 'site', 'index.html'), Page);
  writeFileSync(join(Folder, 'site', 'page.js'), 'plain');
  writeFileSync(join(Folder, 'site', 'page.js.br'), brotliCompressSync('from the precompressed copy'));
  writeFileSync(join(Folder, 'site', 'fonts', 'a.woff2'), 'wOF2');
  writeFileSync(join(Folder, 'site', 'main-AB12CD34.js'), 'bundled');
  writeFileSync(join(Folder, 'site-x', 'secret'), 'secret');
  writeFileSync(join(Folder, 'secret'), 'secret');
  Server = await Serve(join(Folder, 'site'));
});
after(() => {
  Server?.Stop();
  rmSync(Folder, { recursive: true, force: true });
});

// { Status, Coding, Body (decoded), Tag, Cache (its Cache-Control) } of a raw request path.
function Fetch(Path, Accept = '', More = {}) {
  return new Promise((Resolve, Reject) => {
    const Address = new URL(Server.Address);
    get({ host: Address.hostname, port: Address.port, path: Path, headers: { 'Accept-Encoding': Accept, ...More } }, (Response) => {
      const Parts = [];
      Response.on('data', (Part) => Parts.push(Part));
      Response.on('end', () => {
        const Coding = Response.headers['content-encoding'] || '';
        let Body = Buffer.concat(Parts);
        if (Coding === 'br') Body = brotliDecompressSync(Body);
        if (Coding === 'gzip') Body = gunzipSync(Body);
        Resolve({ Status: Response.statusCode, Coding, Body: String(Body), Tag: Response.headers.etag, Cache: Response.headers['cache-control'] });
      });
    }).on('error', Reject);
  });
}

describe('the server', () => {
  test('nothing outside its folder, however the path is written', async () => {
    for (const Path of ['/..%2Fsite-x%2Fsecret', '/..%2Fsecret', '/%2E%2E/site-x/secret', '/../site-x/secret',
      '/..%5Csite-x%5Csecret', '/fonts/..%2F..%2Fsite-x%2Fsecret', '/%2Fetc%2Fpasswd']) {
      assert.equal((await Fetch(Path)).Status, 404, Path);
    }
    assert.equal((await Fetch('/')).Body, Page);
    assert.equal((await Fetch('/fonts/a.woff2')).Body, 'wOF2');
  });

  test('brotli or gzip as the browser asks; the precompressed copy when there is one; fonts as they are', async () => {
    const Cases = [
      { Path: '/', Accept: 'gzip, deflate, br', Coding: 'br', Body: Page },
      { Path: '/', Accept: 'gzip', Coding: 'gzip', Body: Page },
      { Path: '/', Accept: '', Coding: '', Body: Page },
      { Path: '/page.js', Accept: 'br', Coding: 'br', Body: 'from the precompressed copy' },
      { Path: '/page.js', Accept: 'identity', Coding: '', Body: 'plain' },
      { Path: '/fonts/a.woff2', Accept: 'br', Coding: '', Body: 'wOF2' },
    ];
    for (const Case of Cases) {
      const Got = await Fetch(Case.Path, Case.Accept);
      assert.deepEqual([Got.Status, Got.Coding, Got.Body], [200, Case.Coding, Case.Body], Case.Path + ' ' + Case.Accept);
    }
  });

  test('a file the browser has is answered with an empty 304 until it changes', async () => {
    const First = await Fetch('/page.js', 'br');
    const Plain = await Fetch('/page.js', '');
    assert.ok(First.Tag && Plain.Tag && First.Tag !== Plain.Tag, 'each coding has its own tag');
    const Again = await Fetch('/page.js', 'br', { 'If-None-Match': First.Tag });
    assert.deepEqual([Again.Status, Again.Body, Again.Tag], [304, '', First.Tag]);
    assert.equal((await Fetch('/page.js', 'br', { 'If-None-Match': 'W/' + First.Tag + ', "other"' })).Status, 304);
    assert.equal((await Fetch('/page.js', '', { 'If-None-Match': First.Tag })).Status, 200, 'a tag of another coding');
    writeFileSync(join(Folder, 'site', 'page.js'), 'changed, and longer');
    const Changed = await Fetch('/page.js', '', { 'If-None-Match': Plain.Tag });
    assert.deepEqual([Changed.Status, Changed.Body], [200, 'changed, and longer']);
    assert.notEqual(Changed.Tag, Plain.Tag);
  });

  test('a versioned address is kept for a year; the page, the worker and anything else are asked about each time', async () => {
    const Year = 'public, max-age=31536000, immutable';
    const Cases = [
      { Path: '/main-AB12CD34.js', Cache: Year },
      { Path: '/fonts/a.woff2?v=0123abcd', Cache: Year },
      { Path: '/page.js?v=1', Cache: Year },
      { Path: '/', Cache: 'no-cache' },
      { Path: '/index.html', Cache: 'no-cache' },
      { Path: '/fonts/a.woff2', Cache: 'no-cache' },
      { Path: '/page.js?x=1', Cache: 'no-cache' },
    ];
    for (const Case of Cases) assert.equal((await Fetch(Case.Path)).Cache, Case.Cache, Case.Path);
  });
});
