// The game the page opens with (a pack's, or the site's demo), fetched as it is read. Its listing names its
// files and, page by page in reading order, what each page reads and draws first (`vektool pages`). The
// script and the first page's files come before the first picture (index.html asks for them with the page);
// the rest stand in the player's file system as empty files until they arrive: the next few pages' files
// and font slices are fetched while the reader reads, any other file when the game asks for it (the player
// waits for it: web/WebMain.cpp), and all that is left on "Make available offline".
// Pages fetched ahead of the one the reader reads.
export const Ahead = 3;
// Files fetched at once ahead of the reader: one, so that on a slow line the nearest page comes first (the
// game's own asks go beside it).
const AtOnce = 1;

export function Address(Folder, Name) { return Folder + '/' + Name.split('/').map(encodeURIComponent).join('/'); }

// The files a listing's first page needs: the script and what its first page reads; every file for a
// listing without pages (a pack made before pages were listed).
export function FirstFiles(Game) {
  if (!Array.isArray(Game.Pages) || Game.Pages.length === 0) return Game.Files;
  const Script = Game.Files.filter((Name) => Name.toLowerCase() === 'main.vek');
  return [...new Set([...Script, ...(Game.Pages[0].Files || [])])].filter((Name) => Game.Files.includes(Name));
}

// A file of the game over the network, its service worker keeping it (the request says so) so that what
// came plays offline; null when the host says it has none. Fetch(Url, Options) is fetch.
export async function FetchFile(Fetch, Folder, Name) {
  const Response = await Fetch(Address(Folder, Name), { headers: { 'Vek-Keep': '1' } });
  if (Response.status === 404 || Response.status === 410) return null;
  if (!Response.ok) throw new Error(Name + ': ' + Response.status);
  return new Uint8Array(await Response.arrayBuffer());
}

function Normal(Path) {
  const Parts = [];
  for (const Part of Path.split('/')) {
    if (Part === '' || Part === '.') continue;
    if (Part === '..') Parts.pop(); else Parts.push(Part);
  }
  return '/' + Parts.join('/');
}

// Game: the listing ({ Folder, Files, Pages }); Root: its folder in FS; Arrived: the first files
// ([{ Path, Data }]); LoadText(Text, Pixels, Bold): fetches the font slices of a text (fonts.js). Waiting(On):
// the game waits on the network (On true) or no longer. Fetch: as fetch.
export function MakeOpening({ Game, Root, FS, Arrived, LoadText, Fetch = (...Values) => fetch(...Values), Waiting = () => {} }) {
  const Files = new Map();  // full path -> { Name, Here, Coming (a promise while it is fetched) }
  const Pages = Array.isArray(Game.Pages) ? Game.Pages : [];
  const PageOf = new Map();  // name -> the page that reads it first
  Pages.forEach((Page, Index) => { for (const Name of Page.Files || []) if (!PageOf.has(Name)) PageOf.set(Name, Index); });
  const Write = (Name, Data) => {
    const Slash = Name.lastIndexOf('/');
    if (Slash > 0) FS.mkdirTree(Root + '/' + Name.slice(0, Slash));
    FS.writeFile(Root + '/' + Name, Data);
  };
  FS.mkdirTree(Root);
  for (const Name of Game.Files) {
    Files.set(Normal(Root + '/' + Name), { Name, Here: false, Coming: null });
    Write(Name, new Uint8Array(0));
  }
  const Entry = (Name) => Files.get(Normal(Root + '/' + Name));
  for (const File of Arrived) {
    Write(File.Path, File.Data);
    if (Entry(File.Path)) Entry(File.Path).Here = true;
  }

  // Fetched until it comes: a network that fails is waited out, a little longer each time. A file the host
  // does not have goes from the file system, so that the game meets no file there, as the player says.
  const Bring = (File) => {
    if (File.Here) return Promise.resolve();
    if (!File.Coming) {
      File.Coming = (async () => {
        for (let Delay = 500; ; Delay = Math.min(Delay * 2, 8000)) {
          try {
            const Data = await FetchFile(Fetch, Game.Folder, File.Name);
            if (Data) Write(File.Name, Data); else FS.unlink(Root + '/' + File.Name);
            File.Here = true;
            return;
          } catch {
            await new Promise((Resolve) => setTimeout(Resolve, Delay));
          }
        }
      })();
    }
    return File.Coming;
  };

  // The pages ahead, fetched a few files at a time; their text's slices beside them.
  let Reached = -1;  // the last page whose needs were asked for
  let Queue = [];
  let Running = 0;
  const Pump = () => {
    while (Running < AtOnce && Queue.length > 0) {
      const File = Queue.shift();
      if (File.Here || File.Coming) continue;
      Running++;
      Bring(File).then(() => { Running--; Pump(); });
    }
  };
  const Reading = (Page) => {
    const Last = Math.min(Pages.length - 1, Page + Ahead - 1);
    for (let Index = Math.max(Reached + 1, Page); Index <= Last; Index++) {
      for (const Hint of Pages[Index].Text || []) LoadText(String(Hint.Text), 16, Boolean(Hint.Bold));
      for (const Name of Pages[Index].Files || []) if (Entry(Name)) Queue.push(Entry(Name));
    }
    Reached = Math.max(Reached, Last);
    Pump();
  };

  const Opening = {
    Awaiting: 0,  // files the game waits for now
    // Whether the file at Path (as the player opens it, from its working folder) is in, or none of the
    // game's.
    Here(Path) {
      const File = Files.get(Normal(Path.startsWith('/') ? Path : FS.cwd() + '/' + Path));
      return !File || File.Here;
    },
    // Resolves once the file at Path is in; the reader is on its page, so the pages after it come next.
    async Await(Path) {
      const File = Files.get(Normal(Path.startsWith('/') ? Path : FS.cwd() + '/' + Path));
      if (!File || File.Here) return;
      // The file waited for first, the pages after its page beside it.
      const Coming = Bring(File);
      if (PageOf.has(File.Name)) Reading(PageOf.get(File.Name) + 1);
      Opening.Awaiting++;
      Waiting(true);
      try { await Coming; } finally { Opening.Awaiting--; Waiting(false); }
    },
    // Page Number (counted from 1) waits for the reader: what the next pages need comes now.
    Shown(Number) { if (Normal(FS.cwd() + '/').startsWith(Normal(Root))) Reading(Number); },
    // The files not in yet.
    Missing() { return [...Files.values()].filter((File) => !File.Here).map((File) => File.Name); },
    // The addresses of the files in, for the service worker to keep.
    Kept() { return [...Files.values()].filter((File) => File.Here).map((File) => Address(Game.Folder, File.Name)); },
    // Fetches every file not in yet, Progress(Done, Of) after each; resolves once all are in.
    async Complete(Progress = () => {}) {
      const Left = [...Files.values()].filter((File) => !File.Here);
      const Total = Left.length;
      let Done = 0;
      Progress(0, Total);
      const Next = async () => {
        while (Left.length > 0) {
          await Bring(Left.shift());
          Progress(++Done, Total);
        }
      };
      await Promise.all(Array.from({ length: AtOnce + 1 }, Next));
    },
  };
  return Opening;
}
