// The page's own voice: reads each page aloud with the browser's speech (a Korean voice), the speaker's name
// first; turned on and off with V or the menu, and remembered in the browser.
//
// What is spoken, as on the desktop (host/reader/Voicing.h): what the page printed, a line each, then a
// dialog page's speaker's name (when it has one) and its text, each an utterance; a "press any key" page
// says that a key is awaited; V says
// that the voice goes on (and reads the page shown) or off. Pages that skip passes are not spoken (the
// player asks for each page once skip no longer passes it). The voice is the browser's first ko-KR voice
// (else any ko voice), at the browser's normal rate and pitch. Auto-advance holds until the page has been
// spoken, but no longer than the player's margin and time a character: the page tells the player with a
// Spoken event.
import { Tr } from './words.js';

// What the voice says for the player itself (in Korean: the voice is Korean) and how long a page may hold
// auto-advance, the player's own (host/reader/Voicing.h VoiceRuleJson): { keyAwaited, on, off, holdMargin,
// holdPerCharacter }, read once the player has loaded. Nothing is said before.
let Rule = { keyAwaited: '', on: '', off: '', holdMargin: 0, holdPerCharacter: 0 };
export function VoiceRuleLoaded(Player) {
  Rule = JSON.parse(Player.UTF8ToString(Player._VekVoiceRule()));
}
// What the page shows about the voice.
export const Notices = {
  NoSpeech: Tr('This browser cannot speak: the voice stays off.'),
  NoKoreanVoice: Tr('This browser has no Korean voice: the voice stays off. Turn it on again (V) to hear pages in its default voice, which may not speak Korean.'),
  On: Tr('Self-voicing on (V).'),
  Off: Tr('Self-voicing off (V).'),
};

const SettingKey = 'vek.voice';
// Set once the reader chose to hear pages in a voice that is not Korean.
const AnyVoiceKey = 'vek.voice-any';
// Without any word from the browser's speech this long after a page, the page counts as spoken, so that a
// silent speech service never stops auto-advance.
const SilenceLimit = 4000;
// How long the list of voices may take to arrive before the page says there is no Korean one.
const VoicesLimit = 1500;

function Remembered(Key = SettingKey) {
  try { return localStorage.getItem(Key) === 'on'; } catch { return false; }
}
function Remember(On, Key = SettingKey) {
  try { localStorage.setItem(Key, On ? 'on' : 'off'); } catch { /* a private window keeps nothing */ }
}

// The best Korean voice among Voices, or null.
export function KoreanVoice(Voices) {
  const Korean = Voices.filter((Voice) => /^ko([-_]|$)/i.test(Voice.lang || ''));
  return Korean.find((Voice) => /^ko[-_]KR$/i.test(Voice.lang)) || Korean[0] || null;
}

// The texts spoken for a page: { Number, Kind ('dialog' or 'key'), Speaker, Text, Printed }: what it
// printed first, a line each, then its name and text, or that a key is awaited.
export function PageUtterances(Page) {
  const Printed = (Page.Printed || '').split('\n').map((Line) => Line.trim()).filter(Boolean);
  if (Page.Kind === 'key') return [...Printed, Rule.keyAwaited].filter(Boolean);
  return [...Printed, ...[Page.Speaker, Page.Text].map((Text) => (Text || '').trim()).filter(Boolean)];
}

// Tell: { Notice(Text) shows a short notice, Done(Number) tells the player that page Number was spoken }.
export function MakeVoice(Tell) {
  const Synthesis = window.speechSynthesis || null;
  let On = Remembered() && Synthesis !== null;
  let Generation = 0;      // the page being spoken; an utterance of an older one is forgotten
  let Pending = null;      // { Number, Timer } while a page is being spoken
  let Told = false;        // the reader was told that no Korean voice is there
  let AnyVoice = Remembered(AnyVoiceKey);  // and chose to go on with the voice there is
  const Listeners = [];

  const Voice = {
    get On() { return On; },
    // Calls Listener(On) whenever the voice is turned on or off.
    Watch(Listener) { Listeners.push(Listener); },
  };

  const Finish = (Number) => {
    if (!Pending || Pending.Number !== Number) return;
    clearTimeout(Pending.Timer);
    Pending = null;
    Tell.Done(Number);
  };

  // The browser lists voices, none of them Korean.
  const NoKorean = () => {
    const Voices = Synthesis.getVoices();
    return Voices.length > 0 && !KoreanVoice(Voices);
  };
  // Where the browser has no Korean voice the voice stays off, and the reader is told so, once; asked for
  // again, it goes on in the voice there is.
  const Refuse = () => {
    Told = true;
    Tell.Notice(Notices.NoKoreanVoice);
  };
  // Whether the browser has a Korean voice, once it lists its voices (Chromium does a moment after the page
  // opens, some engines never); without one the voice goes off again.
  const CheckVoices = () => {
    if (AnyVoice || !Synthesis) return;
    const Decide = () => {
      if (!On || AnyVoice || KoreanVoice(Synthesis.getVoices())) return;
      Voice.Stop();
      On = false;
      Remember(false);
      for (const Listener of Listeners) Listener(On);
      Refuse();
    };
    if (Synthesis.getVoices().length > 0) { Decide(); return; }
    const Timer = setTimeout(Decide, VoicesLimit);
    Synthesis.addEventListener?.('voiceschanged', () => { clearTimeout(Timer); Decide(); }, { once: true });
  };

  // Speaks Texts in Language ('ko': the story's; the player's own words may be in another), for page Number.
  const Say = (Texts, Number, Language = 'ko') => {
    const Mine = ++Generation;
    Synthesis.cancel();
    const Voices = Synthesis.getVoices();
    const Chosen = Language === 'ko' ? KoreanVoice(Voices)
      : Voices.find((Voice) => (Voice.lang || '').toLowerCase().split(/[-_]/)[0] === Language) || null;
    // A page counts as spoken at the latest this long after it began (as on the desktop): some browsers
    // never tell the end of an utterance.
    const Ceiling = Rule.holdMargin + Array.from(Texts.join('')).length * Rule.holdPerCharacter;
    const Began = performance.now();
    // The utterances are held until the page is done: one the browser collects early tells no end.
    const Held = [];
    if (Pending && Pending.Number === Number) Pending.Utterances = Held;
    Texts.forEach((Text, Index) => {
      const Utterance = new SpeechSynthesisUtterance(Text);
      Utterance.lang = Chosen ? Chosen.lang : Language === 'ko' ? 'ko-KR' : Language;
      if (Chosen) Utterance.voice = Chosen;
      if (Index === Texts.length - 1 && Number !== undefined) {
        const End = () => { if (Mine === Generation) Finish(Number); };
        Utterance.addEventListener('end', End);
        Utterance.addEventListener('error', End);
      }
      Utterance.addEventListener('start', () => {
        if (Index > 0 || Mine !== Generation || !Pending || Pending.Number !== Number) return;
        clearTimeout(Pending.Timer);
        Pending.Timer = setTimeout(() => Finish(Number), Math.max(0, Began + Ceiling - performance.now()));
      });
      Held.push(Utterance);
      Synthesis.speak(Utterance);
    });
  };

  // Speaks a page (after the texts Before); true when the player is to hold auto-advance until Done tells
  // it the page was spoken.
  Voice.Page = (Page, Before = []) => {
    if (Pending) Finish(Pending.Number);
    if (!On) return false;
    // A page shown in translation is read in it when the browser has a voice of its language; in the
    // original's Korean otherwise.
    const Language = (Page.Language || '').toLowerCase().split(/[-_]/)[0];
    const Translated = Page.Translation && Language &&
      Synthesis.getVoices().some((Each) => (Each.lang || '').toLowerCase().split(/[-_]/)[0] === Language);
    const Texts = [...Before, ...(Translated ? Page.Translation.split('\n') : PageUtterances(Page))];
    if (Texts.length === 0) return false;
    Pending = { Number: Page.Number, Timer: setTimeout(() => Finish(Page.Number), SilenceLimit) };
    Say(Texts, Page.Number, Translated ? Language : 'ko');
    return true;
  };

  // Turns the voice on or off (Current: the page shown now, spoken at once when the voice comes on).
  Voice.Set = (Wanted, Current) => {
    if (Wanted && !Synthesis) {
      Tell.Notice(Notices.NoSpeech);
      return;
    }
    if (Wanted === On) return;
    if (Wanted && !AnyVoice && NoKorean()) {
      if (!Told) { Refuse(); return; }
      AnyVoice = true;
      Remember(true, AnyVoiceKey);
    }
    On = Wanted;
    Remember(On);
    Tell.Notice(On ? Notices.On : Notices.Off);
    if (On) {
      CheckVoices();
      // The page shown now is read at once, after the words that say so.
      if (Current) Voice.Page(Current, [Rule.on].filter(Boolean)); else Say([Rule.on].filter(Boolean));
    } else {
      Voice.Stop();
      Say([Rule.off].filter(Boolean));
    }
    for (const Listener of Listeners) Listener(On);
  };
  Voice.Toggle = (Current) => Voice.Set(!On, Current);
  // Speaks an item of the player's own screens, in Language; it holds nothing.
  Voice.Item = (Text, Language) => {
    if (!On || !Text) return;
    if (Pending) Finish(Pending.Number);
    Say([Text], undefined, Language || 'en');
  };
  // A game ends or another begins: nothing of its pages goes on being spoken.
  Voice.Stop = () => {
    if (!Synthesis) return;
    Generation++;
    Synthesis.cancel();
    if (Pending) Finish(Pending.Number);
  };
  // Whether page Number is being spoken still.
  Voice.Speaking = (Number) => !!Pending && Pending.Number === Number;

  if (On) CheckVoices();
  return Voice;
}
