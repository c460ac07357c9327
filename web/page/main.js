// The page that plays vek games: wires the canvas, input, menu and game openings to the WebAssembly player,
// and starts the demo once the player, the list of font slices and the demo's files are in.
import { MakeBridge } from './bridge.js';
import { DemoRoot, OpenFiles, OpenZip, Walk } from './files.js';
import { ListenForInput } from './input.js';
import { KeepFitted } from './layout.js';
import { AddMenuItem, ShowMenu } from './menu.js';
import { MakeReading } from './reading.js';
import { Perform, PerformOwn, PlayerLoaded, SetPageAction } from './actions.js';
import { ListenForGamepads } from './gamepad.js';
import { AddSaveItems } from './saves.js';
import { EventKind, Pack } from './events.js';
import { Queue } from './input.js';
import { Filled, Language, Tr } from './words.js';

const Screen = document.getElementById('screen');
const Stage = document.getElementById('stage');
const Status = document.getElementById('status');
const FaultBox = document.getElementById('fault');
const EndedBox = document.getElementById('ended');
const FolderInput = document.getElementById('open-folder');
const ZipInput = document.getElementById('open-zip');

function SetStatus(Message) { Status.textContent = Message; }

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
  Screen.toBlob((Blob) => {
    if (!Blob) return;
    const Link = document.createElement('a');
    Link.href = URL.createObjectURL(Blob);
    Link.download = Name;
    Link.click();
    setTimeout(() => URL.revokeObjectURL(Link.href), 10000);
  }, 'image/png');
}

// A box that opens takes the keyboard, as the desktop's error box does; closed, it gives it back to the game.
function HideFault() {
  const Focused = FaultBox.contains(document.activeElement);
  FaultBox.hidden = true;
  if (Focused) Screen.focus({ preventScroll: true });
}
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
  HideBoxes() {
    HideFault();
    EndedBox.hidden = true;
  },
  ToggleFullScreen,
};

const Fit = KeepFitted(Stage, Screen);
const Page = MakeBridge(Screen, Fit, Show);
window.VekPage = Page;
const Reading = MakeReading(Stage, Screen, { Spoken: (Number) => Queue.Post(Pack(EventKind.Spoken, Number)) });
Page.Reading = Reading;
// The player's own screens speak the page's language.
Page.language = Language();
// The page's own boxes, notices and menu take the look the reader chose for the player's screens.
Page.screenLook = (Large, HighContrast) => {
  document.documentElement.classList.toggle('large-text', Large);
  document.documentElement.classList.toggle('high-contrast', HighContrast);
  // The look's buttons show whether each is on.
  for (const [Id, On] of [['large-text', Large], ['high-contrast', HighContrast]]) {
    document.getElementById('bar-' + Id)?.setAttribute('aria-pressed', String(On));
    const Item = document.getElementById('menu-' + Id);
    Item?.setAttribute('role', 'menuitemcheckbox');
    Item?.setAttribute('aria-checked', String(On));
  }
};
ShowWords();
ListenForInput(Stage, Screen, { FaultShown: () => !FaultBox.hidden, HideFault, ToggleFullScreen, SaveScreenshot });
document.getElementById('fault-ok').addEventListener('click', HideFault);
document.getElementById('again').addEventListener('click', () => Page.PlayAgain());

// Runs an opening and plays its game, or shows what went wrong in the fault box; the game that plays goes on.
function Attempt(Label, Work) {
  Work().then((Game) => {
    if (!Game) return;
    SetStatus(Label());
    Page.StartGame(Game);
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
  Attempt(() => Label, () => OpenFiles(Module.FS, List.map((File) => ({ Path: File.webkitRelativePath || File.name, File })), Label));
});
ZipInput.addEventListener('change', () => {
  const File = ZipInput.files && ZipInput.files[0];
  ZipInput.value = '';
  if (File) Attempt(() => File.name, () => OpenZip(Module.FS, File));
});

AddMenuItem({ Id: 'open-folder', Label: Tr('Open folder…'), Title: Tr('Open a game\'s folder'), Run: () => FolderInput.click() });
AddMenuItem({ Id: 'open-zip', Label: Tr('Open zip…'), Title: Tr('Open a game in a .zip'), Run: () => ZipInput.click() });
AddMenuItem({ Id: 'fullscreen', Label: Tr('Full screen'), Title: Tr('Full screen (F11, Alt+Enter)'), Run: ToggleFullScreen });
AddMenuItem({ Id: 'screenshot', Label: Tr('Screenshot'), Title: Tr('Save the picture as PNG (F12)'), Run: SaveScreenshot });
// The actions of the player's table that the page does itself, as its own keys for them do.
Page.openMenu = () => PerformOwn('menu');
Page.Gamepads = ListenForGamepads();
SetPageAction('full-screen', ToggleFullScreen);
SetPageAction('screenshot', SaveScreenshot);
SetPageAction('voice', () => Reading.Voice.Toggle(Reading.Current));
SetPageAction('copy-page', () => Reading.Copy());
AddMenuItem({ Id: 'voice', Label: Tr('Voice'), Title: Tr('Read the pages aloud (V)'), Run: () => Reading.Voice.Toggle(Reading.Current) });
AddMenuItem({ Id: 'copy-page', Label: Tr('Copy text'), Title: Tr('Copy the page\'s text (Ctrl+C)'), Run: () => Reading.Copy() });
AddSaveItems(SetStatus, (Text) => { Page.LastFault = Text; Show.Fault(Text); });
// The look of the player's screens, which the player switches and remembers.
AddMenuItem({ Id: 'large-text', Label: Tr('Large text'), Title: Tr('larger text on the player\'s screens, or not'), Run: () => Perform('large-text') });
AddMenuItem({ Id: 'high-contrast', Label: Tr('High contrast'), Title: Tr('high contrast on the player\'s screens, or not'), Run: () => Perform('high-contrast') });
ShowMenu();
// The voice's buttons show whether it is on.
const ShowVoice = (On) => {
  document.getElementById('bar-voice')?.setAttribute('aria-pressed', String(On));
  const Item = document.getElementById('menu-voice');
  Item?.setAttribute('role', 'menuitemcheckbox');
  Item?.setAttribute('aria-checked', String(On));
};
Reading.Voice.Watch(ShowVoice);
ShowVoice(Reading.Voice.On);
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
  let Label = Roots.length === 1 ? Roots[0].name : Tr('Dropped files');
  Attempt(() => Label, async () => {
    const Zip = (Roots.length === 1 && Roots[0].isFile && /\.zip$/i.test(Roots[0].name)) ||
      (Roots.length === 0 && Loose.length === 1 && /\.zip$/i.test(Loose[0].name));
    if (Zip) {
      Label = Loose[0].name;
      return OpenZip(Module.FS, Loose[0]);
    }
    const Entries = [];
    for (const Root of Roots) await Walk(Root, '', Entries);
    return OpenFiles(Module.FS, Entries, Label);
  });
});

// ----- start-up: the font list, the opening game and the player load side by side -----
// The opening game's files, the font's list and its first slices are on their way since index.html asked.
const { Listing, Files: Arriving, Fonts: FontList } = window.VekOpening;
const Fonts = FontList.then(() => { Page.Times.Fonts = performance.now(); })
  .catch(() => SetStatus(Tr('The Korean font did not load; text uses a stand-in')));
const Demo = Promise.all([Listing, Arriving])
  .then(([Game, Files]) => { Page.Times.Demo = performance.now(); return { Title: Game.Title, Files }; });
let Ready;
const Runtime = new Promise((Resolve) => { Ready = Resolve; });

window.Module = {
  print: (Line) => console.log(Line),
  printErr: (Line) => console.warn(Line),
  onRuntimeInitialized: () => { Page.Times.Player = performance.now(); PlayerLoaded(Module); Ready(); },
  // The player's WebAssembly has been compiling since index.html asked for it; here it meets its imports.
  instantiateWasm: (Imports, Receive) => {
    window.VekOpening.Wasm.then((Compiled) => WebAssembly.instantiate(Compiled, Imports))
      .then((Instance) => Receive(Instance))
      .catch((Fault) => Page.showError('Cannot load the player: ' + (Fault && Fault.message ? Fault.message : Fault)));
    return {};
  },
};
Promise.all([Fonts, Runtime, Demo]).then(([, , { Title, Files }]) => {
  const FS = Module.FS;
  FS.mkdirTree(DemoRoot);
  for (const File of Files) {
    const Slash = File.Path.lastIndexOf('/');
    if (Slash > 0) FS.mkdirTree(DemoRoot + '/' + File.Path.slice(0, Slash));
    FS.writeFile(DemoRoot + '/' + File.Path, File.Data);
  }
  SetStatus(Title);
  Page.StartGame({ Folder: DemoRoot, Root: DemoRoot });
}).catch((Fault) => {
  SetStatus(Tr('The demo did not load'));
  Page.showError(Filled(Tr('Cannot load the demo: {1}'), Fault.message));
});

Fit();
const Player = document.createElement('script');
Player.src = 'vek.js';
document.body.appendChild(Player);
