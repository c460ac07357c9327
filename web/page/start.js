// The page's start: the player, the font's list and the opening game load side by side (index.html began
// to fetch them with the page, window.VekOpening), and the opening game plays once all three are in. A few
// seconds after the first page the page is made to work offline and the browser asked to keep its data.
import { PlayerLoaded } from './actions.js';
import { Say, SayWaiting, ShowStatus, ShowTitle } from './boxes.js';
import { DemoRoot } from './files.js';
import { AskToLast, KeepOffline } from './offline.js';
import { MakeOpening } from './opening.js';
import { VoiceRuleLoaded } from './speech.js';
import { Filled, Tr } from './words.js';

// After the first page (or after its wait for a game that computes before it), so that nothing competes
// with the first picture: the service worker fetches the whole player and font.
const OfflineDelay = 3000;
const LatestOffline = 10000;

// Page: the bridge; Openings: how games open (openings.js), whose Opening this fills in. Page.Offline
// resolves to whether the page is kept offline; Page.Asked to whether the browser keeps the page's data
// (the word about it said, when it does not).
export function Start(Page, Openings) {
  const { Listing, Files: Arriving, Fonts: FontList, Wasm } = window.VekOpening;
  const Fonts = FontList.then(() => { Page.Times.Fonts = performance.now(); })
    .catch(() => Say(Tr('The Korean font did not load; text uses a stand-in')));
  const Demo = Promise.all([Listing, Arriving])
    .then(([Game, Files]) => { Page.Times.Demo = performance.now(); return { Game, Files }; });
  let Ready;
  const Runtime = new Promise((Resolve) => { Ready = Resolve; });
  // The settings emscripten's player script reads.
  window.Module = {
    Page,
    print: (Line) => console.log(Line),
    printErr: (Line) => console.warn(Line),
    onRuntimeInitialized: () => { Page.Times.Player = performance.now(); PlayerLoaded(Module); VoiceRuleLoaded(Module); Ready(); },
    // The player's WebAssembly has been compiling since index.html asked for it; here it meets its imports.
    instantiateWasm: (Imports, Receive) => {
      Wasm.then((Compiled) => WebAssembly.instantiate(Compiled, Imports))
        .then((Instance) => Receive(Instance))
        .catch((Fault) => Page.showError('Cannot load the player: ' + (Fault && Fault.message ? Fault.message : Fault)));
      return {};
    },
  };
  Promise.all([Fonts, Runtime, Demo]).then(([, , { Game, Files }]) => {
    Page.Opening = MakeOpening({ Game, Root: DemoRoot, FS: Module.FS, Arrived: Files, LoadText: Page.loadText, Waiting: SayWaiting });
    Openings.Opening.Listing = Game;
    ShowTitle(Game.Title);
    Page.StartGame({ Folder: DemoRoot, Root: DemoRoot });
    Openings.Opening.Title = Game.Title;
  }).catch((Fault) => {
    ShowStatus(Tr('The demo did not load'));
    Page.showError(Filled(Tr('Cannot load the demo: {1}'), Fault.message));
  });

  let Offline = null;
  Page.Offline = new Promise((Resolve) => { Offline = Resolve; });
  let Asked = null;
  Page.Asked = new Promise((Resolve) => { Asked = Resolve; });
  let Settled = false;
  const AfterFirstPage = () => {
    if (Settled) return;
    Settled = true;
    setTimeout(() => {
      Offline(KeepOffline(Openings.OpeningKept));
      // Translators: said once when the browser may clear the page's storage.
      Asked(AskToLast(() => Say(Tr('This browser may delete your saves and the games kept here: it has not agreed to keep this page\'s data (in a private window, everything goes when the window closes).'))));
    }, OfflineDelay);
  };
  Page.On('waiting', AfterFirstPage);
  setTimeout(AfterFirstPage, LatestOffline);

  // The player's script, at the address (and version) index.html preloads it from.
  const Player = document.createElement('script');
  Player.src = document.getElementById('player-script')?.getAttribute('href') || 'vek.js';
  document.body.appendChild(Player);
}
