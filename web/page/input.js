// Input for the player: keys and mouse buttons become packed events in a bounded queue, which the player
// drains; a player waiting for input sleeps until one arrives.
import { EventKind, Pack } from './events.js';
import { IsControl } from './reading.js';

const MaxQueuedEvents = 256;
let Events = [];
let Waiter = null;
let WaitTimer = 0;
let Accepting = false;

// Page.Waiting tells the tests that the player sleeps without a timeout.
export const Queue = {
  Waiting: false,
  // Whether the event was taken: a game takes input and the queue has room.
  Post(Event) {
    if (!Accepting || Events.length >= MaxQueuedEvents) return false;
    Events.push(Event);
    Queue.Wake();
    return true;
  },
  Wake() {
    if (!Waiter) return;
    const Resolve = Waiter;
    Waiter = null;
    clearTimeout(WaitTimer);
    Queue.Waiting = false;
    Resolve();
  },
  Next() { return Events.length ? Events.shift() : 0; },
  // Resolves when an event arrives or after Milliseconds (never, when negative).
  Wait(Milliseconds) {
    return new Promise((Resolve) => {
      if (Events.length) { Resolve(); return; }
      Waiter = Resolve;
      Queue.Waiting = Milliseconds < 0;
      if (Milliseconds >= 0) WaitTimer = setTimeout(Queue.Wake, Milliseconds);
    });
  },
  // Whether a game takes input; either way the queue starts empty.
  Accept(On) {
    Accepting = On;
    Events = [];
    if (!On) Queue.Waiting = false;
  },
  // Asks the running game to close, as its window's close button would.
  Close() {
    Events = [Pack(EventKind.Close, 0)];
    Queue.Wake();
  },
};

// The Windows virtual-key code, which the browser's keyCode already is for most keys and layouts; a few
// browsers number these punctuation keys their own way. A key without a code is 255, as on the desktop:
// every key that goes down counts.
const PunctuationKeys = { Semicolon: 186, Equal: 187, Minus: 189 };
const KeyWithoutCode = 255;
export function VirtualKey(Event) {
  const Physical = Event.code || '';
  const Code = Event.keyCode || 0;
  if (PunctuationKeys[Physical] && (Code === 59 || Code === 61 || Code === 173)) return PunctuationKeys[Physical];
  if (Code === 224) return 91;  // the Meta key in some browsers
  if (Code === 229 || Code === 0) {  // composing, or unknown: the key's US position
    if (/^Key[A-Z]$/.test(Physical)) return Physical.charCodeAt(3);
    if (/^Digit[0-9]$/.test(Physical)) return Physical.charCodeAt(5);
    return KeyWithoutCode;
  }
  return Code;
}

function IsPageKey(Event) {
  return Event.key === 'F11' || Event.key === 'F12' || (Event.key === 'Enter' && Event.altKey);
}

// Listens on the window and the stage. Page: { FaultShown(), HideFault(), ToggleFullScreen(), SaveScreenshot() }.
export function ListenForInput(Stage, Screen, Page) {
  window.addEventListener('keydown', (Event) => {
    if (Page.FaultShown() && (Event.key === 'Enter' || Event.key === 'Escape')) {
      Page.HideFault();
      Event.preventDefault();
      return;
    }
    if (IsPageKey(Event)) {
      Event.preventDefault();
      if (Event.repeat) return;
      // The page's own keys: no script sees them, and a held Alt does not count as a key of its own.
      Queue.Post(Pack(EventKind.Blur, 0));
      if (Event.key === 'F12') Page.SaveScreenshot(); else Page.ToggleFullScreen();
      return;
    }
    if (!Accepting) return;
    // Tab moves between the page's controls, and a key on a control is that control's: the game has the
    // keyboard while the picture or nothing has the focus.
    if (Event.key === 'Tab' || (Event.target !== Screen && IsControl(Event.target))) return;
    if (!Event.ctrlKey && !Event.metaKey) Event.preventDefault();
    Queue.Post(Pack(EventKind.KeyDown, VirtualKey(Event), Event.shiftKey, Event.ctrlKey, Event.altKey, Event.repeat));
  });
  window.addEventListener('keyup', (Event) => {
    if (Event.key === 'Tab' || (Event.target !== Screen && IsControl(Event.target))) return;
    if (Accepting) Queue.Post(Pack(EventKind.KeyUp, VirtualKey(Event)));
  });
  window.addEventListener('blur', () => Queue.Post(Pack(EventKind.Blur, 0)));
  Stage.addEventListener('mousedown', (Event) => {
    if (Event.target !== Screen && Event.target !== Stage) return;  // the boxes' and the menu's own buttons
    const Button = { 0: 1, 2: 2, 1: 3 }[Event.button];
    if (Button) Queue.Post(Pack(EventKind.Mouse, Button));
    Event.preventDefault();
  });
  Stage.addEventListener('contextmenu', (Event) => Event.preventDefault());
}
