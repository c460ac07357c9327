// The page that plays vek games: wires the canvas, input, menu, shelf and game openings to the WebAssembly
// player, and starts the demo once the player, the list of font slices and the demo's files are in.
import { MakeBridge } from './bridge.js';
import { WithCatalogues } from './catalogues.js';
import { DemoRoot, Download, OpenFiles, OpenZip, Walk } from './files.js';
import { FollowGestures } from './gestures.js';
import { ListenForInput, Queue } from './input.js';
import { KeepFitted } from './layout.js';
import { AddMenuItem, MenuItems, OpenMenu, ShowMenu, ShowOn } from './menu.js';
import { MakeReading } from './reading.js';
import { VoiceRuleLoaded } from './speech.js';
import { HasPageAction, LoadActions, Perform, PerformOwn, PlayerLoaded, SetPageAction } from './actions.js';
import { ListenForGamepads } from './gamepad.js';
import { AddSaveItems, GameFileName } from './saves.js';
import { EventKind, Pack } from './events.js';
import { Filled, Language, Tr } from './words.js';
import { AskToLast, KeepOffline } from './offline.js';
import { MakeOpening } from './opening.js';
import { Gestures, MenuRows } from './player-actions.js';
import * as Actions from './actions.js';
import * as Shelf from './shelf.js';
import { KeepGame, SetThumbnail, TakeGame } from './shelf.js';
import { SetUpShelf, ShowShelf, Title as TitleOf } from './shelf-view.js';
import { MakeScreens } from './screens.js';

const Screen = document.getElementById('screen');
const Stage = document.getElementById('stage');
const Status = document.getElementById('status');
const FaultBox = document.getElementById('fault');
const EndedBox = document.getElementById('ended');
const FolderInput = document.getElementById('open-folder');
const ZipInput = document.getElementById('open-zip');

// The bar names the game that plays (as the shelf does, and its saves file); what the page has to say goes
// to the banner (Say), never over the name.
let GameTitle = '';
function ShowTitle(Name) {
  GameTitle = Name;
  Status.textContent = Status.title = Name;  // the whole name, where the bar has no room for it
}

// The page's fixed words, written in English in index.html, in the reader's language.
function ShowWords() {
  if (!Language()) return;
  document.documentElement.lang = Language();
  const Text = (Id, Value) => { document.getElementById(Id).textContent = Value; };
  const Titles = (Selector, Value) => {
    for (const Element of document.querySelectorAll(Selector)) { Element.title = Value; Element.setAttribute('aria-label', Value); }
  };
  if (Status.textContent === 'Loading…') Text('status', Tr('Loading…'));
  Titles('.menu-opener', Tr('Menu'));
  document.getElementById('actions').setAttribute('aria-label', Tr('Actions'));
  Text('fault-ok', Tr('OK'));
  Text('storage-note-ok', Tr('OK'));
  document.getElementById('fault').setAttribute('aria-label', Tr('Error'));
  Text('ended-text', Tr('The game has ended.'));
  Text('again', Tr('Play again'));
  document.querySelector('#drop p').textContent = Tr('Drop a game folder or .zip to play it');
}

function ToggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else Stage.requestFullscreen().catch(() => {});
}

function SaveScreenshot() {
  const Now = new Date();
  const Two = (N) => String(N).padStart(2, '0');
  const Name = 'vek-' + Now.getFullYear() + Two(Now.getMonth() + 1) + Two(Now.getDate()) + '-' +
    Two(Now.getHours()) + Two(Now.getMinutes()) + Two(Now.getSeconds()) + '.png';
  Screen.toBlob((Picture) => { if (Picture) Download(Picture, Name); }, 'image/png');
}

// A box that opens takes the keyboard, as the desktop's error box does; closed, it gives it back to the game.
function HideFault() {
  const Focused = FaultBox.contains(document.activeElement);
  FaultBox.hidden = true;
  if (Focused) Screen.focus({ preventScroll: true });
}

// One plain word to the reader in the banner under the picture, until dismissed or replaced: the banner
// takes its own room, so the picture, the menu and the space beside the picture stay free.
const Banner = document.getElementById('storage-note');
const Progress = document.getElementById('storage-note-progress');
function Say(Text, Done = null, Of = 0) {
  document.getElementById('storage-note-text').textContent = Text;
  Progress.hidden = Done === null;
  if (Done !== null) { Progress.max = Math.max(Of, 1); Progress.value = Done; }
  Banner.hidden = false;
}
document.getElementById('storage-note-ok').addEventListener('click', () => {
  const Focused = Banner.contains(document.activeElement);
  Banner.hidden = true;
  if (Focused) Screen.focus({ preventScroll: true });
});
const Show = {
  Fault(Message) {
    document.getElementById('fault-text').textContent = Message;
    FaultBox.hidden = false;
    document.getElementById('fault-ok').focus({ preventScroll: true });
  },
  Ended(Code, Reason) {
    document.getElementById('ended-text').textContent =
      Code === 0 ? Tr('The game has ended.') : Filled(Tr('The game stopped: {1}'), Reason);
    EndedBox.hidden = false;
    document.getElementById('again').focus({ preventScroll: true });
  },
  HideFault,
  HideBoxes() {
    HideFault();
    EndedBox.hidden = true;
  },
  ToggleFullScreen,
};

const Fit = KeepFitted(Stage, Screen);
const Page = MakeBridge(Screen, Fit, Show);
// The tests' hook (README, "The page's tests"): the bridge with the parts of the page it reaches, and the
// modules the tests call into. Nothing in the page reads it; the player reaches the bridge as Module.Page.
window.VekPage = Object.assign(Page, { Actions, Shelf });
const Reading = MakeReading(Stage, Screen, {
  Spoken: (Number) => Queue.Post(Pack(EventKind.Spoken, Number)),
  Taken: (Code) => Queue.Post(Pack(EventKind.KeyTaken, Code)),
});
Page.Reading = Reading;
// The player's screens drawn as the page's own panel, from the player's data; a game that ends or gives way
// takes its screen with it.
const Screens = MakeScreens(Stage, Screen);
Page.screenData = Screens.Show;
Page.slotPicture = Screens.Picture;
for (const Name of ['StartGame', 'gameEnded']) {
  const Given = Page[Name];
  Page[Name] = (...Values) => { Screens.Hide(); return Given(...Values); };
}
// The player's own screens speak the page's language.
Page.language = Language();
// The page's own boxes, notices and menu take the look the reader chose for the player's screens.
Page.screenLook = (Large, HighContrast) => {
  document.documentElement.classList.toggle('large-text', Large);
  document.documentElement.classList.toggle('high-contrast', HighContrast);
  // The look's buttons show whether each is on.
  ShowOn('large-text', Large);
  ShowOn('high-contrast', HighContrast);
};
// So do auto-advance's and skip unread's, which the player switches (F2, F4, the menu, a controller).
Page.switchesShown = (Auto, SkipUnread) => {
  ShowOn('auto', Auto);
  ShowOn('skip-unread', SkipUnread);
};
ShowWords();
ListenForInput(Stage, Screen, { FaultShown: () => !FaultBox.hidden, HideFault, ToggleFullScreen, SaveScreenshot });
FollowGestures(Stage, Screen, { OpenMenu });
document.getElementById('fault-ok').addEventListener('click', HideFault);
document.getElementById('again').addEventListener('click', () => Page.PlayAgain());

// The kept game whose first page, once shown, becomes its picture on the shelf, and its keeping under way.
let Thumbnailed = null;
let Keeping = Promise.resolve();

// Runs an opening and plays its game, or shows what went wrong in the fault box; the game that plays goes on.
// Keep: what to keep on the shelf once it opened ({ Zip } or { Files }), or a kept game ({ Id, Thumbnail }).
function Attempt(Label, Work, Keep) {
  Work().then((Game) => {
    if (!Game) return;
    ShowTitle(TitleOf(Label()));
    Page.StartGame(Game);
    if (Keep && Keep.Id) {
      if (!Keep.Thumbnail) Thumbnailed = Game.Root;
    } else if (Keep) {
      Thumbnailed = Game.Root;
      Keeping = KeepGame(Game.Root, Label(), Keep).catch((Fault) => {
        // Translators: {1} is the browser's reason, in its own words.
        Say(Filled(Tr('The game plays for now, but this browser did not keep it with your games ({1}): after a reload, open it again.'),
          (Fault && (Fault.message || Fault.name)) || Tr('it gave no reason')));
      });
    }
  }).catch((Fault) => {
    Page.LastFault = Filled(Tr('Cannot open the game: {1}'), Fault && Fault.message ? Fault.message : Fault);
    Show.Fault(Page.LastFault);
  });
}

FolderInput.addEventListener('change', () => {
  const List = Array.from(FolderInput.files || []);
  FolderInput.value = '';
  if (List.length === 0) return;
  const Label = (List[0].webkitRelativePath || List[0].name).split('/')[0];
  const Entries = List.map((File) => ({ Path: File.webkitRelativePath || File.name, File }));
  Attempt(() => Label, () => OpenFiles(Module.FS, Entries, Label), { Files: Entries.map((Each) => ({ Path: Each.Path, Data: Each.File })) });
});
ZipInput.addEventListener('change', () => {
  const File = ZipInput.files && ZipInput.files[0];
  ZipInput.value = '';
  if (File) Attempt(() => File.name, () => OpenZip(Module.FS, File), { Zip: File });
});

// ----- the shelf of kept games -----
let Opening = { Title: 'The demo', Listing: null };
// The opening game's files the service worker is to keep now: those in (it keeps the others as they come).
function OpeningKept() {
  if (!Page.Opening) return [];
  return Page.Opening.Kept().concat(Opening.Listing && Opening.Listing.Folder === 'demo' ? ['demo/game.json'] : []);
}
function PlayKept(Game) {
  Attempt(() => Game.Name, async () => {
    const Kept = await TakeGame(Game.Id);
    if (Kept.Zip) return OpenZip(Module.FS, { name: Game.Name, size: Kept.Zip.size, arrayBuffer: () => Kept.Zip.arrayBuffer() });
    return OpenFiles(Module.FS, Kept.Files.map((Each) => ({ Path: Each.Path, File: Each.Data })), Game.Name);
  }, Game);
}
SetUpShelf({
  Opening: () => Opening,
  PlayOpening: () => {
    ShowTitle(Opening.Title);
    Page.StartGame({ Folder: DemoRoot, Root: DemoRoot });
  },
  PlayKept,
  OpenFolder: () => FolderInput.click(),
  OpenZip: () => ZipInput.click(),
});

// ----- the menu: the player's actions from its table; those that are the page's own are done here -----
Page.openMenu = () => PerformOwn('menu');
Page.Gamepads = ListenForGamepads();
SetPageAction('open-game', ShowShelf);
SetPageAction('full-screen', ToggleFullScreen);
SetPageAction('screenshot', SaveScreenshot);
SetPageAction('voice', () => Reading.Voice.Toggle(Reading.Current));
SetPageAction('copy-page', () => Reading.Copy());
AddSaveItems(Say, (Text) => { Page.LastFault = Text; Show.Fault(Text); }, () => GameTitle);
// The pages met in this game so far, as the player writes them (the desktop's `vek --transcript` page).
SetPageAction('transcript', () => {
  if (!window.Module || !Module._VekWriteTranscript) return;
  const Title = '/tmp/vek-transcript-title';
  const File = '/tmp/vek-transcript.html';
  Module.FS.writeFile(Title, GameTitle || 'game');
  const Written = Module._VekWriteTranscript() === 0;
  Module.FS.unlink(Title);
  if (!Written) return;
  Download(new Blob([Module.FS.readFile(File)], { type: 'text/html' }), GameFileName(GameTitle, '.html'));
  Module.FS.unlink(File);
});
// A game that waits more than a moment for a file on its way says why in the banner, until the file came.
const WaitWord = Tr('Waiting for the network: the game\'s next file has not come yet.');
let WaitTimer = 0;
function SayWaiting(On) {
  clearTimeout(WaitTimer);
  if (On) WaitTimer = setTimeout(() => Say(WaitWord), 1500);
  else if (!Banner.hidden && document.getElementById('storage-note-text').textContent === WaitWord) Banner.hidden = true;
}
// The rest of the opening game at once, kept by the service worker as it comes, with the banner's bar.
Page.MakeAvailableOffline = async () => {
  if (!Page.Opening) return;
  const Told = (Done, Of) => Say(Filled(Tr('Making the game available offline: {1} of {2} files'), Done, Of), Done, Of);
  await Page.Opening.Complete(Told);
  await KeepOffline(OpeningKept);
  Say(Tr('This game now plays without a network.'));
};
AddMenuItem({ Id: 'available-offline', Label: Tr('Make available offline'), Title: Tr('download the rest of this game now, so that it plays without a network'), Run: () => Page.MakeAvailableOffline() });
// The look of the player's screens, which the player switches and remembers.
AddMenuItem({ Id: 'large-text', Label: Tr('Large text'), Title: Tr('larger text on the player\'s screens, or not'), Checkbox: true, Run: () => Perform('large-text') });
AddMenuItem({ Id: 'high-contrast', Label: Tr('High contrast'), Title: Tr('high contrast on the player\'s screens, or not'), Checkbox: true, Run: () => Perform('high-contrast') });
// The page's own actions sit in the wide bar too.
const InBar = new Set(['open-game', 'full-screen', 'screenshot', 'voice', 'copy-page']);
const Labels = { 'open-game': Tr('Open a game…') };
// The voice's buttons show whether it is on.
const ShowVoice = (On) => ShowOn('voice', On);
LoadActions().then((Table) => {
  // Items other parts of the page added (the saves') keep their own buttons, after the table's rows.
  const Others = MenuItems.splice(0);
  for (const Row of MenuRows(Table, HasPageAction)) {
    if (Others.some((Item) => Item.Id === Row.Id)) continue;
    const Also = [Row.Keys, Row.Gesture].filter(Boolean).map(Tr).join('; ');
    AddMenuItem({ Id: Row.Id, Label: Labels[Row.Id] || Tr(Row.Label), Title: (Labels[Row.Id] || Tr(Row.Label)) + (Also ? ' (' + Also + ')' : ''),
      Toggle: Row.Toggle, Checkbox: Row.Checkbox, Bar: InBar.has(Row.Id), Run: (On) => Perform(Row.Id, On) });
  }
  MenuItems.push(...Others);
  ShowMenu(Gestures.map(([Gesture, Does]) => [Tr(Gesture), Tr(Does)]));
  Reading.Voice.Watch(ShowVoice);
  ShowVoice(Reading.Voice.On);
  Page.MenuReady = true;
});
Page.MenuReady = false;
// A bar button pressed with the pointer hands the keyboard back to the game.
document.getElementById('actions').addEventListener('click', (Event) => {
  if (Event.detail > 0) Screen.focus({ preventScroll: true });
});

// ----- drag and drop: a folder, a .zip, or loose files -----
const Drop = document.getElementById('drop');
let DragDepth = 0;
window.addEventListener('dragenter', (Event) => { Event.preventDefault(); DragDepth++; Drop.hidden = false; });
window.addEventListener('dragleave', () => { if (--DragDepth <= 0) { DragDepth = 0; Drop.hidden = true; } });
window.addEventListener('dragover', (Event) => Event.preventDefault());
window.addEventListener('drop', (Event) => {
  Event.preventDefault();
  DragDepth = 0;
  Drop.hidden = true;
  const Items = Array.from(Event.dataTransfer.items || []).filter((Item) => Item.kind === 'file');
  const Roots = Items.map((Item) => (Item.webkitGetAsEntry ? Item.webkitGetAsEntry() : null)).filter(Boolean);
  const Loose = Array.from(Event.dataTransfer.files || []);
  // A catalogue (.po) dropped beside the game's folder is the game's translation.
  const Games = Roots.filter((Root) => !(Root.isFile && /\.po$/i.test(Root.name)));
  let Label = Games.length === 1 ? Games[0].name : Tr('Dropped files');
  Attempt(() => Label, async () => {
    const Zip = (Roots.length === 1 && Roots[0].isFile && /\.zip$/i.test(Roots[0].name)) ||
      (Roots.length === 0 && Loose.length === 1 && /\.zip$/i.test(Loose[0].name));
    if (Zip) {
      Label = Loose[0].name;
      return OpenZip(Module.FS, Loose[0]);
    }
    const Entries = [];
    for (const Root of Roots) await Walk(Root, '', Entries);
    return OpenFiles(Module.FS, WithCatalogues(Entries), Label);
  });
});

// ----- start-up: the font list, the opening game and the player load side by side -----
// The opening game's files, the font's list and its first slices are on their way since index.html asked.
const { Listing, Files: Arriving, Fonts: FontList } = window.VekOpening;
const Fonts = FontList.then(() => { Page.Times.Fonts = performance.now(); })
  .catch(() => Say(Tr('The Korean font did not load; text uses a stand-in')));
const Demo = Promise.all([Listing, Arriving])
  .then(([Game, Files]) => { Page.Times.Demo = performance.now(); return { Game, Files }; });
let Ready;
const Runtime = new Promise((Resolve) => { Ready = Resolve; });

window.Module = {
  Page,
  print: (Line) => console.log(Line),
  printErr: (Line) => console.warn(Line),
  onRuntimeInitialized: () => { Page.Times.Player = performance.now(); PlayerLoaded(Module); VoiceRuleLoaded(Module); Ready(); },
  // The player's WebAssembly has been compiling since index.html asked for it; here it meets its imports.
  instantiateWasm: (Imports, Receive) => {
    window.VekOpening.Wasm.then((Compiled) => WebAssembly.instantiate(Compiled, Imports))
      .then((Instance) => Receive(Instance))
      .catch((Fault) => Page.showError('Cannot load the player: ' + (Fault && Fault.message ? Fault.message : Fault)));
    return {};
  },
};
Promise.all([Fonts, Runtime, Demo]).then(([, , { Game, Files }]) => {
  Page.Opening = MakeOpening({ Game, Root: DemoRoot, FS: Module.FS, Arrived: Files, LoadText: Page.loadText, Waiting: SayWaiting });
  Opening.Listing = Game;
  ShowTitle(Game.Title);
  Page.StartGame({ Folder: DemoRoot, Root: DemoRoot });
  Opening.Title = Game.Title;
}).catch((Fault) => {
  Status.textContent = Tr('The demo did not load');
  Page.showError(Filled(Tr('Cannot load the demo: {1}'), Fault.message));
});

// ----- at each game's first page: the shelf's picture of a kept game; after the first, the page made to work
// offline -----
function Thumbnail() {
  const Small = document.createElement('canvas');
  Small.width = 160;
  Small.height = Math.max(1, Math.round(160 * Screen.height / Math.max(1, Screen.width)));
  Small.getContext('2d').drawImage(Screen, 0, 0, Small.width, Small.height);
  return new Promise((Resolve) => Small.toBlob(Resolve, 'image/png'));
}
let FirstWait = true;
let PlayingFolder = '';
const NextGame = Page.nextGame;
Page.nextGame = () => NextGame().then((Folder) => { PlayingFolder = Folder; return Folder; });
const Waited = Page.waitEvent;
Page.waitEvent = (Milliseconds) => {
  if (Milliseconds < 0 && Page.State === 'playing') {
    if (Thumbnailed && (PlayingFolder === Thumbnailed || PlayingFolder.startsWith(Thumbnailed + '/'))) {
      const Id = Thumbnailed;
      Thumbnailed = null;
      // The picture now; stored once the game itself is on the shelf.
      Thumbnail().then((Picture) => Keeping.then(() => Picture && SetThumbnail(Id, Picture))).catch(() => {});
    }
    if (FirstWait) {
      FirstWait = false;
      AfterFirstPage();
    }
  }
  return Waited(Milliseconds);
};
// A few seconds after the first page (or after its wait for a game that computes before it), so that
// nothing competes with the first picture: the service worker fetches the whole player and font, and the
// browser is asked to keep the page's data.
const OfflineDelay = 3000;
let Settled = false;
let Offline = null;
Page.Offline = new Promise((Resolve) => { Offline = Resolve; });
// Whether the browser keeps the page's data, once asked (and the word about it said, when it does not).
let Asked = null;
Page.Asked = new Promise((Resolve) => { Asked = Resolve; });
function AfterFirstPage() {
  if (Settled) return;
  Settled = true;
  setTimeout(() => {
    Offline(KeepOffline(OpeningKept));
    // Translators: said once when the browser may clear the page's storage.
    Asked(AskToLast(() => Say(Tr('This browser may delete your saves and the games kept here: it has not agreed to keep this page\'s data (in a private window, everything goes when the window closes).'))));
  }, OfflineDelay);
}
setTimeout(AfterFirstPage, 10000);

Fit();
const Player = document.createElement('script');
Player.src = 'vek.js';
document.body.appendChild(Player);
