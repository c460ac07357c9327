// The page's menu: every action as a button, opened by the ☰ button (in the bar, or in the stage's corner
// when the bar is hidden), a long press or a two-finger tap on the picture. On wide screens the items marked
// for the bar also sit in the bar. Any part of the page may add to the list before ShowMenu builds it.
export const MenuItems = [];

// Item: { Id, Label, Title, Run(On), Bar (also in the wide bar unless false), Toggle (a button that stays
// pressed, kept here), Checkbox (a button whose state its owner shows with ShowOn) }.
export function AddMenuItem(Item) { MenuItems.push(Item); }

const Triggers = () => [document.getElementById('menu-button'), document.getElementById('menu-corner')];
const MenuElement = () => document.getElementById('menu');
const Pressed = new Map();  // a toggle's or a checkbox's Id -> whether it is on

function SetOpen(Open) {
  const Menu = MenuElement();
  Menu.hidden = !Open;
  for (const Trigger of Triggers()) Trigger.setAttribute('aria-expanded', String(Open));
  if (Open) Menu.querySelector('button')?.focus({ preventScroll: true });
  else if (Menu.contains(document.activeElement)) document.getElementById('screen').focus({ preventScroll: true });
}

export function OpenMenu() { SetOpen(true); }
export function CloseMenu() { SetOpen(false); }

// Whether the toggle Id is on.
export function IsOn(Id) { return Pressed.get(Id) === true; }

// Shows whether item Id is on, in the menu (aria-checked) and the wide bar (aria-pressed), each with its
// mark; kept for the buttons ShowMenu builds later.
export function ShowOn(Id, On) {
  Pressed.set(Id, On);
  document.getElementById('menu-' + Id)?.setAttribute('aria-checked', String(On));
  document.getElementById('bar-' + Id)?.setAttribute('aria-pressed', String(On));
}

// Hint: lines [[gesture, what it does]] shown under the items, for readers who use touch.
export function ShowMenu(Hint = []) {
  const Bar = document.getElementById('actions');
  const Menu = MenuElement();
  const Holder = document.getElementById('menu-items');
  const Make = (Item, Inside) => {
    const Button = document.createElement('button');
    Button.type = 'button';
    Button.id = (Inside ? 'menu-' : 'bar-') + Item.Id;
    Button.textContent = Item.Label;
    if (Item.Title) Button.title = Item.Title;
    if (Inside) Button.setAttribute('role', Item.Toggle || Item.Checkbox ? 'menuitemcheckbox' : 'menuitem');
    if (Item.Toggle || Item.Checkbox) Button.setAttribute(Inside ? 'aria-checked' : 'aria-pressed', String(IsOn(Item.Id)));
    Button.addEventListener('click', () => {
      CloseMenu();
      if (Item.Toggle) {
        const On = !IsOn(Item.Id);
        ShowOn(Item.Id, On);
        Item.Run(On);
      } else {
        Item.Run();
      }
    });
    return Button;
  };
  Bar.replaceChildren(...MenuItems.filter((Item) => Item.Bar !== false).map((Item) => Make(Item, false)));
  Holder.replaceChildren(...MenuItems.map((Item) => Make(Item, true)));
  const Items = [Holder];
  if (Hint.length) {
    const List = document.createElement('dl');
    List.className = 'hint';
    List.setAttribute('aria-label', 'Touch');
    for (const [Gesture, Does] of Hint) {
      const Term = document.createElement('dt');
      Term.textContent = Gesture;
      const Said = document.createElement('dd');
      Said.textContent = Does;
      List.append(Term, Said);
    }
    Items.push(List);
  }
  Menu.replaceChildren(...Items);
  for (const Trigger of Triggers()) Trigger.addEventListener('click', () => SetOpen(Menu.hidden));
  // A press outside the open menu closes it and goes no further: the game does not see it.
  window.addEventListener('pointerdown', (Event) => {
    if (Menu.hidden || Menu.contains(Event.target) || Triggers().some((Trigger) => Trigger.contains(Event.target))) return;
    CloseMenu();
    Event.preventDefault();
    Event.stopPropagation();
  }, true);
  window.addEventListener('keydown', (Event) => {
    if (Event.key === 'Escape' && !Menu.hidden) {
      CloseMenu();
      Triggers().find((Trigger) => Trigger.offsetWidth > 0)?.focus();
      Event.preventDefault();
      Event.stopImmediatePropagation();
    }
  }, true);
}
