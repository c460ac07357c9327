// The page's actions as one list: on wide screens each is a button in the bar; on narrow screens, in
// landscape and in full screen they sit in a menu opened by a button (in the bar, or in the stage's corner
// when the bar is hidden). Any part of the page may add to the list before ShowMenu builds it.
export const MenuItems = [];

// Item: { Id, Label, Title, Run() }.
export function AddMenuItem(Item) { MenuItems.push(Item); }

export function ShowMenu() {
  const Bar = document.getElementById('actions');
  const Menu = document.getElementById('menu');
  const Triggers = [document.getElementById('menu-button'), document.getElementById('menu-corner')];
  const Make = (Item, Inside) => {
    const Button = document.createElement('button');
    Button.type = 'button';
    Button.id = (Inside ? 'menu-' : 'bar-') + Item.Id;
    Button.textContent = Item.Label;
    if (Item.Title) Button.title = Item.Title;
    if (Inside) Button.setAttribute('role', 'menuitem');
    Button.addEventListener('click', () => {
      Close();
      Item.Run();
    });
    return Button;
  };
  Bar.replaceChildren(...MenuItems.map((Item) => Make(Item, false)));
  Menu.replaceChildren(...MenuItems.map((Item) => Make(Item, true)));
  const Close = () => {
    Menu.hidden = true;
    for (const Trigger of Triggers) Trigger.setAttribute('aria-expanded', 'false');
  };
  for (const Trigger of Triggers) {
    Trigger.addEventListener('click', () => {
      Menu.hidden = !Menu.hidden;
      Trigger.setAttribute('aria-expanded', String(!Menu.hidden));
      if (!Menu.hidden) Menu.querySelector('button')?.focus();
    });
  }
  // A press outside the open menu closes it and goes no further: the game does not see it.
  window.addEventListener('pointerdown', (Event) => {
    if (Menu.hidden || Menu.contains(Event.target) || Triggers.some((Trigger) => Trigger.contains(Event.target))) return;
    Close();
    Event.preventDefault();
    Event.stopPropagation();
  }, true);
  window.addEventListener('keydown', (Event) => {
    if (Event.key === 'Escape' && !Menu.hidden) {
      Close();
      Event.preventDefault();
      Event.stopImmediatePropagation();
    }
  }, true);
}
