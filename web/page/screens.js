// The player's own screens (help, history, save and load) as the page draws them: an HTML panel over the
// picture, made from the data the player gives each time its screen changes (TComforts::ScreenJson), so the
// browser sizes, wraps and reads the text and it can be selected. The help lists the ways of the device in
// use (gestures by touch, keys at a keyboard, a controller's buttons while one is connected). The panel's
// buttons send the keys the player's screen takes (a slot's number, Enter, Escape, the arrows), as if typed:
// the player stays the one that decides. Its overlay is still drawn, under the panel.
import { ActionRow } from './actions.js';
import { EventKind, Pack } from './events.js';
import { Queue, VirtualKey } from './input.js';
import { Gestures } from './player-actions.js';
import { Filled, Tr } from './words.js';

// The keys the panel's buttons send (Windows virtual-key codes).
export const Keys = { Enter: 13, Escape: 27, Up: 38, Down: 40, L: 76, C: 67 };
// A slot's number key: 1 to 9, and 0 for the tenth.
export const SlotKey = (Slot) => 48 + (Slot % 10);

function Press(Code) {
  Queue.Post(Pack(EventKind.KeyDown, Code));
  Queue.Post(Pack(EventKind.KeyUp, Code));
}

function Make(Tag, Class, Text) {
  const Made = document.createElement(Tag);
  if (Class) Made.className = Class;
  if (Text !== undefined) Made.textContent = Text;
  return Made;
}

function Button(Label, Code, Class) {
  const Made = Make('button', Class, Label);
  Made.type = 'button';
  Made.addEventListener('click', () => Press(Code));
  return Made;
}

// How the reader reaches the player now: 'touch' after a touch, 'keyboard' after a key or a mouse; at first
// what the screen's main pointer is.
let Device = typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches ? 'touch' : 'keyboard';
const PadConnected = () => Array.from(navigator.getGamepads ? navigator.getGamepads() : []).some(Boolean);

// The help's rows for Device: [what to do, what it does]; with a controller connected, its buttons too.
// By touch, the page's own gestures on the picture the player's table does not list.
export function HelpRows(Lines, Touch, Pad) {
  const Rows = [];
  for (const Line of Lines) {
    const Ways = [Touch ? Line.gesture : Line.keys, Pad ? Line.pad : ''].filter(Boolean);
    if (Ways.length) Rows.push([Ways.join(' · '), Line.help]);
  }
  if (Touch) {
    for (const [Gesture, Does] of Gestures)
      if (!Lines.some((Line) => Line.gesture === Tr(Gesture))) Rows.push([Tr(Gesture), Tr(Does)]);
  }
  return Rows;
}

// Stage: the picture's element (the panel stands over it); Screen: the canvas, which takes the keyboard back.
export function MakeScreens(Stage, Screen) {
  const Backdrop = Make('div', 'screens-backdrop');
  Backdrop.id = 'screens';
  Backdrop.hidden = true;
  const Panel = Make('section', 'panel screen-panel');
  Panel.id = 'screen-panel';
  Panel.setAttribute('role', 'dialog');
  Panel.setAttribute('aria-labelledby', 'screen-panel-title');
  Backdrop.append(Panel);
  // Under the menu, its corner button and the page's notices (which come after it on the stage), over the
  // picture.
  Stage.insertBefore(Backdrop, document.getElementById('menu-corner'));

  const Pictures = new Map();  // slot -> data URL of its thumbnail, for the slot screen open
  let Shown = { screen: 'none' };

  // A tap or a click beside the panel is back from the screen, as Escape.
  Backdrop.addEventListener('click', (Event) => { if (Event.target === Backdrop) Press(Keys.Escape); });
  // The pointer over the panel is not over the picture's slots, nor a finger there a gesture of the picture's.
  for (const Kind of ['pointermove', 'pointerdown'])
    Backdrop.addEventListener(Kind, (Event) => Event.stopPropagation());
  // A button pressed with the pointer hands the keyboard back to the picture.
  Panel.addEventListener('click', (Event) => {
    if (Event.detail > 0 && Event.target.closest('button')) Screen.focus({ preventScroll: true });
  });
  // Keys on the panel's buttons other than those that press them are the player's, as on the picture.
  const Own = (Event) => Event.key === 'Tab' || Event.key === 'Enter' || Event.key === ' ';
  Panel.addEventListener('keydown', (Event) => {
    if (Own(Event) || Event.ctrlKey || Event.metaKey || Event.altKey) return;
    Event.preventDefault();
    Queue.Post(Pack(EventKind.KeyDown, VirtualKey(Event), Event.shiftKey, false, false, Event.repeat));
  });
  Panel.addEventListener('keyup', (Event) => { if (!Own(Event)) Queue.Post(Pack(EventKind.KeyUp, VirtualKey(Event))); });

  window.addEventListener('pointerdown', (Event) => {
    const Now = Event.pointerType === 'touch' || Event.pointerType === 'pen' ? 'touch' : 'keyboard';
    if (Now !== Device) { Device = Now; if (Shown.screen === 'help' || Shown.screen === 'history') Draw(); }
  }, true);
  window.addEventListener('keydown', () => { Device = 'keyboard'; }, true);
  // A controller connected or gone: the help lists its buttons, or no longer.
  for (const Kind of ['gamepadconnected', 'gamepaddisconnected'])
    window.addEventListener(Kind, () => { if (Shown.screen === 'help') setTimeout(Draw); });

  const Title = (Text) => {
    const Heading = Make('h2', '', Text);
    Heading.id = 'screen-panel-title';
    return Heading;
  };
  const Close = () => Button(Tr('Close'), Keys.Escape, 'screen-close');

  const Help = (Data) => {
    const Touch = Device === 'touch';
    const List = Make('dl', 'screen-help');
    for (const [Way, Does] of HelpRows(Data.lines, Touch, PadConnected())) List.append(Make('dt', '', Way), Make('dd', '', Does));
    const Note = Make('p', 'screen-note', Touch ? Tr('Every other action is in the menu.') : Tr('L: large text, C: high contrast'));
    const Buttons = Make('div', 'panel-buttons');
    // The look's buttons, named as the menu's, press the help screen's own keys for it.
    const Named = (Id) => Tr(ActionRow(Id).label);
    Buttons.append(Button(Named('large-text'), Keys.L), Button(Named('high-contrast'), Keys.C), Close());
    return [List, Note, Buttons];
  };

  const History = (Data) => {
    if (!Data.pages.length) return [Make('p', 'screen-note', Data.empty), Close()];
    const List = Make('ol', 'screen-history');
    Data.pages.forEach((Page, Index) => {
      const Item = Make('li');
      Item.lang = 'ko';
      if (Page.printed) Item.append(Make('p', 'printed', Page.printed));
      if (Page.name) Item.append(Make('strong', '', Page.name));
      if (Page.text) Item.append(Make('p', '', Page.text));
      // The translation shown, after the original as on the picture, in its own language.
      if (Page.translation) {
        const Translation = Make('div', 'translation');
        Translation.lang = Page.translation.language;
        if (Page.translation.printed) Translation.append(Make('p', 'printed', Page.translation.printed));
        if (Page.translation.name) Translation.append(Make('strong', '', Page.translation.name));
        if (Page.translation.text) Translation.append(Make('p', '', Page.translation.text));
        Item.append(Translation);
      }
      if (Index === Data.chosen) {
        Item.setAttribute('aria-current', 'true');
        // The page the copy takes, marked beside its text (page.css shows it), not in it.
        Item.dataset.copy = Device === 'touch' ? Tr('Copy text in the menu copies this page') : Tr('Ctrl+C copies this page');
      }
      List.append(Item);
    });
    const Buttons = Make('div', 'panel-buttons');
    Buttons.append(Button(Tr('Earlier'), Keys.Up), Button(Tr('Later'), Keys.Down), Close());
    return [List, Buttons];
  };

  const Slots = (Data) => {
    const Parts = [];
    if (Data.asking) {
      const Asking = Make('div', 'screen-question');
      Asking.setAttribute('role', 'alert');
      Asking.append(Make('p', '', Device === 'touch' ? Filled(Tr('Replace the save in slot {1}?'), Data.asking) : Data.question));
      const Buttons = Make('div', 'panel-buttons');
      Buttons.append(Button(Tr('Replace'), Keys.Enter, 'screen-replace'), Button(Tr('Keep it'), Keys.Escape, 'screen-keep'));
      Asking.append(Buttons);
      Parts.push(Asking);
    }
    const List = Make('ul', 'screen-slots');
    for (const Slot of Data.slots) {
      const Item = Make('li');
      const Choose = Button('', SlotKey(Slot.number), 'screen-slot');
      Choose.dataset.slot = String(Slot.number);
      let Picture = Make('span', 'no-picture');
      if (Slot.picture && Pictures.has(Slot.number)) {
        Picture = Make('img');
        Picture.alt = '';
        Picture.width = 80;
        Picture.height = 60;
        Picture.src = Pictures.get(Slot.number);
      }
      Choose.append(Picture, Make('span', '', Slot.said));
      if (Slot.number === Data.selected) Choose.setAttribute('aria-current', 'true');
      Item.append(Choose);
      List.append(Item);
    }
    Parts.push(List, Make('div', 'panel-buttons'));
    Parts[Parts.length - 1].append(Close());
    return Parts;
  };

  function Draw() {
    const Data = Shown;
    const Kind = Data.screen;
    const Body = Kind === 'help' ? Help(Data) : Kind === 'history' ? History(Data)
      : Kind === 'save' || Kind === 'load' ? Slots(Data) : null;
    if (!Body) { Hide(); return; }
    const Scrolled = Panel.dataset.screen === Kind ? Panel.scrollTop : -1;
    Panel.dataset.screen = Kind;
    Panel.replaceChildren(Title(Data.title), ...Body);
    Backdrop.hidden = false;
    if (Scrolled >= 0) Panel.scrollTop = Scrolled;
    Panel.querySelector('[aria-current="true"]')?.scrollIntoView({ block: Scrolled < 0 ? 'end' : 'nearest' });
  }

  function Hide() {
    const Focused = Backdrop.contains(document.activeElement);
    Backdrop.hidden = true;
    Panel.replaceChildren();
    delete Panel.dataset.screen;
    Pictures.clear();
    Shown = { screen: 'none' };
    if (Focused) Screen.focus({ preventScroll: true });
  }

  return {
    // The player's screen changed (its data as JSON).
    Show(Json) {
      Shown = JSON.parse(Json);
      if (Shown.screen === 'none') Hide(); else Draw();
    },
    // Slot Slot's thumbnail: Width x Height pixels of blue, green, red and a fourth byte.
    Picture(Slot, Pixels, Width, Height) {
      const Canvas = document.createElement('canvas');
      Canvas.width = Width;
      Canvas.height = Height;
      const Image_ = new ImageData(Width, Height);
      for (let I = 0; I < Pixels.length; I += 4) {
        Image_.data[I] = Pixels[I + 2];
        Image_.data[I + 1] = Pixels[I + 1];
        Image_.data[I + 2] = Pixels[I];
        Image_.data[I + 3] = 255;
      }
      Canvas.getContext('2d').putImageData(Image_, 0, 0);
      Pictures.set(Slot, Canvas.toDataURL('image/png'));
    },
    Hide,
    get Open() { return !Backdrop.hidden; },
  };
}
