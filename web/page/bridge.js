// What the WebAssembly player calls (web/*.cpp call Module.Page.*), and what tests read: the picture on the
// canvas, events, text, and which game plays next.
import { DemoRoot, Place, RemoveTree } from './files.js';
import { LineHeight, LoadText, RenderText, TextMetrics, TextReady, TextWidth } from './fonts.js';
import { Queue } from './input.js';

const ButtonFace = 'rgb(240, 240, 240)';

// Screen: the canvas; Fit(): fits it to the stage again; Show: { Fault(Text), Ended(Code, Reason),
// HideFault(), HideBoxes(), ToggleFullScreen() }; Parts, what the player's calls reach: { Reading (the
// readers' side, reading.js), Screens (the player's screens as the page draws them, screens.js),
// Look(Large, HighContrast) and Switches(Auto, SkipUnread) (what the player switched), Language (the
// page's, for the player's own words), OpenMenu() }. Page.On(Name, Listener) hears of 'starting' (a game is
// asked to play), 'playing' (Folder: a game starts), 'waiting' (the player waits for input with no end)
// and 'ended' (a game ends or gives way).
export function MakeBridge(Screen, Fit, Show, Parts = {}) {
  const Context = Screen.getContext('2d');
  let ClientWidth = Screen.width;
  let ClientHeight = Screen.height;
  let Playing = false;
  let Switching = false;
  let Pending = null;   // the game to play next: { Folder, Root, Staged (an opening not yet in place) }
  let Current = null;   // the game that plays or last played: { Folder, Root }
  let GameWaiter = null;
  const Listeners = {};
  const Tell = (Name, ...Values) => { for (const Listener of Listeners[Name] || []) Listener(...Values); };

  const Page = {
    Presents: 0,          // pictures shown
    FirstPictureAt: 0,    // performance.now() of the first picture with pixels
    LastPresentAt: 0,     // and of the last picture shown
    FirstPageAt: 0,       // and of the first page's whole picture, as its wait began (a wait for a file
                          // still on its way may show the picture before it is drawn whole)
    get Waiting() { return Queue.Waiting; },  // the player sleeps until input arrives
    set Waiting(Value) { Queue.Waiting = Value; },
    State: 'loading',     // loading, playing, ended
    LastFault: '',
    Times: {},            // performance.now() when the fonts, the player and the demo were ready
    Frames: null,         // when an array: each picture shown adds its pixel at Probe
    Probe: [0, 0],
    Reading: Parts.Reading || null,  // the page for screen readers and the voice (reading.js)
    Opening: null,        // the opening game's files as they arrive (opening.js)
  };
  Page.On = (Name, Listener) => { (Listeners[Name] ||= []).push(Listener); };

  // Plays Game ({ Folder, Root, Staged }) next: the running game closes first, as its window would.
  Page.StartGame = (Game) => {
    Tell('starting');
    Page.Times.Start = performance.now();
    Show.HideBoxes();
    if (Page.Reading) Page.Reading.Reset();
    if (Pending && Pending.Staged && Pending !== Game) RemoveTree(Module.FS, Pending.Staged);
    Pending = Game;
    if (Playing) {
      Switching = true;
      Queue.Close();
    } else if (GameWaiter) {
      const Resolve = GameWaiter;
      GameWaiter = null;
      Resolve();
    }
  };
  Page.PlayAgain = () => { if (Current) Page.StartGame({ Folder: Current.Folder, Root: Current.Root }); };

  Page.nextEvent = Queue.Next;
  Page.waitEvent = (Milliseconds) => {
    if (Milliseconds < 0 && Page.State === 'playing') Tell('waiting');
    return Queue.Wait(Milliseconds);
  };
  Page.nextFrame = () => new Promise((Resolve) => requestAnimationFrame(() => Resolve()));
  Page.setClientSize = (Width, Height) => {
    ClientWidth = Width;
    ClientHeight = Height;
    Screen.width = Width;
    Screen.height = Height;
    Context.fillStyle = ButtonFace;
    Context.fillRect(0, 0, Width, Height);
    Fit();
  };
  Page.toggleFullScreen = Show.ToggleFullScreen;
  Page.present = (Pixels, Width, Height) => {
    Context.fillStyle = ButtonFace;
    if (Width < ClientWidth) Context.fillRect(Width, 0, ClientWidth - Width, ClientHeight);
    if (Height < ClientHeight) Context.fillRect(0, Height, Width, ClientHeight - Height);
    if (Width > 0 && Height > 0) {
      Context.putImageData(new ImageData(new Uint8ClampedArray(Pixels), Width, Height), 0, 0);
      Page.LastPresentAt = performance.now();
      if (!Page.FirstPictureAt) Page.FirstPictureAt = Page.LastPresentAt;
      if (Page.Frames && Page.Probe[0] < Width && Page.Probe[1] < Height) {
        const At = (Page.Probe[1] * Width + Page.Probe[0]) * 4;
        Page.Frames.push([Pixels[At], Pixels[At + 1], Pixels[At + 2]]);
      }
    }
    Page.Presents++;
  };
  Page.showError = (Text) => {
    Page.LastFault = Text;
    Show.Fault(Text);
  };
  Page.closeError = () => Show.HideFault();
  // A page's wait began (Kind 'dialog' or 'key'; Speaker and Text as UTF-8): the readers' side of the page
  // hears of it. speakPage: the page's voice is to speak it now (when the voice is on); pageSpeaking: whether
  // it still does, which holds auto-advance.
  // Translation: the page in the translation shown (a line each), in Language; empty without one.
  Page.pageShown = (Number, Kind, Speaker, Text, Printed, Translation, Language) => {
    if (!Page.FirstPageAt) Page.FirstPageAt = Page.LastPresentAt;
    if (Page.Opening) Page.Opening.Shown(Number);
    if (Page.Reading) Page.Reading.Shown({ Number, Kind, Speaker, Text, Printed, Translation, Language });
  };
  // A file the game reads (its path as the player opens it) may still be on its way: the player waits.
  Page.fileHere = (Path) => !Page.Opening || Page.Opening.Here(Path);
  Page.awaitFile = (Path) => (Page.Opening ? Page.Opening.Await(Path) : Promise.resolve());
  // The player's own screens (the item under the selection) and notices, for screen readers and the voice.
  Page.screenShown = (Title, Item, Language, Copy, Leaving) => { if (Page.Reading) Page.Reading.Screen({ Title, Item, Language, Copy, Leaving }); };
  Page.playerNotice = (Text) => { if (Page.Reading) Page.Reading.PlayerNotice(Text); };
  Page.copyText = (Text) => (Page.Reading ? Page.Reading.CopyText(Text) : false);
  Page.speakPage = (Number) => { if (Page.Reading) Page.Reading.Speak(Number); };
  Page.pageSpeaking = (Number) => (Page.Reading ? Page.Reading.Voice.Speaking(Number) : false);
  Page.textReady = TextReady;
  Page.loadText = LoadText;
  Page.textWidth = TextWidth;
  Page.textMetrics = TextMetrics;
  Page.lineHeight = LineHeight;
  Page.renderText = RenderText;
  // The player's screens, its switches and look, its words' language and the page's menu.
  Page.screenData = (Json) => Parts.Screens && Parts.Screens.Show(Json);
  Page.slotPicture = (...Values) => Parts.Screens && Parts.Screens.Picture(...Values);
  Page.screenLook = (Large, HighContrast) => Parts.Look && Parts.Look(Large, HighContrast);
  Page.switchesShown = (Auto, SkipUnread) => Parts.Switches && Parts.Switches(Auto, SkipUnread);
  Page.language = Parts.Language || '';
  Page.openMenu = () => (Parts.OpenMenu ? Parts.OpenMenu() : false);
  Page.nextGame = () => new Promise((Resolve) => {
    const Give = () => {
      const Game = Pending;
      Pending = null;
      const FS = Module.FS;
      // The player is still in the last game's folder, which the file system will not remove.
      FS.chdir('/');
      if (Current && Current.Root !== DemoRoot && Current.Root !== Game.Root) RemoveTree(FS, Current.Root);
      if (Game.Staged) Place(FS, Game);
      Current = { Folder: Game.Folder, Root: Game.Root };
      Switching = false;
      Playing = true;
      Queue.Accept(true);
      Page.State = 'playing';
      Tell('playing', Game.Folder);
      Resolve(Game.Folder);
    };
    if (Pending) Give(); else GameWaiter = Give;
  });
  Page.gameEnded = (Code, Reason) => {
    Tell('ended');
    Playing = false;
    Queue.Accept(false);
    if (Switching || Pending) return;
    Page.Times.Ended = performance.now();
    Page.State = 'ended';
    Show.Ended(Code, Reason);
  };
  return Page;
}
