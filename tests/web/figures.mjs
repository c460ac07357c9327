// The page's figures (measured, never asserted): load to first picture and the bytes it took, download
// size, and a counted loop of 1,000,000 turns against the native vektool. Run: node tests/web/figures.mjs
// (after make web).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { AtWait, Launch, MakeZip, PlayZip, Script, Serve, Site, Vektool } from './helpers.mjs';

const Median = (Values) => [...Values].sort((A, B) => A - B)[Math.floor(Values.length / 2)];

const Code = readdirSync(Site).filter((Name) => /\.(wasm|js|css|html)$/.test(Name));
const Sizes = Code.map((Name) => {
  const Bytes = readFileSync(join(Site, Name));
  return { Name, Raw: Bytes.length, Gzip: gzipSync(Bytes, { level: 9 }).length };
});
const Total = Sizes.reduce((Sum, Size) => Sum + Size.Gzip, 0);
console.log('download without the font, gzip -9: ' + (Total / 1024).toFixed(0) + ' KiB (' +
  Sizes.map((Size) => `${Size.Name} ${(Size.Raw / 1024).toFixed(0)} -> ${(Size.Gzip / 1024).toFixed(0)} KiB`).join(', ') + ')');

const Server = await Serve();
const Chrome = await Launch();
try {
  const Loads = [];
  for (let Run = 0; Run < 5; Run++) {
    const Page = await Chrome.Browser.newPage();
    await Page.setCacheEnabled(Run > 0);
    // Bytes on the wire (compressed as sent) until the first picture, fonts apart.
    const Session = await Page.target().createCDPSession();
    await Session.send('Network.enable');
    const Urls = new Map();
    const Wire = { All: 0, Fonts: 0, Slices: 0 };
    let Counting = true;
    Session.on('Network.requestWillBeSent', (Event) => Urls.set(Event.requestId, Event.request.url));
    Session.on('Network.loadingFinished', (Event) => {
      if (!Counting) return;
      Wire.All += Event.encodedDataLength;
      if (/\/fonts\//.test(Urls.get(Event.requestId) || '')) Wire.Fonts += Event.encodedDataLength;
      if (/\.woff2(\?|$)/.test(Urls.get(Event.requestId) || '')) Wire.Slices++;
    });
    await Page.goto(Server.Address);
    await AtWait(Page);
    Counting = false;
    Loads.push(await Page.evaluate(() => VekPage.FirstPictureAt));
    if (Run === 0) {
      console.log(`bytes before the first picture, without cache: ${(Wire.All / 1024).toFixed(0)} KiB, of which fonts ` +
        `${(Wire.Fonts / 1024).toFixed(0)} KiB (${Wire.Slices} slices and their list)`);
    }
    await Page.close();
  }
  console.log('page load to first picture: median ' + Median(Loads).toFixed(0) + ' ms of ' +
    Loads.map((Value) => Value.toFixed(0)).join(', ') + ' (the first without cache)');

  const Loop = Script(['variable i, x', 'x = 0', 'for i = 1 to 1000000', '   x = x + 1', 'halt program()']);
  const Empty = Script(['variable i, x', 'halt program()']);
  const Page = await Chrome.Browser.newPage();
  await Page.goto(Server.Address);
  await AtWait(Page);
  const PageTimes = [];
  for (let Run = 0; Run < 3; Run++) {
    await PlayZip(Page, MakeZip([{ Name: 'Main.Vek', Data: Loop }]), 'loop.zip');
    await Page.waitForFunction('VekPage.State === "ended"', { timeout: 120000 });
    PageTimes.push(await Page.evaluate(() => VekPage.Times.Ended - VekPage.Times.Start));
  }
  const Folder = mkdtempSync(join(tmpdir(), 'vek-loop-'));
  const Native = (Text) => {
    writeFileSync(join(Folder, 'Main.Vek'), Text);
    const Times = [];
    for (let Run = 0; Run < 3; Run++) {
      const Start = process.hrtime.bigint();
      spawnSync(Vektool, ['render', '--out', join(Folder, 'out.png'), Folder]);
      Times.push(Number(process.hrtime.bigint() - Start) / 1e6);
    }
    return Median(Times);
  };
  const NativeLoop = Native(Loop) - Native(Empty);
  rmSync(Folder, { recursive: true, force: true });
  console.log(`counted loop of 1,000,000 turns: page ${Median(PageTimes).toFixed(0)} ms (start to end of game), ` +
    `native ${NativeLoop.toFixed(0)} ms (vektool render, start-up taken off): ${(Median(PageTimes) / NativeLoop).toFixed(1)} x`);
} finally {
  await Chrome.Close();
  Server.Stop();
}
