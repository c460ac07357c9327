// The player's actions in the page: the rows of the player's one table of actions, and a way to ask for any
// of them, handled by the player's own dispatch as its key would be.
//
// What the menu, the gestures and the gamepad build on:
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
//   SetPageAction(id, Run): the page does action id itself (opening a game, full screen, the menu...);
//     Perform(id) then calls Run() and the player never hears of it. The player asks for 'menu' too (a
//     controller's B): with a page action for it the page's menu opens, else the player's help screen.
import { EventKind, Pack } from './events.js';
import { Queue } from './input.js';

let Rows = null;
let Loaded;
const Ready = new Promise((Resolve) => { Loaded = Resolve; });
const PageActions = new Map();

// Called once the player's runtime is up: reads its table.
export function PlayerLoaded(Player) {
  if (Rows) return;
  Rows = JSON.parse(Player.UTF8ToString(Player._VekActions()));
  Loaded(Rows);
}

export function LoadActions() { return Ready; }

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
  const Row = Rows && Rows.find((Each) => Each.id === Id);
  if (!Row || !Row.page || !Row.desktop) return false;
  return Queue.Post(Pack(On === false ? EventKind.ActionOff : EventKind.Action, Row.index));
}
