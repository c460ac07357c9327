// The page for readers who do not see the picture: the live region holds each page as the canvas shows it,
// the page's voice speaks it (name first, in Korean) and holds auto-advance until it has, the controls are
// labelled and reachable by Tab, and Ctrl+C copies the page.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { AtWait, Click, MakeZip, PlayZip, Root, Script, ServedInBrowser, SolidBmp, Trace } from './helpers.mjs';

const Demo = join(Root, 'demo');

// The demo's pages in order, from the trace: { Kind: 'dialog', Speaker, Text } or { Kind: 'key' }.
function Pages() {
  const Pages_ = [];
  let Speaker = '';
  let Parts = [];
  let Printed = [];  // what "print" drew since the last wait, while no new background took it away
  for (const Command of Trace(Demo)) {
    if (Command.cmd === 'add name') Speaker = Command.texts[0];
    if (Command.cmd === 'add dialog') Parts.push(Command.texts[0]);
    if (Command.cmd === 'print' && Command.texts[2].trim()) Printed.push(Command.texts[2].trim());
    if (Command.cmd === 'load back ground' || Command.cmd === 'refresh back ground') Printed = [];
    if (Command.cmd === 'press any key') {
      Pages_.push({ Kind: 'key', Printed });
      Printed = [];
    }
    if (Command.cmd === 'display dialog') {
      Pages_.push({ Kind: 'dialog', Speaker, Text: Parts.join(' '), Printed });
      Speaker = '';
      Parts = [];
      Printed = [];
    }
  }
  return Pages_;
}

// A stand-in for the browser's speech, installed before the page's scripts run: it records each utterance
// ({ Text, Lang, Voice }), starts it at once and ends it only when the test says (Speech.Finish()).
// Voices: the languages of the voices it offers; null: the browser has no speech at all.
function StubSpeech(Voices) {
  if (Voices === null) {
    delete window.speechSynthesis;
    Object.defineProperty(window, 'speechSynthesis', { value: undefined });
    return;
  }
  const Spoken = [];
  let Queue = [];
  const Fire = (Utterance, Kind) => Utterance.dispatchEvent(new Event(Kind));
  class Utterance extends EventTarget {
    constructor(Text) { super(); this.text = Text; this.lang = ''; this.voice = null; }
  }
  const List = Voices.map((Lang) => ({ lang: Lang, name: 'Voice ' + Lang, default: false, localService: true, voiceURI: Lang }));
  const Synthesis = new EventTarget();
  Synthesis.getVoices = () => List;
  Synthesis.speak = (Said) => {
    Spoken.push({ Text: Said.text, Lang: Said.lang, Voice: Said.voice ? Said.voice.lang : '' });
    Queue.push(Said);
    Fire(Said, 'start');
  };
  Synthesis.cancel = () => {
    const Cut = Queue;
    Queue = [];
    for (const Said of Cut) Fire(Said, 'error');
  };
  window.Speech = {
    Spoken,
    get Speaking() { return Queue.length > 0; },
    Finish() {
      const Done = Queue;
      Queue = [];
      for (const Said of Done) Fire(Said, 'end');
    },
  };
  Object.defineProperty(window, 'speechSynthesis', { value: Synthesis, configurable: true });
  window.SpeechSynthesisUtterance = Utterance;
}

const Served = ServedInBrowser();

async function Sleep(Milliseconds) { await new Promise((Resolve) => setTimeout(Resolve, Milliseconds)); }

// Opens the page with the speech stand-in (Voices as for StubSpeech) in a fresh browser context.
async function Open({ Voices = ['en-US', 'ko-KR'], Viewport = { width: 900, height: 700 }, Phone = false } = {}) {
  const Context = await Served.Browser.createIncognitoBrowserContext();
  const Page = await Context.newPage();
  const Errors = [];
  Page.on('pageerror', (Error_) => Errors.push(Error_.message));
  if (Phone) {
    await Page.setUserAgent('Mozilla/5.0 (Linux; Android 14) Mobile');
    await Page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  } else {
    await Page.setViewport(Viewport);
  }
  await Page.evaluateOnNewDocument(StubSpeech, Voices);
  await Page.goto(Served.Address);
  await AtWait(Page);
  return { Page, Context, Errors, Close: () => Context.close() };
}

// The page the player shows now, as the reading side heard of it.
const Current = (Page) => Page.evaluate(() => {
  const Shown = VekPage.Reading.Current;
  return Shown ? { Number: Shown.Number, Kind: Shown.Kind } : null;
});
// Turns the page and waits until page Number's wait began.
async function TurnTo(Page, Number) {
  await Click(Page);
  await Page.waitForFunction((N) => VekPage.Reading.Current && VekPage.Reading.Current.Number === N, {}, Number);
  await AtWait(Page);
}
const Region = (Page) => Page.evaluate(() => ({
  Live: document.getElementById('reading').getAttribute('aria-live'),
  Speaker: document.getElementById('reading-speaker').textContent,
  Text: document.getElementById('reading-text').textContent,
  Lang: document.getElementById('reading-text').lang,
  SpeakerLang: document.getElementById('reading-speaker').lang,
  Label: document.getElementById('screen').getAttribute('aria-label'),
  Printed: document.getElementById('reading-printed').textContent,
}));

describe('each page for readers', () => {
  const Expected = Pages();
  const Dialogs = Expected.filter((Page) => Page.Kind === 'dialog').length;

  test('the live region holds each page as the canvas shows it; the voice speaks it, the name first', async () => {
    assert.ok(Dialogs >= 3 && Expected.some((Page) => Page.Speaker), 'the demo has dialog pages with and without a name');
    const { Page, Errors, Close } = await Open();
    assert.equal(await Page.evaluate(() => VekPage.Reading.Voice.On), false, 'the voice starts off');
    assert.deepEqual(await Current(Page), { Number: 1, Kind: Expected[0].Kind });
    await Page.keyboard.press('KeyV');
    assert.equal(await Page.evaluate(() => VekPage.Reading.Voice.On), true, 'V turns the voice on');
    assert.equal((await Current(Page)).Number, 1, 'V is not a key for the game');
    for (let Number = 1; Number <= Expected.length; Number++) {
      const Want = Expected[Number - 1];
      if (Number > 1) {
        await Page.evaluate(() => { Speech.Spoken.length = 0; });
        await TurnTo(Page, Number);
      }
      const Shown = await Region(Page);
      const Spoken = await Page.evaluate(() => Speech.Spoken);
      assert.equal(Shown.Live, 'polite');
      assert.equal(Shown.Label, `The game's picture, page ${Number}`, `page ${Number}: the picture named by its page`);
      assert.equal((await Current(Page)).Kind, Want.Kind, `page ${Number}`);
      assert.equal(Shown.Printed, Want.Printed.join('\n'), `page ${Number}: what it printed in the live region`);
      if (Want.Kind === 'dialog') {
        assert.deepEqual([Shown.Speaker, Shown.Text], [Want.Speaker, Want.Text], `page ${Number} in the live region`);
        assert.deepEqual([Shown.SpeakerLang, Shown.Lang], ['ko', 'ko'], `page ${Number}: the game's words marked Korean`);
        assert.deepEqual(Spoken.map((Said) => Said.Text), [...Want.Printed, Want.Speaker, Want.Text].filter(Boolean),
          `page ${Number} spoken, what it printed first`);
      } else {
        assert.match(Shown.Text, /key/i, `page ${Number}: a key is awaited`);
        assert.equal(Shown.Lang, '', `page ${Number}: the player's own words in the page's language`);
        // V on the first page says that the voice goes on, then reads the page.
        assert.deepEqual(Spoken.map((Said) => Said.Text),
          [...(Number === 1 ? ['음성 읽기를 켭니다.'] : []), ...Want.Printed, '키를 누르면 계속합니다.'],
          `page ${Number} says a key is awaited`);
      }
      for (const Said of Spoken) assert.deepEqual([Said.Lang, Said.Voice], ['ko-KR', 'ko-KR'], `page ${Number}: ${Said.Text}`);
      if (Number === 4) break;  // past the name and the key page; the live region goes on below
    }
    // The voice stays off for the rest: the live region alone follows the pages.
    await Page.keyboard.press('KeyV');
    await Page.evaluate(() => { Speech.Spoken.length = 0; });
    for (let Number = 5; Number <= Expected.length; Number++) {
      await TurnTo(Page, Number);
      const Want = Expected[Number - 1];
      const Shown = await Region(Page);
      if (Want.Kind === 'dialog') assert.deepEqual([Shown.Speaker, Shown.Text], [Want.Speaker, Want.Text], `page ${Number}`);
      else assert.match(Shown.Text, /key/i, `page ${Number}`);
    }
    assert.deepEqual(await Page.evaluate(() => Speech.Spoken), [], 'nothing is spoken with the voice off');
    assert.deepEqual(Errors, []);
    await Close();
  });

  test('T shows the demo in its English: the picture and the live region, each language marked', async () => {
    const { Page, Errors, Close } = await Open();
    const Translation = () => Page.evaluate(() => {
      const Line = document.getElementById('reading-translation');
      return { Text: Line.textContent, Lang: Line.lang, Hidden: Line.hidden };
    });
    assert.equal((await Translation()).Hidden, true, 'no translation until the reader asks');
    await Page.keyboard.press('KeyT');
    assert.equal((await Current(Page)).Number, 1, 'T is not a key for the game');
    await TurnTo(Page, 2);
    const Original = await Region(Page);
    const Shown = await Translation();
    assert.equal(Shown.Hidden, false);
    assert.equal(Shown.Lang, 'en');
    assert.match(Shown.Text, /first star came out over the hill/);
    assert.equal(Original.Lang, 'ko', 'the original stays beside it, marked Korean');
    assert.match(Original.Text, /언덕/);
    // The voice reads the translation, in a voice of its language.
    await Page.keyboard.press('KeyV');
    await Page.evaluate(() => { Speech.Spoken.length = 0; });
    await TurnTo(Page, 3);
    const Spoken = await Page.evaluate(() => Speech.Spoken);
    assert.deepEqual(Spoken.map((Said) => [Said.Text.slice(0, 16), Said.Voice]),
      [['Harin', 'en-US'], ['Grandma told me:', 'en-US']]);
    await Page.keyboard.press('KeyV');
    // The history panel gives each page's translation after its original, each in its language.
    await Page.keyboard.press('F3');
    await Page.waitForSelector('#screen-panel .screen-history li');
    const History = await Page.$$eval('#screen-panel .screen-history li', (Items) => Items.map((Item) => {
      const Translation = Item.querySelector('.translation');
      return { Lang: Item.lang, Original: Item.querySelector(':scope > p:not(.printed)')?.textContent || '',
        TranslationLang: Translation ? Translation.lang : '', Translation: Translation ? Translation.textContent : '' };
    }));
    const Second = History.find((Item) => /첫 별/.test(Item.Original));
    assert.ok(Second, JSON.stringify(History));
    assert.equal(Second.Lang, 'ko');
    assert.equal(Second.TranslationLang, 'en');
    assert.match(Second.Translation, /first star came out over the hill/);
    await Page.keyboard.press('F3');
    await Page.waitForFunction(() => document.getElementById('screens').hidden);
    // The choice is remembered for the game.
    await Page.reload();
    await AtWait(Page);
    await TurnTo(Page, 2);
    assert.equal((await Translation()).Lang, 'en');
    assert.deepEqual(Errors, []);
    await Close();
  });

  test('a game with translations offers its languages beside the picture; choosing one shows it, in the live region too', async () => {
    const { Page, Errors, Close } = await Open();
    const Offer = () => Page.$eval('#languages', (Select) => ({ Label: Select.getAttribute('aria-label'), Value: Select.value,
      Options: Array.from(Select.options, (Option) => [Option.value, Option.textContent]) }));
    await Page.waitForSelector('#languages:not([hidden])');
    assert.deepEqual(await Offer(), { Label: 'Read this game in', Value: 'off',
      Options: [['off', 'Korean (original)'], ['en', 'English'], ['en below', 'English below the original']] });
    // Beside the picture, never on it.
    const [Offered, Picture] = await Page.$$eval('#languages, #screen', (Both) => Both.map((Each) => Each.getBoundingClientRect().toJSON()));
    assert.ok(Offered.bottom <= Picture.top + 0.5, JSON.stringify({ Picture, Offered }));
    await TurnTo(Page, 2);
    const Translation = () => Page.$eval('#reading-translation', (Line) => ({ Text: Line.textContent, Lang: Line.lang, Hidden: Line.hidden }));
    assert.equal((await Translation()).Hidden, true);
    // By the keyboard, on the page shown: the live region gives the translation after the original.
    await Page.focus('#languages');
    await Page.keyboard.press('ArrowDown');
    await Page.waitForFunction(() => !document.getElementById('reading-translation').hidden);
    const Shown = await Translation();
    assert.equal(Shown.Lang, 'en');
    assert.match(Shown.Text, /first star came out over the hill/);
    const Original = await Region(Page);
    assert.equal(Original.Lang, 'ko');
    assert.match(Original.Text, /언덕/);
    assert.match(await Page.$eval('#player-notice', (Notice) => Notice.textContent), /Translation: en/);
    // T goes on from the choice, and the offer follows it.
    await Page.focus('#screen');
    await Page.keyboard.press('KeyT');
    await Page.waitForFunction(() => document.getElementById('languages').value === 'en below');
    await Page.select('#languages', 'en');
    await Page.waitForFunction(() => /Translation: en$/.test(document.getElementById('player-notice').textContent));
    // Remembered for the game as the menu's choice is, also right after it was made.
    await Page.reload();
    await AtWait(Page);
    await Page.waitForSelector('#languages:not([hidden])');
    assert.equal((await Offer()).Value, 'en');
    await TurnTo(Page, 2);
    assert.equal((await Translation()).Lang, 'en');
    // A game without a lang/ folder offers nothing.
    await Page.evaluate(() => {
      const Told = VekPage.translationsOffered;
      window.Offered = [];
      VekPage.translationsOffered = (Json) => { Offered.push(JSON.parse(Json)); Told(Json); };
    });
    await PlayZip(Page, MakeZip([
      { Name: 'Game/Main.Vek', Data: Script(['init display()', 'open display(640, 480)', 'load back ground("Sky")', 'press any key()']) },
      { Name: 'Game/Sky.Bmp', Data: SolidBmp(640, 480, [40, 60, 90]) }]));
    assert.deepEqual(await Page.evaluate(() => Offered), [{ choices: ['off'], choice: 'off' }]);
    assert.equal(await Page.$eval('#languages', (Select) => Select.hidden), true, 'no languages offered');
    assert.deepEqual(Errors, []);
    await Close();
  });

  test('the voice is remembered, and auto-advance waits until the page has been spoken', async () => {
    const { Page, Errors, Close } = await Open();
    await Page.keyboard.press('KeyV');
    await Page.reload();
    await AtWait(Page);
    assert.equal(await Page.evaluate(() => VekPage.Reading.Voice.On), true, 'the voice is still on after a reload');
    await Page.waitForFunction(() => Speech.Speaking);
    await Page.keyboard.press('F2');  // auto-advance: a "press any key" page stays 1.5 seconds
    await Sleep(3500);
    assert.equal((await Current(Page)).Number, 1, 'the page stays while it is being spoken');
    await Page.evaluate(() => Speech.Finish());
    await Page.waitForFunction(() => VekPage.Reading.Current.Number === 2, { timeout: 3000 });
    // Pages that skip passes are not spoken; the one it stops at is, once Ctrl is let go.
    await Page.keyboard.press('F2');
    await Page.keyboard.press('F4');  // skip passes unread pages too
    await Page.evaluate(() => { Speech.Spoken.length = 0; });
    await Page.keyboard.down('Control');
    await Page.waitForFunction(() => VekPage.Reading.Current.Number >= 6, { timeout: 8000 });
    await Page.keyboard.up('Control');
    await AtWait(Page);
    const Stop = await Page.evaluate(() => VekPage.Reading.Current);
    const Passed = await Page.evaluate(() => Speech.Spoken.map((Said) => Said.Text));
    const Printed = (Stop.Printed || '').split('\n').map((T) => T.trim()).filter(Boolean);
    const Stopped = [...Printed, ...(Stop.Kind === 'key' ? ['키를 누르면 계속합니다.'] : [Stop.Speaker, Stop.Text].map((T) => T.trim()).filter(Boolean))];
    assert.deepEqual(Passed, Stopped, `only page ${Stop.Number}, where skip stopped, is spoken`);
    // With the voice off, auto-advance turns the pages by its clock alone.
    await Page.keyboard.press('F2');
    await Page.keyboard.press('KeyV');
    const Off = (await Current(Page)).Number;
    // Two of the demo's pages take about 8 s of auto-advance's clock (1.5 s and 40 ms a character each).
    await Page.waitForFunction((From) => VekPage.Reading.Current.Number >= From + 2, { timeout: 20000 }, Off);
    assert.deepEqual(Errors, []);
    await Close();
  });

  test('a browser without a Korean voice, or without speech, says so when the voice is turned on, and keeps it off', async () => {
    const Cases = [
      { Voices: ['en-US'], Notice: /no Korean voice/ },
      { Voices: null, Notice: /cannot speak/ },
    ];
    const Notice = () => Page.$eval('#notice', (Box) => (Box.hidden ? '' : Box.textContent));
    let Page;
    for (const Case of Cases) {
      const Opened = await Open({ Voices: Case.Voices });
      Page = Opened.Page;
      await Page.keyboard.press('KeyV');
      await Page.waitForFunction((Pattern) => {
        const Box = document.getElementById('notice');
        return !Box.hidden && new RegExp(Pattern).test(Box.textContent);
      }, { timeout: 4000 }, Case.Notice.source);
      assert.equal(await Page.$eval('#notice', (Box) => Box.getAttribute('role')), 'status');
      assert.equal(await Page.evaluate(() => VekPage.Reading.Voice.On), false, String(Case.Voices));
      if (Case.Voices) {
        // Asked again, the reader goes on with the voice there is, and is not told again.
        await Page.keyboard.press('KeyV');
        await Page.waitForFunction(() => VekPage.Reading.Voice.On && Speech.Spoken.length > 0);
        assert.doesNotMatch(await Notice(), Case.Notice);
        assert.equal((await Page.evaluate(() => Speech.Spoken))[0].Voice, '');
      }
      // The game goes on as ever.
      await TurnTo(Page, 2);
      assert.deepEqual(Opened.Errors, []);
      await Opened.Close();
    }
  });
});

describe('the player\'s own screens for readers', () => {
  test('a screen\'s name and chosen item go to a live region and the voice; Ctrl+C on the history copies its page', async () => {
    const { Page, Context, Errors, Close } = await Open();
    await Context.overridePermissions(Served.Address, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const Expected = Pages();
    // On page 4 the history's chosen page is its last, the page shown (the demo's history fits its view).
    for (const Number of [2, 3, 4]) await TurnTo(Page, Number);
    const Chosen = Expected[3];
    const Shown = Chosen;
    assert.ok(Chosen.Speaker);
    await Page.keyboard.press('KeyV');
    await Page.evaluate(() => { Speech.Spoken.length = 0; });
    const Screen = () => Page.$eval('#player-screen', (Region) => [Region.getAttribute('aria-live'), Region.textContent]);
    await Page.keyboard.press('F3');
    await Page.waitForFunction(() => document.getElementById('player-screen').textContent !== '');
    const [Live, History] = await Screen();
    assert.equal(Live, 'polite');
    assert.equal(History, `History\n${Chosen.Speaker}. ${Chosen.Text}`, 'the history names itself, then its chosen page');
    const Said = await Page.evaluate(() => Speech.Spoken.at(-1));
    assert.deepEqual(Said, { Text: `History.\n${Chosen.Speaker}. ${Chosen.Text}`, Lang: 'en-US', Voice: 'en-US' },
      'spoken in the words\' language');
    await Page.keyboard.down('Control');
    await Page.keyboard.press('KeyC');
    await Page.keyboard.up('Control');
    await Sleep(300);
    assert.equal(await Page.evaluate(() => navigator.clipboard.readText()), Chosen.Speaker + '\n' + Chosen.Text,
      'Ctrl+C on the history copies the page chosen there');
    // Closed, the screen leaves the region empty and the voice reads the page again.
    await Page.keyboard.press('F3');
    await Page.waitForFunction(() => document.getElementById('player-screen').textContent === '');
    await Sleep(200);
    assert.deepEqual((await Page.evaluate(() => Speech.Spoken)).slice(-2).map((Item) => Item.Text), [Shown.Speaker, Shown.Text]);
    await Page.keyboard.press('F1');
    await Page.waitForFunction(() => document.getElementById('player-screen').textContent.startsWith('The player\'s keys\n'));
    await Page.keyboard.press('F1');
    // The player's notices, drawn over the picture, are a status for screen readers too.
    await Page.keyboard.press('F5');
    await Page.waitForFunction(() => document.getElementById('player-notice').textContent !== '');
    assert.equal(await Page.$eval('#player-notice', (Notice) => Notice.getAttribute('role')), 'status');
    assert.deepEqual(Errors, []);
    await Close();
  });
});

// The accessibility tree's nodes, flattened.
function Nodes(Tree, Out = []) {
  if (!Tree) return Out;
  Out.push(Tree);
  for (const Child of Tree.children || []) Nodes(Child, Out);
  return Out;
}

describe('controls for the keyboard and screen readers', () => {
  test('the accessibility tree lists the labelled controls and the picture with its text', async () => {
    const { Page, Errors, Close } = await Open();
    await TurnTo(Page, 2);
    const Tree = Nodes(await Page.accessibility.snapshot({ interestingOnly: true }));
    const Named = (Role, Name) => Tree.some((Node) => Node.role === Role && Node.name === Name);
    for (const Name of ['Open a game…', 'Full screen', 'Screenshot', 'Voice', 'Copy text']) {
      assert.ok(Named('button', Name), `a button "${Name}"`);
    }
    const Picture = Tree.find((Node) => Node.role === 'image');
    assert.ok(Picture, 'the canvas is an image');
    assert.equal(Picture.name, 'The game\'s picture, page 2', 'the picture named by its page');
    assert.ok(Picture.description && Picture.description.includes(Pages()[1].Text), 'the picture is described by its page');
    assert.ok(Tree.every((Node) => Node.role !== 'button' || Node.name), 'no button without a name');
    const Voice = Tree.find((Node) => Node.role === 'button' && Node.name === 'Voice');
    assert.equal(Voice.pressed, false);
    assert.deepEqual(Errors, []);
    await Close();
  });

  test('Tab reaches every control and the picture; a key on a control is not the game\'s', async () => {
    const { Page, Errors, Close } = await Open();
    const Reached = [];
    for (let Step = 0; Step < 14; Step++) {
      await Page.keyboard.press('Tab');
      Reached.push(await Page.evaluate(() => document.activeElement.id));
    }
    for (const Id of ['bar-open-game', 'bar-full-screen', 'bar-screenshot', 'bar-voice', 'bar-copy-page', 'languages', 'menu-button', 'screen']) {
      assert.ok(Reached.includes(Id), `Tab reaches ${Id}: ${Reached.join(' ')}`);
    }
    assert.equal((await Current(Page)).Number, 1, 'Tab is not a key for the game');
    await Page.focus('#bar-voice');
    await Page.keyboard.press('Enter');
    assert.equal(await Page.evaluate(() => VekPage.Reading.Voice.On), true, 'Enter presses the focused button');
    assert.equal(await Page.$eval('#bar-voice', (Button) => Button.getAttribute('aria-pressed')), 'true');
    await Sleep(300);
    assert.equal((await Current(Page)).Number, 1, 'and does not turn the page');
    await Page.focus('#screen');
    await Page.keyboard.press('Enter');
    await Page.waitForFunction(() => VekPage.Reading.Current.Number === 2);
    // A fault's box takes the keyboard and gives it back to the game once closed.
    await Page.evaluate(() => VekPage.showError('A fault for the test'));
    assert.equal(await Page.evaluate(() => document.activeElement.id), 'fault-ok');
    const Box = Nodes(await Page.accessibility.snapshot({ interestingOnly: false })).find((Node) => Node.role === 'alertdialog');
    assert.ok(Box && Box.name === 'Error' && Box.description === 'A fault for the test', 'the box is an alert described by its fault: ' + JSON.stringify(Box));
    await Page.keyboard.press('Enter');
    assert.equal(await Page.evaluate(() => [document.getElementById('fault').hidden, document.activeElement.id].join()), 'true,screen');
    assert.equal((await Current(Page)).Number, 2, 'the key that closed the box is not the game\'s');
    await Page.keyboard.press('Enter');
    await Page.waitForFunction(() => VekPage.Reading.Current.Number === 3);
    assert.deepEqual(Errors, []);
    await Close();
  });

  test('on a phone the menu\'s items are labelled menu items', async () => {
    const { Page, Errors, Close } = await Open({ Phone: true });
    await Page.tap('#menu-button');
    await Page.waitForSelector('#menu:not([hidden])');
    const Tree = Nodes(await Page.accessibility.snapshot({ interestingOnly: true }));
    assert.ok(Tree.some((Node) => Node.role === 'button' && Node.name === 'Menu'), 'the menu button is named');
    for (const Name of ['Open a game…', 'Full screen', 'Copy text']) {
      assert.ok(Tree.some((Node) => Node.role === 'menuitem' && Node.name === Name), `a menu item "${Name}"`);
    }
    assert.ok(Tree.some((Node) => Node.role === 'menuitemcheckbox' && Node.name === 'Voice'), 'the voice is a checked item');
    assert.deepEqual(Errors, []);
    await Close();
  });
});

describe('copying the page', () => {
  test('Ctrl+C puts the page\'s text on the clipboard and leaves the page shown', async () => {
    const { Page, Context, Errors, Close } = await Open();
    await Context.overridePermissions(Served.Address, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const Copy = async () => {
      await Page.keyboard.down('Control');
      await Page.keyboard.press('KeyC');
      await Page.keyboard.up('Control');
      await Sleep(300);
    };
    const Expected = Pages();
    // The title page waits for a key with no dialog: what it printed is its text.
    assert.ok(Expected[0].Kind === 'key' && Expected[0].Printed.length > 0, 'the demo begins with a printed title');
    for (const Number of [1, 2, 3]) {
      if (Number > 1) await TurnTo(Page, Number);
      await Copy();
      const Want = Expected[Number - 1];
      const Text = await Page.evaluate(() => navigator.clipboard.readText());
      assert.equal(Text, [...Want.Printed, ...(Want.Kind === 'dialog' ? [Want.Speaker, Want.Text] : [])].filter(Boolean).join('\n'),
        `page ${Number}: what it printed, then its name and text`);
      assert.equal((await Current(Page)).Number, Number, 'Ctrl+C does not turn the page');
    }
    // Waits 5 to 10 are one line of the demo's, so page 6 counts as read: skip would pass it, but a chord
    // with Ctrl never skips.
    for (const Number of [4, 5, 6]) await TurnTo(Page, Number);
    await Copy();
    assert.equal((await Current(Page)).Number, 6, 'Ctrl+C on a page read before does not skip it');
    assert.match(await Page.$eval('#notice', (Notice) => Notice.textContent), /clipboard/);
    // What the player itself puts on the clipboard (a page chosen on its screens) gets there too.
    assert.equal(await Page.evaluate(() => VekPage.copyText('하린\n별이 떴다.')), true);
    await Sleep(300);
    assert.equal(await Page.evaluate(() => navigator.clipboard.readText()), '하린\n별이 떴다.');
    assert.deepEqual(Errors, []);
    await Close();
  });
});

describe('the transcript', () => {
  test('the menu\'s Transcript downloads the pages met so far as an HTML page, in reading order', async () => {
    const { Page, Errors, Close } = await Open();
    for (const Number of [2, 3]) await TurnTo(Page, Number);
    await Page.evaluate(() => {
      window.Downloads = [];
      HTMLAnchorElement.prototype.click = function Caught() { window.Downloads.push({ Href: this.href, Name: this.download }); };
    });
    await Page.waitForFunction(() => VekPage.MenuReady);
    await Page.evaluate(() => document.getElementById('menu-transcript').click());
    await Page.waitForFunction(() => window.Downloads.length > 0);
    const [Name, Html] = await Page.evaluate(async () => {
      const { Href, Name: Named } = window.Downloads[0];
      return [Named, await (await fetch(Href)).text()];
    });
    assert.match(Name, /\.html$/);
    const Expected = Pages().slice(0, 3).filter((Want) => Want.Printed.length || Want.Kind === 'dialog');
    const Items = Html.match(/<li value="\d+">/g) || [];
    assert.equal(Items.length, Expected.length, 'one item a page with text');
    let At = 0;
    for (const Want of Expected) {
      for (const Part of [...Want.Printed, Want.Speaker, Want.Text].filter(Boolean)) {
        const Escaped = Part.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
        const Found = Html.indexOf(Escaped, At);
        assert.ok(Found >= 0, `"${Part}" in reading order`);
        At = Found;
      }
    }
    assert.match(Html, /<html lang="ko">/);
    assert.deepEqual(Errors, []);
    await Close();
  });
});
