// The player's actions as the page's menu offers them, from the rows of the player's table (actions.js),
// and the gestures on the picture for the menu's hint.
// The rows the menu does not offer: going on is a tap, ending is the tab's, the menu is this one.
const NotInMenu = new Set(['go-on', 'quit', 'menu']);

// Marks a text for the catalogues; the menu translates it when it shows it.
const TrLater = (Id) => Id;

// The gestures on the picture (gestures.js), for the menu's hint.
export const Gestures = [
  [TrLater('tap the picture'), TrLater('go on, as a click')],
  [TrLater('tap beside it'), TrLater('back from a screen, as a right click')],
  [TrLater('swipe down'), TrLater('history; swipe to scroll it')],
  [TrLater('long press, two-finger tap'), TrLater('this menu')],
];

// The menu's rows, in the table's order with the way to other games first: { Id, Label, Help, Keys, Gesture,
// Toggle (held: it lasts until pressed again), Checkbox (on or off, as the player or the page says) }. A row
// only the page does is offered when the page has an action for it (HasPageAction(Id)).
export function MenuRows(Table, HasPageAction) {
  const Rows = Table.filter((Row) => Row.page && !NotInMenu.has(Row.id) && (Row.desktop || HasPageAction(Row.id)))
    .map((Row) => ({ Id: Row.id, Label: Row.label, Help: Row.help, Keys: Row.keys, Gesture: Row.gesture,
      Toggle: Row.kind === 'held', Checkbox: Row.kind === 'toggle' }));
  return [...Rows.filter((Row) => Row.Id === 'open-game'), ...Rows.filter((Row) => Row.Id !== 'open-game')];
}
