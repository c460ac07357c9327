// The page's menu and bar: the player's actions from its table, with those the page does itself (a game
// opened, full screen, the screenshot, the voice, the copy, the saves moved, the transcript, the game made
// available offline, the screens' look).
import { HasPageAction, LoadActions, Perform, SetPageAction } from './actions.js';
import { GameTitle, Say, SaveScreenshot, Show, ToggleFullScreen } from './boxes.js';
import { Download } from './files.js';
import { AddMenuItem, MenuItems, OpenMenu, ShowMenu, ShowOn } from './menu.js';
import { KeepOffline } from './offline.js';
import { Gestures, MenuRows } from './player-actions.js';
import { AddSaveItems, GameFileName } from './saves.js';
import { ShowShelf } from './shelf-view.js';
import { Filled, Tr } from './words.js';

// The page's own actions and the look of the player's screens sit in the wide bar too.
const InBar = new Set(['open-game', 'full-screen', 'screenshot', 'voice', 'copy-page', 'export-saves', 'import-saves', 'large-text', 'high-contrast']);

const Last = ['export-saves', 'import-saves', 'available-offline', 'large-text', 'high-contrast'];

// The pages met in this game so far, as the player writes them (the desktop's `vek --transcript` page).
function DownloadTranscript() {
  if (!window.Module || !Module._VekWriteTranscript) return;
  const Title = '/tmp/vek-transcript-title';
  const File = '/tmp/vek-transcript.html';
  Module.FS.writeFile(Title, GameTitle() || 'game');
  const Written = Module._VekWriteTranscript() === 0;
  Module.FS.unlink(Title);
  if (!Written) return;
  Download(new Blob([Module.FS.readFile(File)], { type: 'text/html' }), GameFileName(GameTitle(), '.html'));
  Module.FS.unlink(File);
}

// A row's keys as the table writes them ("F3, mouse wheel up", "Ctrl (held)") in the reader's language:
// each key, and the note in brackets after it (that it is held), has its own entry in the catalogue.
function KeysSaid(Keys) {
  if (!Keys) return '';
  return Keys.split(', ').map((Key) => {
    const Noted = /^(.*) (\([^()]*\))$/.exec(Key);
    return Noted ? Tr(Noted[1]) + ' ' + Tr(Noted[2]) : Tr(Key);
  }).join(', ');
}

// Page: the bridge (Page.Opening: the opening game as it arrives); Reading: the readers' side (reading.js);
// Openings: how games open (openings.js). Page.MenuReady turns true once the table's rows are in.
export function BuildMenu(Page, Reading, Openings) {
  // The menu is the page's, however asked for: a gesture, a controller's B through the player, its buttons.
  SetPageAction('menu', OpenMenu);
  SetPageAction('open-game', ShowShelf);
  SetPageAction('full-screen', ToggleFullScreen);
  SetPageAction('screenshot', SaveScreenshot);
  SetPageAction('voice', () => Reading.Voice.Toggle(Reading.Current));
  SetPageAction('copy-page', () => Reading.Copy());
  AddSaveItems(Say, (Text) => { Page.LastFault = Text; Show.Fault(Text); }, GameTitle);
  SetPageAction('transcript', DownloadTranscript);
  // The rest of the opening game at once, kept by the service worker as it comes, with the banner's bar.
  Page.MakeAvailableOffline = async () => {
    if (!Page.Opening) return;
    const Told = (Done, Of) => Say(Filled(Tr('Making the game available offline: {1} of {2} files'), Done, Of), Done, Of);
    await Page.Opening.Complete(Told);
    await KeepOffline(Openings.OpeningKept);
    Say(Tr('This game now plays without a network.'));
  };
  AddMenuItem({ Id: 'available-offline', Label: Tr('Make available offline'), Title: Tr('download the rest of this game now, so that it plays without a network'), Run: () => Page.MakeAvailableOffline() });
  // The voice's buttons show whether it is on.
  const ShowVoice = (On) => ShowOn('voice', On);
  Page.MenuReady = false;
  LoadActions().then((Table) => {
    // The menu's openers bear the name of the table's menu.
    const MenuName = Tr(Table.find((Row) => Row.id === 'menu').label);
    for (const Opener of document.querySelectorAll('.menu-opener')) {
      Opener.title = MenuName;
      Opener.setAttribute('aria-label', MenuName);
    }
    // Items other parts of the page added (the saves') keep their own buttons, after the table's rows.
    const Others = MenuItems.splice(0);
    for (const Row of MenuRows(Table, HasPageAction)) {
      if (Others.some((Item) => Item.Id === Row.Id)) continue;
      // A row asked for some other way says how; one only the menu reaches says what it does.
      const Also = [KeysSaid(Row.Keys), Row.Gesture && Tr(Row.Gesture)].filter(Boolean).join('; ');
      AddMenuItem({ Id: Row.Id, Label: Tr(Row.Label), Title: Also ? Tr(Row.Label) + ' (' + Also + ')' : Tr(Row.Help),
        Toggle: Row.Toggle, Checkbox: Row.Checkbox, Bar: InBar.has(Row.Id), Run: (On) => Perform(Row.Id, On) });
    }
    // The saves moved, the game kept offline and the screens' look come last, in that order, where the bar and
    // the menu have always had them.
    const All = [...MenuItems.splice(0), ...Others];
    MenuItems.push(...All.filter((Item) => !Last.includes(Item.Id)),
      ...Last.map((Id) => All.find((Item) => Item.Id === Id)).filter(Boolean));
    ShowMenu(Gestures.map(([Gesture, Does]) => [Tr(Gesture), Tr(Does)]));
    Reading.Voice.Watch(ShowVoice);
    ShowVoice(Reading.Voice.On);
    Page.MenuReady = true;
  });
  // A bar button pressed with the pointer hands the keyboard back to the game.
  document.getElementById('actions').addEventListener('click', (Event) => {
    if (Event.detail > 0) document.getElementById('screen').focus({ preventScroll: true });
  });
}
