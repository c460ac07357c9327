// The page in each browser engine a reader may use, driven alike: Chromium (puppeteer over DevTools),
// Firefox ESR (puppeteer over WebDriver BiDi) and WebKitGTK, the engine Safari shares (WebKitWebDriver
// through selenium-webdriver, in a window under Xvfb). An engine whose browser is not installed is left
// out with a note, unless VEK_ENGINES names it. What each engine cannot do here:
// - Chromium: nothing the page needs is missing (touch emulation, any window size, a Korean voice when
//   the speech service has one).
// - Firefox: no touch emulation over BiDi (no phone layout with touch events); no voices at all
//   (speechSynthesis lists none headless); a fetch resolves only once some of the body has come.
// - WebKitGTK: no touch emulation; its window is never narrower than about 447 pixels (no phone width);
//   no OPFS and no navigator.storage; no Korean voice; the driver tells of no failed request or console
//   error (a tab's Problems is null).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { CanvasInPage, CanvasPixels, Launch } from './helpers.mjs';

const FirefoxBinary = process.env.VEK_FIREFOX || '/usr/bin/firefox-esr';
const WebKitDriver = process.env.VEK_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const MiniBrowser = process.env.VEK_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const ChromiumBinary = process.env.VEK_CHROMIUM || '/usr/bin/chromium';

const Installed = { chromium: ChromiumBinary, firefox: FirefoxBinary, webkit: WebKitDriver };
const Wanted = (process.env.VEK_ENGINES || '').split(',').filter(Boolean);
// The engines to test in: those named by VEK_ENGINES, else every one installed.
export const Engines = (Wanted.length ? Wanted : Object.keys(Installed)).filter((Name) => {
  if (existsSync(Installed[Name])) return true;
  if (Wanted.length) throw new Error(`${Name} is not installed (${Installed[Name]})`);
  console.log(`# ${Name} is not installed (${Installed[Name]}): the page is not tested in it`);
  return false;
});

const Sleep = (Milliseconds) => new Promise((Resolve) => setTimeout(Resolve, Milliseconds));

function FreePort() {
  return new Promise((Resolve, Reject) => {
    const Server = createServer();
    Server.listen(0, '127.0.0.1', () => {
      const { port } = Server.address();
      Server.close(() => Resolve(port));
    });
    Server.on('error', Reject);
  });
}

// An X display for WebKit's windows: the one there is, else an Xvfb of our own while any window is open.
let Display = null;
async function XDisplay() {
  if (process.env.DISPLAY) return { Name: process.env.DISPLAY, Release: () => {} };
  if (!Display) {
    const Server = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'pipe', 'ignore'] });
    const Number = new Promise((Resolve, Reject) => {
      Server.stdout.on('data', (Chunk) => Resolve(String(Chunk).trim()));
      Server.on('exit', (Code) => Reject(new Error('Xvfb ended with ' + Code)));
    });
    Display = { Server, Number, Users: 0 };
  }
  const Mine = Display;
  Mine.Users++;
  const Name = ':' + await Mine.Number;
  return {
    Name,
    Release: () => {
      if (--Mine.Users > 0) return;
      Mine.Server.kill();
      if (Display === Mine) Display = null;
    },
  };
}

// A tab of one engine, with the calls the tests make. Evaluate runs Function(...Arguments) in the page
// (awaiting what it returns); WaitFor polls an expression until it is true.
class TTab {
  constructor(Engine) { this.Engine = Engine; }
  async WaitFor(Expression, Timeout = 20000) {
    const Deadline = Date.now() + Timeout;
    for (;;) {
      let Value = false;
      try {
        Value = await this.Evaluate((Text) => Boolean((0, eval)(Text)), Expression);
      } catch { /* the page is between documents */ }
      if (Value) return;
      if (Date.now() > Deadline) throw new Error(`${this.Engine}: still not ${Expression}`);
      await Sleep(50);
    }
  }
  // Waits until the player sleeps waiting for input with the picture shown.
  AtWait(Timeout) { return this.WaitFor('window.VekPage && VekPage.State === "playing" && VekPage.Waiting && VekPage.FirstPictureAt > 0', Timeout); }
  // The canvas's pixels: { Width, Height, Data (RGBA) }.
  async Canvas() { return CanvasPixels(await this.Evaluate(CanvasInPage)); }
  // Opens Zip (bytes) as the reader's "Open zip" would, and waits for its first wait or its end. (The
  // file goes into the page's file input; the drivers' own uploads differ from engine to engine.)
  async PlayZip(Zip, Name = 'game.zip') {
    await this.Evaluate((Base64, FileName) => {
      VekPage.FirstPictureAt = 0;
      VekPage.State = 'switching';
      const Bytes = Uint8Array.from(atob(Base64), (Character) => Character.charCodeAt(0));
      const Transfer = new DataTransfer();
      Transfer.items.add(new File([Bytes], FileName, { type: 'application/zip' }));
      const Input = document.getElementById('open-zip');
      Input.files = Transfer.files;
      Input.dispatchEvent(new Event('change'));
    }, Buffer.from(Zip).toString('base64'), Name);
    await this.WaitFor('VekPage.State === "ended" || (VekPage.State === "playing" && VekPage.Waiting && VekPage.FirstPictureAt > 0) || VekPage.LastFault');
  }
  // Clicks the picture near its top-left corner, then waits for the next wait.
  async Turn() {
    const Before = await this.Evaluate(() => VekPage.Presents);
    await this.ClickScreen(5, 5);
    await this.WaitFor(`VekPage.Presents !== ${Before} && VekPage.Waiting`);
  }
}

class TPuppeteerTab extends TTab {
  constructor(Engine, Page) {
    super(Engine);
    this.Page = Page;
    // What went wrong in the page: requests that failed, errors on its console or thrown in it.
    this.Problems = [];
    Page.on('requestfailed', (Request) => this.Problems.push(`${Request.url()} failed: ${Request.failure()?.errorText}`));
    Page.on('console', (Message) => { if (Message.type() === 'error') this.Problems.push('console: ' + Message.text()); });
    Page.on('pageerror', (Fault) => this.Problems.push('thrown: ' + Fault.message));
  }
  Evaluate(Function_, ...Arguments) { return this.Page.evaluate(Function_, ...Arguments); }
  async Goto(Address) { await this.Page.goto(Address); }
  async Reload() { await this.Page.reload(); }
  async Key(Key) { await this.Page.keyboard.press(Key); }
  async ClickScreen(X, Y) {
    const Box = await (await this.Page.$('#screen')).boundingBox();
    await this.Page.mouse.click(Box.x + X, Box.y + Y);
  }
  async Close() { await this.Page.close(); }
}

class TSeleniumTab extends TTab {
  // Problems: null, the driver does not tell of failed requests or the console.
  constructor(Engine, Driver, Modules) { super(Engine); this.Driver = Driver; this.Modules = Modules; this.Problems = null; }
  Evaluate(Function_, ...Arguments) {
    return this.Driver.executeScript(`return (${Function_}).apply(null, arguments);`, ...Arguments);
  }
  async Goto(Address) { await this.Driver.get(Address); }
  async Reload() { await this.Driver.navigate().refresh(); }
  async Key(Key) {
    const Keys = this.Modules.Key;
    const Named = { Escape: Keys.ESCAPE, Enter: Keys.ENTER, F5: Keys.F5, F9: Keys.F9, ArrowDown: Keys.ARROW_DOWN, ArrowUp: Keys.ARROW_UP };
    await this.Driver.actions().sendKeys(Named[Key] || Key).perform();
  }
  async ClickScreen(X, Y) {
    const Screen = await this.Driver.findElement(this.Modules.By.id('screen'));
    const Rect = await Screen.getRect();
    // The pointer's origin is the element's centre.
    await this.Driver.actions().move({ origin: Screen, x: Math.round(X - Rect.width / 2), y: Math.round(Y - Rect.height / 2) }).click().perform();
  }
  async Close() { /* one tab per session: the session's end closes it */ }
}

// Starts Engine's browser: { Engine, Open(Address) → a tab at the page, Close() }. Private: a private
// session (WebKit: MiniBrowser --private; Firefox: a private window's preferences; Chromium: incognito).
export async function StartEngine(Engine, { Private = false, Width = 900, Height = 700 } = {}) {
  if (Engine === 'chromium') {
    const Chrome = await Launch({ Worker: true, Private });
    return {
      Engine,
      async Open(Address) {
        const Page = await Chrome.Browser.newPage();
        await Page.setViewport({ width: Width, height: Height });
        const Tab = new TPuppeteerTab(Engine, Page);
        await Tab.Goto(Address);
        return Tab;
      },
      Close: () => Chrome.Close(),
    };
  }
  if (Engine === 'firefox') {
    const { default: Puppeteer } = await import('puppeteer-core-24');
    const Profile = mkdtempSync(join(tmpdir(), 'vek-firefox-'));
    const Browser = await Puppeteer.launch({
      browser: 'firefox', executablePath: FirefoxBinary, headless: true, userDataDir: Profile,
      extraPrefsFirefox: Private ? { 'browser.privatebrowsing.autostart': true } : {},
    });
    return {
      Engine,
      async Open(Address) {
        const Page = await Browser.newPage();
        await Page.setViewport({ width: Width, height: Height });
        const Tab = new TPuppeteerTab(Engine, Page);
        await Tab.Goto(Address);
        return Tab;
      },
      Close: async () => { await Browser.close(); rmSync(Profile, { recursive: true, force: true }); },
    };
  }
  if (Engine === 'webkit') {
    const Selenium = await import('selenium-webdriver');
    const X = await XDisplay();
    const Port = await FreePort();
    const Driver_ = spawn(WebKitDriver, ['--port=' + Port], { stdio: 'ignore', env: { ...process.env, DISPLAY: X.Name } });
    let Driver = null;
    for (let Attempt = 0; !Driver; Attempt++) {
      try {
        Driver = await new Selenium.Builder().usingServer(`http://127.0.0.1:${Port}`).withCapabilities({
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary: MiniBrowser, args: ['--automation', ...(Private ? ['--private'] : [])] },
        }).build();
      } catch (Fault) {
        if (Attempt > 100) { Driver_.kill(); X.Release(); throw Fault; }
        await Sleep(50);  // the driver is not listening yet
      }
    }
    await Driver.manage().window().setRect({ width: Width, height: Height });
    return {
      Engine,
      async Open(Address) {
        const Tab = new TSeleniumTab(Engine, Driver, Selenium);
        await Tab.Goto(Address);
        return Tab;
      },
      Close: async () => { await Driver.quit().catch(() => {}); Driver_.kill(); X.Release(); },
    };
  }
  throw new Error('no such engine: ' + Engine);
}
