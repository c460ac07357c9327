// How games open: a folder or a .zip chosen or dropped on the page, a game kept on the shelf, the opening
// game again. Each plays once it opened, or the fault box says why not, and the game that plays goes on. A
// game opened from a folder or a zip is kept on the shelf, with its first page's picture.
import { Say, Show, ShowTitle } from './boxes.js';
import { WithCatalogues } from './catalogues.js';
import { DemoRoot, OpenFiles, OpenZip, Walk } from './files.js';
import { KeepGame, SetThumbnail, TakeGame } from './shelf.js';
import { SetUpShelf, Title as TitleOf } from './shelf-view.js';
import { Filled, Tr } from './words.js';

// A small picture of the canvas for the shelf.
function Thumbnail(Screen) {
  const Small = document.createElement('canvas');
  Small.width = 160;
  Small.height = Math.max(1, Math.round(160 * Screen.height / Math.max(1, Screen.width)));
  Small.getContext('2d').drawImage(Screen, 0, 0, Small.width, Small.height);
  return new Promise((Resolve) => Small.toBlob(Resolve, 'image/png'));
}

// Page: the bridge, whose events tell of the game that plays and its waits. Gives { Opening: the opening
// game ({ Title, Listing }, which the start fills in), OpeningKept(): its files the service worker is to
// keep now }.
export function MakeOpenings(Page, Screen) {
  const FolderInput = document.getElementById('open-folder');
  const ZipInput = document.getElementById('open-zip');
  const Opening = { Title: 'The demo', Listing: null };
  // The kept game whose first page, once shown, becomes its picture on the shelf, and its keeping under way.
  let Thumbnailed = null;
  let Keeping = Promise.resolve();

  // Runs an opening and plays its game. Keep: what to keep on the shelf once it opened ({ Zip } or
  // { Files }), or a kept game ({ Id, Thumbnail }).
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

  // The shelf of kept games.
  SetUpShelf({
    Opening: () => Opening,
    PlayOpening: () => {
      ShowTitle(Opening.Title);
      Page.StartGame({ Folder: DemoRoot, Root: DemoRoot });
    },
    PlayKept: (Game) => Attempt(() => Game.Name, async () => {
      const Kept = await TakeGame(Game.Id);
      if (Kept.Zip) return OpenZip(Module.FS, { name: Game.Name, size: Kept.Zip.size, arrayBuffer: () => Kept.Zip.arrayBuffer() });
      return OpenFiles(Module.FS, Kept.Files.map((Each) => ({ Path: Each.Path, File: Each.Data })), Game.Name);
    }, Game),
    OpenFolder: () => FolderInput.click(),
    OpenZip: () => ZipInput.click(),
  });

  // Drag and drop: a folder, a .zip, or loose files.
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

  // At the first wait of a kept game's: its picture now, stored once the game itself is on the shelf.
  let Playing = '';
  Page.On('playing', (Folder) => { Playing = Folder; });
  Page.On('waiting', () => {
    if (!Thumbnailed || (Playing !== Thumbnailed && !Playing.startsWith(Thumbnailed + '/'))) return;
    const Id = Thumbnailed;
    Thumbnailed = null;
    Thumbnail(Screen).then((Picture) => Keeping.then(() => Picture && SetThumbnail(Id, Picture))).catch(() => {});
  });

  return {
    Opening,
    // The opening game's files the service worker is to keep now: those in (it keeps the others as they come).
    OpeningKept() {
      if (!Page.Opening) return [];
      return Page.Opening.Kept().concat(Opening.Listing && Opening.Listing.Folder === 'demo' ? ['demo/game.json'] : []);
    },
  };
}
