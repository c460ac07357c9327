// The player's actions in the page: the rows of the player's one table of actions, and a way to ask for any
// of them, handled by the player's own dispatch as its key would be.
//
// What the menu, the gestures and the gamepad build on:
//   ActionRow(id) -> the row of id once the player has loaded (null before).
//   LoadActions() -> Promise of the rows, in the table's order, once the player has loaded. A row:
//     { id, index, label, help, keys, pad, gesture, desktop, page }
//     id: stable ("quick-save", "history", "menu", "open-game"...); label: short, for a button; help: what
//     it does; keys, pad, gesture: how the keyboard, a game controller and a touch screen ask for it, as
//     the help screen writes them ('' for none); desktop, page: where it exists. label, help, keys, pad and
//     gesture are English, and each English text is the message id of its translation.
//   Perform(id, on) -> true when the action was asked for: the page's own handler for id when one is set
//     (SetPageAction, called with on), else the running game's player performs it (an Action event in
//     the input queue). on matters for an action that lasts (skip, whose keys say "(held)"): true or
//     left out begins it, false ends it; the player also ends skip by itself at a page not read before.
//     False for an unknown id, a row that is not the page's, a row only the page does (desktop false)
//     without a page action for it, or while no game takes input.
//   ActionOfKey(Event, Code) -> the row of the action a key going down asks for, as the player's one look-up of
//     its table finds it (the row 'go-on' for a key of the game's); null before the player has loaded.
//   SetPageAction(id, Run): the page does action id itself (opening a game, full screen, the menu...);
//     Perform(id) then calls Run() and the player never hears of it. The player asks for 'menu' too (a
//     controller's B): with a page action for it the page's menu opens, else the player's help screen.
import { EventKind, Pack } from './events.js';
import { Queue } from './input.js';

let Rows = null;
let Loaded;
const Ready = new Promise((Resolve) => { Loaded = Resolve; });
const PageActions = new Map();

let Player = null;

// Called once the player's runtime is up: reads its table.
export function PlayerLoaded(Runtime) {
  if (Rows) return;
  Player = Runtime;
  Rows = JSON.parse(Player.UTF8ToString(Player._VekActions()));
  Loaded(Rows);
}

// Code: the key's Windows virtual-key code (input.js VirtualKey). The command key of a Mac counts as Ctrl
// here, as its readers copy with it.
export function ActionOfKey(Event, Code) {
  if (!Player) return null;
  const Index = Player._VekActionForKey(Code, Event.shiftKey ? 1 : 0, Event.ctrlKey || Event.metaKey ? 1 : 0, Event.altKey ? 1 : 0);
  return Rows[Index] || null;
}

export function LoadActions() { return Ready; }

// The row of action Id once the player has loaded; null before, or for an unknown id.
export function ActionRow(Id) { return (Rows && Rows.find((Row) => Row.id === Id)) || null; }

export function SetPageAction(Id, Run) { PageActions.set(Id, Run); }

// Whether the page does action Id itself.
export function HasPageAction(Id) { return PageActions.has(Id); }

// Runs the page's own handler for Id; false when the page has none.
export function PerformOwn(Id, On) {
  const Own = PageActions.get(Id);
  if (!Own) return false;
  Own(On);
  return true;
}

export function Perform(Id, On = true) {
  if (PerformOwn(Id, On)) return true;
  const Row = ActionRow(Id);
  if (!Row || !Row.page || !Row.desktop) return false;
  return Queue.Post(Pack(On === false ? EventKind.ActionOff : EventKind.Action, Row.index));
}
