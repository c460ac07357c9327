// The shelf: games the reader opened from a folder or a zip, kept in the browser's storage (IndexedDB) as
// they were opened, so that they play again after a reload and with no network. A game is known by its
// folder in the player's file system (its name and its script's hash), so opening it again replaces it.
// Bytes are stored as ArrayBuffers, which every engine keeps (WebKit's private store refuses Blobs), and
// handed out as Blobs; shelves of earlier versions hold Blobs, which read as well.
const Base = 'vek-shelf';
const Games = 'games';  // { Id, Name (as opened: "My game.zip"), Kept, Played, Bytes, Thumbnail (a PNG's bytes, or null) }
const Contents = 'contents';  // { Id, Zip (bytes) } or { Id, Files: [{ Path, Data (bytes) }] }

let Opened = null;
function Open() {
  Opened ??= new Promise((Resolve, Reject) => {
    if (!self.indexedDB) { Reject(new Error('this browser keeps no data for pages')); return; }
    const Request_ = indexedDB.open(Base, 1);
    Request_.onupgradeneeded = () => {
      Request_.result.createObjectStore(Games, { keyPath: 'Id' });
      Request_.result.createObjectStore(Contents, { keyPath: 'Id' });
    };
    Request_.onsuccess = () => Resolve(Request_.result);
    Request_.onerror = () => Reject(Request_.error);
    Request_.onblocked = () => Reject(new Error('the shelf is open in an older page'));
  });
  Opened.catch(() => { Opened = null; });
  return Opened;
}

// Runs Work(stores) in one transaction; resolves to what Work gave once the transaction is complete.
async function Transaction(Mode, Work) {
  const Db = await Open();
  return new Promise((Resolve, Reject) => {
    const Tx = Db.transaction([Games, Contents], Mode);
    let Result;
    Tx.oncomplete = () => Resolve(Result);
    // The failed request's error: some engines tell the transaction's only once it has aborted.
    Tx.onerror = (Event) => Reject(Event.target.error || Tx.error || new Error('the shelf could not be written'));
    Tx.onabort = () => Reject(Tx.error || new Error('the shelf could not be written'));
    Result = Work(Tx.objectStore(Games), Tx.objectStore(Contents));
  });
}

const Value = (Request_) => new Promise((Resolve, Reject) => {
  Request_.onsuccess = () => Resolve(Request_.result);
  Request_.onerror = () => Reject(Request_.error);
});

const AsBlob = (Stored) => (Stored instanceof Blob ? Stored : new Blob([Stored]));

// Keeps a game: Source is { Zip: Blob } or { Files: [{ Path, Data: Blob }] }.
export async function KeepGame(Id, Name, Source) {
  const Bytes = Source.Zip ? Source.Zip.size : Source.Files.reduce((Sum, File) => Sum + File.Data.size, 0);
  const Copy = Source.Zip ? { Zip: await Source.Zip.arrayBuffer() }
    : { Files: await Promise.all(Source.Files.map(async (File) => ({ Path: File.Path, Data: await File.Data.arrayBuffer() }))) };
  const Old = await Transaction('readonly', (Shelf) => Value(Shelf.get(Id))).then((Found) => Found, () => null);
  await Transaction('readwrite', (Shelf, Stored) => {
    Shelf.put({ Id, Name, Kept: Date.now(), Played: Date.now(), Bytes, Thumbnail: Old && Old.Thumbnail || null });
    Stored.put({ Id, ...Copy });
  });
}

// The kept games, the last played first: [{ Id, Name, Kept, Played, Bytes, Thumbnail (a Blob, or null) }].
export async function ListGames() {
  const List = await Transaction('readonly', (Shelf) => Value(Shelf.getAll()));
  return List.map((Game) => ({ ...Game, Thumbnail: Game.Thumbnail ? AsBlob(Game.Thumbnail) : null }))
    .sort((A, B) => B.Played - A.Played);
}

// A kept game's contents ({ Zip } or { Files }, as Blobs), and marks it played now.
export async function TakeGame(Id) {
  const Stored = await Transaction('readonly', (Shelf, Contents_) => Value(Contents_.get(Id)));
  if (!Stored) throw new Error('the game is no longer on the shelf');
  const Contents_ = Stored.Zip ? { Zip: AsBlob(Stored.Zip) }
    : { Files: Stored.Files.map((File) => ({ Path: File.Path, Data: AsBlob(File.Data) })) };
  await Transaction('readwrite', (Shelf) => {
    Shelf.get(Id).onsuccess = (Event) => {
      const Game = Event.target.result;
      if (Game) Shelf.put({ ...Game, Played: Date.now() });
    };
  });
  return Contents_;
}

// Thumbnail: a PNG Blob.
export async function SetThumbnail(Id, Thumbnail) {
  const Bytes = await Thumbnail.arrayBuffer();
  await Transaction('readwrite', (Shelf) => {
    Shelf.get(Id).onsuccess = (Event) => {
      const Game = Event.target.result;
      if (Game) Shelf.put({ ...Game, Thumbnail: Bytes });
    };
  });
}

export async function RemoveGame(Id) {
  await Transaction('readwrite', (Shelf, Stored) => {
    Shelf.delete(Id);
    Stored.delete(Id);
  });
}
