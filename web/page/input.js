// Input for the player: keys, mouse buttons, the pointer's place and the wheel become packed events in a
// bounded queue, which the player drains; a player waiting for input sleeps until one arrives. Touch goes
// through the gestures (gestures.js), which post the same events.
import { EventKind, Pack, PackPointer, PackWheel } from './events.js';
import { IsControl, SelectedText } from './reading.js';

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

// Whether a key on one of the page's controls may still be an action of the page's: a function key or a
// chord with Alt, which no control types or presses.
function NeverTyped(Event) {
  return Event.altKey || /^F[0-9]+$/.test(Event.key);
}

// The client-area pixel under a point of the page (CSS pixels), or null when it lies outside the picture.
export function PixelAt(Screen, ClientX, ClientY) {
  const Box = Screen.getBoundingClientRect();
  if (!(Box.width > 0 && Box.height > 0)) return null;
  const X = Math.floor((ClientX - Box.left) * Screen.width / Box.width);
  const Y = Math.floor((ClientY - Box.top) * Screen.height / Box.height);
  if (X < 0 || Y < 0 || X >= Screen.width || Y >= Screen.height) return null;
  return { X, Y };
}

// A click of Button (1 left, 2 right, 3 middle) at Place ({ X, Y }, or null: no new place).
export function PostClick(Button, Place) {
  if (Place) Queue.Post(PackPointer(Place.X, Place.Y));
  Queue.Post(Pack(EventKind.Mouse, Button));
}

export function PostWheel(Steps) { if (Steps) Queue.Post(PackWheel(Steps)); }

// Whether Event is on the game: the boxes' and the menu's own buttons lie on the stage too, and only the
// picture and the stage around it belong to the game.
export const OnGame = (Stage, Screen, Event) => Event.target === Screen || Event.target === Stage;

// Pixels of wheel travel to one notch: what browsers give for one notch of a wheel that has them.
const PixelsPerNotch = 100;
const LinesPerNotch = 3;

// Listens on the window and the stage (touch: gestures.js). Page: { FaultShown(), HideFault(),
// ActionOfKey(Event, Code) (the row of the player's table a key asks for, actions.js), PerformOwn(Id) (the
// page does action Id itself; false when it does not), Held(On) (the key of an action that lasts went down
// or up: skip's, Ctrl) }.
export function ListenForInput(Stage, Screen, Page) {
  const Taken = new Set();  // the keys the page took, whose releases are the page's too
  window.addEventListener('keydown', (Event) => {
    if (Page.FaultShown() && (Event.key === 'Enter' || Event.key === 'Escape')) {
      Page.HideFault();
      Event.preventDefault();
      return;
    }
    const Code = VirtualKey(Event);
    const Row = Page.ActionOfKey(Event, Code);
    if (Row && Row.kind === 'held' && !Event.repeat) Page.Held(true);
    // Tab moves between the page's controls, and a key on a control is that control's: the game has the
    // keyboard while the picture or nothing has the focus.
    const OnControl = Event.target !== Screen && IsControl(Event.target);
    if (Event.key === 'Tab' || (OnControl && !NeverTyped(Event))) return;
    // The actions the page does itself (full screen, the screenshot, the voice, the copy): no script sees
    // their keys, which join a held Ctrl as a chord's second key does, so that it starts no skip.
    // With text selected, the copy's key is the browser's, which copies the selection.
    const BrowserCopies = Row && Row.id === 'copy-page' && SelectedText() !== '';
    if (Row && (BrowserCopies || (!Event.repeat && Page.PerformOwn(Row.id)) || (Event.repeat && Taken.has(Event.code)))) {
      if (!BrowserCopies) Event.preventDefault();
      if (!Event.repeat) Queue.Post(Pack(EventKind.KeyTaken, Code));
      Taken.add(Event.code);
      return;
    }
    if (!Accepting || OnControl) return;
    if (!Event.ctrlKey && !Event.metaKey) Event.preventDefault();
    Queue.Post(Pack(EventKind.KeyDown, Code, Event.shiftKey, Event.ctrlKey, Event.altKey, Event.repeat));
  });
  window.addEventListener('keyup', (Event) => {
    const Code = VirtualKey(Event);
    const Row = Page.ActionOfKey(Event, Code);
    if (Row && Row.kind === 'held') Page.Held(false);
    if (Taken.delete(Event.code)) return;
    if (Event.key === 'Tab' || (Event.target !== Screen && IsControl(Event.target))) return;
    if (Accepting) Queue.Post(Pack(EventKind.KeyUp, Code));
  });
  window.addEventListener('blur', () => Queue.Post(Pack(EventKind.Blur, 0)));
  Stage.addEventListener('pointerdown', (Event) => {
    if (Event.pointerType === 'touch' || Event.pointerType === 'pen' || !OnGame(Stage, Screen, Event)) return;
    const Button = { 0: 1, 2: 2, 1: 3 }[Event.button];
    if (Button) PostClick(Button, PixelAt(Screen, Event.clientX, Event.clientY));
    Event.preventDefault();
  });
  // The pointer's place matters to the player's slot screens; only a move to another pixel is sent.
  let Last = '';
  Stage.addEventListener('pointermove', (Event) => {
    if (Event.pointerType !== 'mouse' || !Accepting) return;
    const Place = PixelAt(Screen, Event.clientX, Event.clientY);
    const Key = Place ? Place.X + ',' + Place.Y : '';
    if (!Place || Key === Last) return;
    Last = Key;
    Queue.Post(PackPointer(Place.X, Place.Y));
  });
  let Travel = 0;
  Stage.addEventListener('wheel', (Event) => {
    if (!OnGame(Stage, Screen, Event)) return;
    Event.preventDefault();
    const Pixels = Event.deltaMode === 1 ? Event.deltaY * PixelsPerNotch / LinesPerNotch
      : Event.deltaMode === 2 ? Event.deltaY * PixelsPerNotch * 3 : Event.deltaY;
    Travel += Pixels;
    const Notches = Math.trunc(Travel / PixelsPerNotch);
    if (!Notches) return;
    Travel -= Notches * PixelsPerNotch;
    PostWheel(-Notches);  // a wheel turned away from the reader scrolls up: positive notches
  }, { passive: false });
  Stage.addEventListener('contextmenu', (Event) => Event.preventDefault());
}
