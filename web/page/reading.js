// The page for readers who do not see the picture, or who take its text elsewhere: each shown page's name
// and text in a live region that screen readers announce, the canvas's text alternative, short notices,
// the copy of the page shown and the page's own voice (their keys and menu items reach them through the
// player's table of actions: input.js, actions.js).
import { MakeVoice } from './speech.js';
import { Filled, Tr } from './words.js';

// The page's words here, in the reader's language (the copy's notices are the desktop's).
export const Words = {
  Picture: Tr('The game\'s picture'),
  // Translators: the picture's name for screen readers; its description is the page's name and text.
  PageShown: Tr('The game\'s picture, page {1}'),
  KeyAwaited: Tr('Press any key to go on.'),
  Copied: Tr('The page\'s text is on the clipboard (Ctrl+C).'),
  NothingToCopy: Tr('No dialog page to copy yet.'),
  CannotCopy: Tr('The page could not be put on the clipboard.'),
};

const NoticeMilliseconds = 4000;

// What Ctrl+C copies of a page: what it printed, then the speaker's name on a line of its own, then the
// text (UTF-8 as shown); as on the desktop.
export function PageText(Page) {
  if (!Page) return '';
  const Parts = [Page.Printed, ...(Page.Kind === 'dialog' ? [Page.Speaker, Page.Text] : [])];
  const Original = Parts.map((Part) => (Part || '').trim()).filter(Boolean).join('\n');
  // The translation shown follows after a blank line, as the desktop copies it.
  return Original && Page.Translation ? Original + '\n\n' + Page.Translation : Original;
}

function Element(Tag, Id, Class) {
  const Made = document.createElement(Tag);
  if (Id) Made.id = Id;
  if (Class) Made.className = Class;
  return Made;
}

// The text selected in the page ('' for none).
export function SelectedText() {
  const Selection = window.getSelection && window.getSelection();
  return Selection ? String(Selection) : '';
}

// Is Target a control that takes keys of its own (a key on it is not the game's)?
export function IsControl(Target) {
  return !!(Target && Target.closest && Target.closest('button, input, select, textarea, a[href], [role="menu"], [contenteditable="true"]'));
}

// Stage: the picture's element; Screen: the canvas; Post: { Spoken(Number) } tells the player.
export function MakeReading(Stage, Screen, Post) {
  // The live region: screen readers announce each page as it comes; it is out of sight, the picture shows it.
  const Region = Element('section', 'reading', 'unseen');
  Region.setAttribute('aria-live', 'polite');
  Region.setAttribute('aria-atomic', 'true');
  const PrintedLine = Element('p', 'reading-printed');
  PrintedLine.lang = 'ko';
  PrintedLine.hidden = true;
  const SpeakerLine = Element('p', 'reading-speaker');
  SpeakerLine.lang = 'ko';
  const TextLine = Element('p', 'reading-text');
  // The page in the translation shown, after the original, in the translation's language.
  const TranslationLine = Element('p', 'reading-translation');
  TranslationLine.hidden = true;
  Region.append(PrintedLine, SpeakerLine, TextLine, TranslationLine);
  // The player's own screens (help, history, slots): the screen's name as it opens, then the item under
  // the selection; and the player's notices, which the picture's overlay shows to the eye.
  const ScreenRegion = Element('section', 'player-screen', 'unseen');
  ScreenRegion.setAttribute('aria-live', 'polite');
  ScreenRegion.setAttribute('aria-atomic', 'true');
  const PlayerNotice = Element('div', 'player-notice', 'unseen');
  PlayerNotice.setAttribute('role', 'status');
  const Notice = Element('div', 'notice');
  Notice.setAttribute('role', 'status');
  Notice.hidden = true;
  Stage.append(Region, ScreenRegion, PlayerNotice, Notice);

  // The canvas: an image whose description is the page it shows; it takes the keyboard for the game.
  Screen.setAttribute('role', 'img');
  Screen.setAttribute('aria-label', Words.Picture);
  Screen.setAttribute('aria-describedby', 'reading-printed reading-speaker reading-text reading-translation');
  Screen.tabIndex = 0;
  Screen.append(Words.Picture);  // for browsers without canvas support
  Screen.addEventListener('mousedown', () => Screen.focus({ preventScroll: true }));

  let Current = null;  // the page shown: { Number, Kind, Speaker, Text }
  let LastDialog = null;
  let AtCtrl;          // the dialog page shown when Ctrl went down (skip may pass pages while it is held)
  let NoticeTimer = 0;
  let ScreenCopy = '';   // what Ctrl+C copies on the player's screen shown (the history's chosen page)
  let ScreenOpen = false;

  const Reading = {
    get Current() { return Current; },
    get Region() { return Region; },
  };

  Reading.Notice = (Text) => {
    Notice.textContent = Text;
    Notice.hidden = false;
    clearTimeout(NoticeTimer);
    NoticeTimer = setTimeout(() => { Notice.hidden = true; }, NoticeMilliseconds);
  };

  const Voice = MakeVoice({ Notice: Reading.Notice, Done: (Number) => Post.Spoken(Number) });
  Reading.Voice = Voice;

  // A page's wait has begun.
  Reading.Shown = (Page) => {
    Current = Page;
    Screen.setAttribute('aria-label', Filled(Words.PageShown, String(Page.Number)));
    // The game's own words are Korean: a screen reader reads them in a Korean voice, the player's in the
    // reader's language.
    if (Page.Kind === 'dialog') TextLine.lang = 'ko'; else TextLine.removeAttribute('lang');
    // What the page printed (a title, a caption) before its name and text, in drawing order.
    PrintedLine.textContent = (Page.Printed || '').trim();
    PrintedLine.hidden = !PrintedLine.textContent;
    if (PageText(Page)) LastDialog = Page;
    if (Page.Kind === 'dialog') {
      LastDialog = Page;
      SpeakerLine.textContent = (Page.Speaker || '').trim();
      SpeakerLine.hidden = !SpeakerLine.textContent;
      TextLine.textContent = (Page.Text || '').trim();
    } else {
      SpeakerLine.textContent = '';
      SpeakerLine.hidden = true;
      TextLine.textContent = Words.KeyAwaited;
    }
    TranslationLine.textContent = Page.Translation || '';
    TranslationLine.hidden = !Page.Translation;
    if (Page.Language) TranslationLine.lang = Page.Language; else TranslationLine.removeAttribute('lang');
  };
  // The player asks for the page shown to be spoken (once skip no longer passes it).
  Reading.Speak = (Number) => {
    if (Current && Current.Number === Number) Voice.Page(Current);
  };
  // A screen of the player's shows Item (Title: the screen's name, when it has just opened); all empty: the
  // screen closed, and the voice reads the page again (not when Leaving: a load brings its own page).
  Reading.Screen = ({ Title, Item, Language, Copy, Leaving }) => {
    ScreenCopy = Copy || '';
    if (!Title && !Item) {
      ScreenRegion.textContent = '';
      if (ScreenOpen && Current && !Leaving) Voice.Page(Current);
      ScreenOpen = false;
      return;
    }
    ScreenOpen = true;
    ScreenRegion.textContent = Title ? Title + '\n' + Item : Item;
    Voice.Item(Title ? Title + '.\n' + Item : Item, Language);
  };
  Reading.PlayerNotice = (Text) => { PlayerNotice.textContent = Text; };
  // A new game begins: nothing of the last one's pages stays.
  Reading.Reset = () => {
    Voice.Stop();
    Current = LastDialog = null;
    AtCtrl = undefined;
    ScreenCopy = '';
    ScreenOpen = false;
    ScreenRegion.textContent = PlayerNotice.textContent = '';
    SpeakerLine.textContent = TextLine.textContent = PrintedLine.textContent = '';
    Screen.setAttribute('aria-label', Words.Picture);
  };

  // Puts Text on the clipboard, and says how it went (Told: the caller says that it went well).
  const Put = (Text, Told = false) => {
    const ByEvent = () => {
      const Fill = (Event) => {
        Event.clipboardData.setData('text/plain', Text);
        Event.preventDefault();
      };
      document.addEventListener('copy', Fill, { once: true, capture: true });
      const Done = !!(document.execCommand && document.execCommand('copy'));
      document.removeEventListener('copy', Fill, { capture: true });
      return Done;
    };
    const Writing = navigator.clipboard && navigator.clipboard.writeText
      ? navigator.clipboard.writeText(Text).then(() => true, ByEvent) : Promise.resolve(ByEvent());
    return Writing.then((Done) => {
      if (!Done || !Told) Reading.Notice(Done ? Words.Copied : Words.CannotCopy);
      return Done;
    });
  };
  // Text the player copies (a page chosen on its own screens); the player tells the reader it did.
  Reading.CopyText = (Text) => {
    if (!Text) return false;
    Put(Text, true);
    return true;
  };
  // Copies the page chosen on the history screen; else the dialog page shown when Ctrl went down, else the
  // last (a "press any key" page leaves the dialog's text on the picture).
  Reading.Copy = () => {
    const Text = ScreenCopy || PageText(AtCtrl !== undefined ? AtCtrl : LastDialog);
    if (!Text) {
      Reading.Notice(Words.NothingToCopy);
      return Promise.resolve(false);
    }
    return Put(Text);
  };

  // The key of skip, which lasts while held (Ctrl), went down or up: the copy takes the page shown as it
  // went down, though skip may pass pages meanwhile.
  Reading.Held = (On) => {
    if (!On) AtCtrl = undefined;
    else if (AtCtrl === undefined) AtCtrl = LastDialog;
  };
  window.addEventListener('blur', () => { AtCtrl = undefined; });  // Ctrl's release never comes
  // The browser's own Copy (its menu) with nothing selected copies the page too.
  document.addEventListener('copy', (Event) => {
    const Text = PageText(LastDialog);
    if (SelectedText() || !Text || !Event.clipboardData) return;
    Event.clipboardData.setData('text/plain', Text);
    Event.preventDefault();
  });
  return Reading;
}
