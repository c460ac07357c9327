// The page that plays vek games: builds its parts (the bridge the player calls, input, the readers' side,
// the player's screens, the menu, the openings of games and the shelf) and binds their events; each part
// does its own work. The page starts as start.js says.
import * as Actions from './actions.js';
import { ActionOfKey, PerformOwn } from './actions.js';
import { FaultShown, HideFault, ListenForBoxes, Show, ShowWords } from './boxes.js';
import { MakeBridge } from './bridge.js';
import { EventKind, Pack } from './events.js';
import { ListenForGamepads } from './gamepad.js';
import { FollowGestures } from './gestures.js';
import { ListenForInput, Queue } from './input.js';
import { MakeLanguages } from './languages.js';
import { KeepFitted } from './layout.js';
import { ShowOn } from './menu.js';
import { MakeOpenings } from './openings.js';
import { BuildMenu } from './page-menu.js';
import { MakeReading } from './reading.js';
import { MakeScreens } from './screens.js';
import * as Shelf from './shelf.js';
import { Start } from './start.js';
import { Language } from './words.js';

const Screen = document.getElementById('screen');
const Stage = document.getElementById('stage');

const Fit = KeepFitted(Stage, Screen);
const Reading = MakeReading(Stage, Screen, {
  Spoken: (Number) => Queue.Post(Pack(EventKind.Spoken, Number)),
  Taken: (Code) => Queue.Post(Pack(EventKind.KeyTaken, Code)),
});
// The player's screens drawn as the page's own panel, from the player's data.
const Screens = MakeScreens(Stage, Screen);
const Page = MakeBridge(Screen, Fit, Show, {
  Reading,
  Screens,
  // The page's own boxes, notices and menu take the look the reader chose for the player's screens, and
  // the look's buttons show whether each is on.
  Look: (Large, HighContrast) => {
    document.documentElement.classList.toggle('large-text', Large);
    document.documentElement.classList.toggle('high-contrast', HighContrast);
    ShowOn('large-text', Large);
    ShowOn('high-contrast', HighContrast);
  },
  // So do auto-advance's and skip unread's, which the player switches (F2, F4, the menu, a controller).
  Switches: (Auto, SkipUnread) => {
    ShowOn('auto', Auto);
    ShowOn('skip-unread', SkipUnread);
  },
  // The player's own screens speak the page's language.
  Language: Language(),
  OpenMenu: () => PerformOwn('menu'),
});
// A game that ends or gives way takes its screen with it.
Page.On('starting', Screens.Hide);
Page.On('ended', Screens.Hide);
// The languages a game offers, in the bar as it starts.
MakeLanguages(document.getElementById('bar'), Page);

ShowWords();
ListenForBoxes(() => Page.PlayAgain());
ListenForInput(Stage, Screen, { FaultShown, HideFault, ActionOfKey, PerformOwn, Held: Reading.Held });
FollowGestures(Stage, Screen, { Perform: Actions.Perform });
const Gamepads = ListenForGamepads();
const Openings = MakeOpenings(Page, Screen);
BuildMenu(Page, Reading, Openings);

// The tests' hook (docs/architecture.md, web/): the bridge with the parts of the page it reaches, and the
// modules the tests call into. Nothing in the page reads it; the player reaches the bridge as Module.Page.
window.VekPage = Object.assign(Page, { Actions, Shelf, Gamepads });

Fit();
Start(Page, Openings);
