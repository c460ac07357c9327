// The page's pictures, for comparing two builds: node scripts/page-shots.mjs TREE SITE OUT serves SITE with
// TREE's web/serve.mjs and keeps, on a desktop (1000x760) and a phone (390x844, ratio 3, touch) in headless
// Chromium, a screenshot (NAME.png) and the canvas's pixels (NAME.canvas: "WxH" line, then RGBA) of the
// demo's first four pages, the menu and the help screen; the page's errors in DEVICE-errors.txt. Run it for
// each tree into two folders and compare them (cmp, or ImageMagick's compare -metric AE for the PNGs).
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
const [Tree, Site, Out] = process.argv.slice(2);
process.env.VEK_SITE = Site;
const H = await import(join(Tree, 'tests/web/helpers.mjs'));
mkdirSync(Out, { recursive: true });
const Sleep = (Ms) => new Promise((R) => setTimeout(R, Ms));
const Server = await H.Serve(Site);
const Chrome = await H.Launch();
const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Desktop = { width: 1000, height: 760 };
async function Settle(Page) {
  await Page.waitForFunction('VekPage.Waiting');
  await Sleep(700);
}
async function Shot(Page, Name) {
  await Page.screenshot({ path: join(Out, Name + '.png') });
  const [W, Hh, B] = await Page.evaluate(H.CanvasInPage);
  writeFileSync(join(Out, Name + '.canvas'), Buffer.concat([Buffer.from(`${W}x${Hh}\n`), Buffer.from(B, 'base64')]));
}
try {
  for (const [Name, View] of [['desktop', Desktop], ['phone', Phone]]) {
    const Context = await Chrome.Browser.createIncognitoBrowserContext();
    const Page = await Context.newPage();
    const Errors = [];
    Page.on('pageerror', (E) => Errors.push(E.message));
    await Page.setViewport(View);
    await Page.goto(Server.Address);
    await H.AtWait(Page);
    await Page.waitForFunction('VekPage.MenuReady');
    await Page.waitForFunction('VekPage.Offline');
    await Page.evaluate(() => VekPage.Asked);
    const Told = await Page.$eval('#storage-note', (N) => !N.hidden);
    if (Told) { if (View === Phone) await Page.tap('#storage-note-ok'); else await Page.click('#storage-note-ok'); }
    await Settle(Page);
    await Shot(Page, `${Name}-page1`);
    for (let N = 2; N <= 4; N++) {
      const Before = await Page.evaluate(() => VekPage.Presents);
      const Box = await (await Page.$('#screen')).boundingBox();
      if (View === Phone) await Page.touchscreen.tap(Box.x + Box.width / 2, Box.y + Box.height / 2);
      else await Page.mouse.click(Box.x + Box.width / 2, Box.y + Box.height / 2);
      await Page.waitForFunction((C) => VekPage.Presents > C && VekPage.Waiting, {}, Before);
      await Settle(Page);
      await Shot(Page, `${Name}-page${N}`);
    }
    const Opener = (await Page.$eval('#menu-button', (B) => B.offsetWidth > 0)) ? '#menu-button' : '#menu-corner';
    if (View === Phone) await Page.tap(Opener); else await Page.click(Opener);
    await Page.waitForFunction(() => !document.getElementById('menu').hidden);
    await Sleep(700);
    await Shot(Page, `${Name}-menu`);
    if (View === Phone) await Page.tap('#menu-help'); else await Page.click('#menu-help');
    await Page.waitForFunction(() => !document.getElementById('screens').hidden);
    await Sleep(700);
    await Shot(Page, `${Name}-help`);
    writeFileSync(join(Out, `${Name}-errors.txt`), Errors.join('\n'));
    await Context.close();
  }
} finally {
  await Chrome.Close();
  Server.Stop();
}
console.log('shots in', Out);
