// The shelf on the page: a panel over the stage listing the game the page opens with and every kept game
// (its first page's picture, title, size), each to play, the kept ones to remove; and the ways to open
// another game. Opened from the menu's (and the wide bar's) "Open a game…".
import { ListGames, RemoveGame } from './shelf.js';
import { Filled, Tr } from './words.js';

const Panel = () => document.getElementById('shelf');

// Hooks: { Opening(): { Title } of the game the page opens with, PlayOpening(), PlayKept(Game), OpenFolder(),
// OpenZip() }.
let Hooks = null;
const Pictures = [];  // object URLs of the thumbnails shown, freed at each listing

export function Title(Name) { return Name.replace(/\.zip$/i, ''); }

function Size(Bytes) {
  if (Bytes >= 1 << 20) return (Bytes / (1 << 20)).toFixed(1) + ' MB';
  return Math.max(1, Math.round(Bytes / 1024)) + ' KB';
}

function Entry(Name, Detail, Picture, Play, Remove) {
  const Item = document.createElement('li');
  const Button = document.createElement('button');
  Button.type = 'button';
  Button.className = 'shelf-play';
  const Image = document.createElement('img');
  Image.alt = '';
  Image.width = 96;
  Image.height = 72;
  if (Picture) Image.src = Picture;
  const Words = document.createElement('span');
  const Heading = document.createElement('strong');
  Heading.textContent = Name;
  const Small = document.createElement('small');
  Small.textContent = Detail;
  Words.append(Heading, Small);
  Button.append(Image, Words);
  Button.setAttribute('aria-label', Filled(Tr('Play {1}'), Name));
  Button.addEventListener('click', () => { HideShelf(); Play(); });
  Item.append(Button);
  if (Remove) {
    const Gone = document.createElement('button');
    Gone.type = 'button';
    Gone.className = 'shelf-remove';
    Gone.textContent = Tr('Remove');
    Gone.setAttribute('aria-label', Filled(Tr('Remove {1} from this browser'), Name));
    Gone.addEventListener('click', () => Remove().then(ShowShelf));
    Item.append(Gone);
  }
  return Item;
}

export async function ShowShelf() {
  const List = document.getElementById('shelf-list');
  let Games = [];
  let Problem = '';
  try {
    Games = await ListGames();
  } catch (Fault) {
    Problem = Filled(Tr('Games cannot be kept in this browser: {1}.'), Fault && Fault.message ? Fault.message : Fault);
  }
  for (const Url of Pictures.splice(0)) URL.revokeObjectURL(Url);
  const Opening = Hooks.Opening();
  const Items = [Entry(Opening.Title, Tr('comes with this page'), 'icons/icon-192.png', Hooks.PlayOpening, null)];
  for (const Game of Games) {
    const Picture = Game.Thumbnail ? URL.createObjectURL(Game.Thumbnail) : '';
    if (Picture) Pictures.push(Picture);
    const Shown = Title(Game.Name);
    Items.push(Entry(Shown, Filled(Tr('{1} · kept {2}'), Size(Game.Bytes), new Date(Game.Kept).toLocaleDateString()), Picture,
      () => Hooks.PlayKept(Game), () => RemoveGame(Game.Id)));
  }
  List.replaceChildren(...Items);
  document.getElementById('shelf-note').textContent = Problem ||
    (Games.length ? Tr('Kept games play with no network; removing one keeps its saves.')
      : Tr('A game you open is kept here, to play again with no network.'));
  Panel().hidden = false;
  List.querySelector('button')?.focus({ preventScroll: true });
}

export function HideShelf() {
  Panel().hidden = true;
  document.getElementById('shelf-list').replaceChildren();
}
export function ShelfShown() { return !Panel().hidden; }

export function SetUpShelf(Given) {
  Hooks = Given;
  const Text = (Id, Value) => { document.getElementById(Id).textContent = Value; };
  Text('shelf-title', Tr('Games'));
  Text('shelf-folder', Tr('Open a folder…'));
  Text('shelf-zip', Tr('Open a .zip…'));
  Text('shelf-close', Tr('Close'));
  document.getElementById('shelf-close').addEventListener('click', HideShelf);
  document.getElementById('shelf-folder').addEventListener('click', () => { HideShelf(); Hooks.OpenFolder(); });
  document.getElementById('shelf-zip').addEventListener('click', () => { HideShelf(); Hooks.OpenZip(); });
  window.addEventListener('keydown', (Event) => {
    if (Event.key !== 'Escape' || Panel().hidden) return;
    HideShelf();
    Event.preventDefault();
    Event.stopImmediatePropagation();
  }, true);
}
