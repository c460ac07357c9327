// The page's core in each engine (Chromium, Firefox ESR, WebKitGTK; engines.mjs says what each lacks): the
// demo's first picture, a page turn and the menu; a quick save kept across a reload and loaded again;
// the page offline after a visit; a zip opened, kept and listed again after a reload; the shelf in a
// private session; the page without OPFS or navigator.storage (WebKit); the voice without a Korean one;
// and the service worker over reloads. Each engine's first-picture time on localhost is printed as a note (never a test).
import assert from 'node:assert/strict';
import { createServer, request } from 'node:http';
import { after, before, describe, test } from 'node:test';

import { MakeZip, Script, Serve, SolidBmp } from './helpers.mjs';
import { Engines, StartEngine } from './engines.mjs';

const SavesRoot = '/home/web_user/.local/share/vek/saves';
const Zip = MakeZip([
  { Name: 'Main.Vek', Data: Script(['init display()', 'open display(640, 480)', 'load back ground("Blue")', 'press any key()', 'load back ground("Red")', 'press any key()']) },
  { Name: 'Blue.Bmp', Data: SolidBmp(640, 480, [0, 0, 200]) },
  { Name: 'Red.Bmp', Data: SolidBmp(640, 480, [200, 0, 0]) },
]);
const Kept = async (Tab) => (await Tab.Evaluate(async () => VekPage.Shelf.ListGames().then((List) => List.map((Game) => Game.Name), (Fault) => 'fault: ' + Fault)));
const KeptOffline = 'VekPage.Offline && VekPage.Offline.then && (VekPage.Offline.then((Kept) => { VekPage.KeptOffline = Kept; }), VekPage.KeptOffline === true)';

// A server in front of Upstream that, once told to Hold(Pattern), answers the files it names with their
// headers and the first half of their body, and the rest only at Release().
async function HoldingProxy(Upstream) {
  let Held = null;
  const Server = createServer((In, Out) => {
    const Holding = Held && Held.Pattern.test(In.url) ? Held : null;
    const Headers = { ...In.headers };
    if (Holding) {
      delete Headers['if-none-match'];  // a body to hold, not an empty "unchanged"
      delete Headers['if-modified-since'];
    }
    const Up = request(new URL(In.url, Upstream), { method: In.method, headers: Headers }, (Answer) => {
      Out.writeHead(Answer.statusCode, Answer.headers);
      if (!Holding) { Answer.pipe(Out); return; }
      const Body = [];
      Answer.on('data', (Chunk) => Body.push(Chunk));
      Answer.on('end', () => {
        const Whole = Buffer.concat(Body);
        Out.write(Whole.subarray(0, Whole.length >> 1));
        Holding.Rest.push(() => Out.end(Whole.subarray(Whole.length >> 1)));
      });
    });
    Up.on('error', () => Out.destroy());
    Out.on('error', () => {});
    In.pipe(Up);
  });
  await new Promise((Resolve) => Server.listen(0, '127.0.0.1', Resolve));
  return {
    Address: `http://127.0.0.1:${Server.address().port}/`,
    Hold: (Pattern) => { Held = { Pattern, Rest: [] }; },
    Release: () => { const Was = Held; Held = null; for (const Send of Was?.Rest || []) Send(); },
    Stop: () => { Server.closeAllConnections(); Server.close(); },
  };
}
const Note = (Tab) => Tab.Evaluate(() => (document.getElementById('storage-note').hidden ? '' : document.getElementById('storage-note-text').textContent));

for (const Engine of Engines) {
  describe(`the page in ${Engine}`, () => {
    let Server;
    let Browser;
    before(async () => {
      Server = await Serve();
      Browser = await StartEngine(Engine);
    });
    after(async () => {
      await Browser?.Close();
      Server?.Stop();
    });

    test('the demo: its first picture, a page turn and the menu', async () => {
      const Tab = await Browser.Open(Server.Address);
      await Tab.AtWait();
      console.log(`# ${Engine}: first picture ${Math.round(await Tab.Evaluate(() => VekPage.FirstPictureAt))} ms after the page began (localhost)`);
      await Tab.Turn();
      await Tab.Evaluate(() => document.getElementById('menu-button').click());
      await Tab.WaitFor('!document.getElementById("menu").hidden');
      assert.ok(await Tab.Evaluate(() => document.querySelectorAll('#menu-items button').length) >= 10);
      await Tab.Key('Escape');
      await Tab.WaitFor('document.getElementById("menu").hidden');
      await Tab.Close();
    });

    test('a quick save outlives a reload and loads again; after a visit the page plays offline', async () => {
      const Tab = await Browser.Open(Server.Address);
      await Tab.AtWait();
      await Tab.Turn();
      const Saved = await Tab.Evaluate(() => VekPage.Reading.Current.Number);
      await Tab.Key('F5');
      await Tab.WaitFor(`Module.FS.analyzePath(${JSON.stringify(SavesRoot)}).exists && Module.FS.readdir(${JSON.stringify(SavesRoot)}).some((Game) => Game[0] !== '.' && Module.FS.analyzePath(${JSON.stringify(SavesRoot)} + '/' + Game + '/quick.vsav').exists)`);
      // The browser's storage is written after the file; the worker keeps the page meanwhile.
      await Tab.WaitFor(KeptOffline);
      await Tab.Reload();
      await Tab.AtWait();
      assert.notEqual(await Tab.Evaluate(() => VekPage.Reading.Current.Number), Saved);
      await Tab.Key('F9');
      await Tab.WaitFor(`VekPage.Waiting && VekPage.Reading.Current && VekPage.Reading.Current.Number === ${Saved}`);
      // No network: the worker's copy plays.
      Server.Stop();
      try {
        await Tab.Reload();
        await Tab.AtWait();
        assert.equal(await Tab.Evaluate(() => VekPage.LastFault || ''), '');
      } finally {
        Server = await Serve();
      }
      await Tab.Close();
    });

    // The worker answered a file of the opening game only once it had stored it again whole: the page
    // waited for the whole body, and Firefox failed a request at reloads.
    test('over reloads no request fails and nothing goes wrong in the page; a kept file is answered as it comes', async () => {
      const Proxy = await HoldingProxy(Server.Address);
      try {
        const Tab = await Browser.Open(Proxy.Address);
        await Tab.AtWait();
        await Tab.WaitFor(KeptOffline);
        for (let Reload = 0; Reload < 2; Reload++) {
          await Tab.Reload();
          await Tab.AtWait();
        }
        if (Tab.Problems) assert.deepEqual(Tab.Problems, []);
        Proxy.Hold(/^\/demo\/Sky\.Bmp$/);
        await Tab.Evaluate(() => { fetch('demo/Sky.Bmp').then((Answer) => { window.HeldAnswer = Answer.status; }); });
        await Tab.WaitFor('window.HeldAnswer === 200', 10000).finally(Proxy.Release);
        await Tab.Close();
      } finally {
        Proxy.Stop();
      }
    });

    test('a zip opened is kept, and listed again after a reload', async () => {
      const Tab = await Browser.Open(Server.Address);
      await Tab.AtWait();
      await Tab.PlayZip(Zip, 'blue.zip');
      assert.equal(await Tab.Evaluate(() => VekPage.LastFault), '');
      const Deadline = Date.now() + 10000;
      while (!(await Kept(Tab)).includes('blue.zip') && Date.now() < Deadline) await new Promise((Resolve) => setTimeout(Resolve, 100));
      await Tab.Reload();
      await Tab.AtWait();
      assert.deepEqual(await Kept(Tab), ['blue.zip']);
      await Tab.Close();
    });

    test('without a Korean voice the voice stays off, and the reader is told', async () => {
      const Tab = await Browser.Open(Server.Address);
      await Tab.AtWait();
      const Voices = await Tab.Evaluate(() => (window.speechSynthesis ? speechSynthesis.getVoices().map((Voice) => Voice.lang) : null));
      if (Voices && Voices.some((Lang) => /^ko/i.test(Lang))) { await Tab.Close(); return; }
      await Tab.Key('v');
      await Tab.WaitFor('!document.getElementById("notice").hidden && /no Korean voice|cannot speak/.test(document.getElementById("notice").textContent)', 6000);
      assert.equal(await Tab.Evaluate(() => VekPage.Reading.Voice.On), false);
      await Tab.Close();
    });
  });

  describe(`the page in a private session of ${Engine}`, () => {
    let Server;
    let Browser;
    before(async () => {
      Server = await Serve();
      Browser = await StartEngine(Engine, { Private: true });
    });
    after(async () => {
      await Browser?.Close();
      Server?.Stop();
    });

    // WebKit's private store refused the shelf's Blobs, and the reader was told "null".
    test('the storage note shows, a zip opened is kept on the shelf (or the reader is told plainly why not), saves go on', async () => {
      const Tab = await Browser.Open(Server.Address);
      await Tab.AtWait();
      const Storage = await Tab.Evaluate(() => [typeof navigator.storage, typeof navigator.storage?.getDirectory]);
      if (Engine === 'webkit') assert.deepEqual(Storage, ['undefined', 'undefined']);
      await Tab.WaitFor('/may delete your saves/.test(document.getElementById("storage-note-text").textContent)', 15000);
      await Tab.Evaluate(() => document.getElementById('storage-note-ok').click());
      await Tab.PlayZip(Zip, 'blue.zip');
      assert.equal(await Tab.Evaluate(() => VekPage.LastFault), '');
      const Deadline = Date.now() + 10000;
      let List = [];
      while (!(List = await Kept(Tab)).includes('blue.zip') && !(await Note(Tab)) && Date.now() < Deadline) {
        await new Promise((Resolve) => setTimeout(Resolve, 100));
      }
      assert.doesNotMatch(await Note(Tab), /null|undefined/);
      assert.deepEqual(List, ['blue.zip'], await Note(Tab));
      // The game plays on, and saves.
      await Tab.Turn();
      await Tab.Key('F5');
      await Tab.WaitFor(`Module.FS.analyzePath(${JSON.stringify(SavesRoot)}).exists`);
      await Tab.Close();
    });
  });
}
