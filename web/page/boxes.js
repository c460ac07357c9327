// The page's own parts around the picture: the bar that names the game, the banner under the picture, the
// fault and end boxes, the page's fixed words in the reader's language, full screen and the screenshot.
import { Download } from './files.js';
import { Filled, Language, Tr } from './words.js';

const Screen = document.getElementById('screen');
const Stage = document.getElementById('stage');
const Status = document.getElementById('status');
const FaultBox = document.getElementById('fault');
const EndedBox = document.getElementById('ended');
const Banner = document.getElementById('storage-note');
const Progress = document.getElementById('storage-note-progress');

// The bar names the game that plays (as the shelf does, and its saves file); what the page has to say goes
// to the banner (Say), never over the name.
let Title = '';
export const GameTitle = () => Title;
export function ShowTitle(Name) {
  Title = Name;
  Status.textContent = Status.title = Name;  // the whole name, where the bar has no room for it
}
export function ShowStatus(Text) { Status.textContent = Text; }

// The page's fixed words, written in English in index.html, in the reader's language.
export function ShowWords() {
  if (!Language()) return;
  document.documentElement.lang = Language();
  const Text = (Id, Value) => { document.getElementById(Id).textContent = Value; };
  if (Status.textContent === 'Loading…') Text('status', Tr('Loading…'));
  document.getElementById('actions').setAttribute('aria-label', Tr('Actions'));
  Text('fault-ok', Tr('OK'));
  Text('storage-note-ok', Tr('OK'));
  document.getElementById('fault').setAttribute('aria-label', Tr('Error'));
  Text('ended-text', Tr('The game has ended.'));
  Text('again', Tr('Play again'));
  document.querySelector('#drop p').textContent = Tr('Drop a game folder or .zip to play it');
}

export function ToggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else Stage.requestFullscreen().catch(() => {});
}

export function SaveScreenshot() {
  const Now = new Date();
  const Two = (N) => String(N).padStart(2, '0');
  const Name = 'vek-' + Now.getFullYear() + Two(Now.getMonth() + 1) + Two(Now.getDate()) + '-' +
    Two(Now.getHours()) + Two(Now.getMinutes()) + Two(Now.getSeconds()) + '.png';
  Screen.toBlob((Picture) => { if (Picture) Download(Picture, Name); }, 'image/png');
}

// A box that opens takes the keyboard, as the desktop's error box does; closed, it gives it back to the game.
export const FaultShown = () => !FaultBox.hidden;
export function HideFault() {
  const Focused = FaultBox.contains(document.activeElement);
  FaultBox.hidden = true;
  if (Focused) Screen.focus({ preventScroll: true });
}

// One plain word to the reader in the banner under the picture, until dismissed or replaced (with a bar
// when Done of Of are told): the banner takes its own room, so the picture, the menu and the space beside
// the picture stay free.
export function Say(Text, Done = null, Of = 0) {
  document.getElementById('storage-note-text').textContent = Text;
  Progress.hidden = Done === null;
  if (Done !== null) { Progress.max = Math.max(Of, 1); Progress.value = Done; }
  Banner.hidden = false;
}

// A game that waits more than a moment for a file on its way says why in the banner, until the file came.
const WaitWord = Tr('Waiting for the network: the game\'s next file has not come yet.');
let WaitTimer = 0;
export function SayWaiting(On) {
  clearTimeout(WaitTimer);
  if (On) WaitTimer = setTimeout(() => Say(WaitWord), 1500);
  else if (!Banner.hidden && document.getElementById('storage-note-text').textContent === WaitWord) Banner.hidden = true;
}

// What the bridge shows of the player: { Fault(Text), Ended(Code, Reason), HideFault(), HideBoxes(),
// ToggleFullScreen() }.
export const Show = {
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

// The boxes' buttons: the banner's OK, the fault's OK, and "Play again" (PlayAgain()).
export function ListenForBoxes(PlayAgain) {
  document.getElementById('storage-note-ok').addEventListener('click', () => {
    const Focused = Banner.contains(document.activeElement);
    Banner.hidden = true;
    if (Focused) Screen.focus({ preventScroll: true });
  });
  document.getElementById('fault-ok').addEventListener('click', HideFault);
  document.getElementById('again').addEventListener('click', PlayAgain);
}
