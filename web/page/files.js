// A game's files in the player's file system: each opening is written to a folder of its own, then, once
// the running game has closed, moved to the folder named after the game (its name and its script), so a
// game's saves follow the game, not the order games were opened in. A failed opening leaves nothing behind.
import { Clean, NameProblem } from './paths.js';
import { Filled, Tr } from './words.js';
import { DefaultLimits, ReadZip } from './zip.js';

export const MaxGameBytes = DefaultLimits.MaxBytes;
export const MaxGameFiles = DefaultLimits.MaxFiles;
export const DemoRoot = '/games/demo';

let Openings = 0;

// Why the file system refused, in words: its error numbers are those of WASI.
const Reasons = {
  // Denied: in a fresh folder, only when a path goes on through a file as if it were a folder.
  2: Tr('a file of that name is in the way'), 20: Tr('a file of that name is in the way'), 31: Tr('a folder of that name is in the way'), 37: Tr('the name is too long'),
  44: Tr('a folder on its path is missing'), 48: Tr('out of memory'), 51: Tr('no space left'), 54: Tr('a file of that name is in the way'),
};
function Reason(Fault) {
  if (Fault && typeof Fault.errno === 'number') return Reasons[Fault.errno] || Filled(Tr('file system error {1}'), Fault.errno);
  if (Fault instanceof RangeError) return Tr('out of memory');
  return String(Fault && Fault.message ? Fault.message : Fault);
}

export function RemoveTree(FS, Path) {
  let Info;
  try { Info = FS.lstat(Path); } catch { return; }
  if (FS.isDir(Info.mode)) {
    for (const Name of FS.readdir(Path)) if (Name !== '.' && Name !== '..') RemoveTree(FS, Path + '/' + Name);
    FS.rmdir(Path);
  } else {
    FS.unlink(Path);
  }
}

// A folder name from what the user opened ("My Game.zip" -> "My Game"): letters and digits of any script,
// spaces, "-", "_", "."; at most 48 characters.
function FolderName(Label) {
  const Name = Label.replace(/\.zip$/i, '').replace(/[^\p{L}\p{N} ._-]+/gu, '_').replace(/^[. ]+/, '').slice(0, 48);
  return Name || 'game';
}

// FNV-1a, 32 bits, as hex: enough to tell scripts apart.
function Hash(Bytes) {
  let H = 0x811c9dc5;
  for (let I = 0; I < Bytes.length; I++) H = Math.imul(H ^ Bytes[I], 0x01000193);
  return (H >>> 0).toString(16).padStart(8, '0');
}

// An opening under way: its own folder, written file by file.
class TInstall {
  constructor(FS, Label) {
    this.FS = FS;
    this.Label = Label;
    this.Root = '/games/.opening-' + (++Openings);
    this.Paths = [];
    FS.mkdirTree(this.Root);
  }

  Write(Path, Data) {
    const Problem = NameProblem(Path);
    if (Problem) throw new Error(Filled(Tr('Cannot open "{1}": {2}.'), this.Label, Problem));
    const Slash = Path.lastIndexOf('/');
    try {
      if (Slash > 0) this.FS.mkdirTree(this.Root + '/' + Path.slice(0, Slash));
      this.FS.writeFile(this.Root + '/' + Path, Data, { canOwn: true });
    } catch (Fault) {
      throw new Error(Filled(Tr('Cannot store "{1}": {2}.'), Path, Reason(Fault)));
    }
    this.Paths.push(Path);
  }

  // The game: its folder once moved ({ Root, Folder }), found where Main.Vek lies shallowest.
  Finish() {
    const Scripts = this.Paths.filter((Path) => Path.split('/').pop().toLowerCase() === 'main.vek')
      .sort((A, B) => A.split('/').length - B.split('/').length || (A < B ? -1 : 1));
    if (Scripts.length === 0) throw new Error(Filled(Tr('"{1}" holds no Main.Vek: it is not a game.'), this.Label));
    const Script = Scripts[0];
    const Inner = Script.includes('/') ? Script.slice(0, Script.lastIndexOf('/')) : '';
    const Bytes = this.FS.readFile(this.Root + '/' + Script);
    // A script saved as MAIN.VEK on a system that ignores case is the game's Main.Vek all the same.
    if (!Script.endsWith('Main.Vek')) this.Write((Inner ? Inner + '/' : '') + 'Main.Vek', Bytes.slice());
    const Name = FolderName(Inner ? Inner.split('/').pop() : this.Label);
    const Root = '/games/' + Name + '-' + Hash(Bytes);
    return { Staged: this.Root, Root, Folder: Root + (Inner ? '/' + Inner : '') };
  }

  Abandon() { RemoveTree(this.FS, this.Root); }
}

// Runs Fill(Install) and gives the finished game; on any fault the opening's folder goes.
async function Open(FS, Label, Fill) {
  const Install = new TInstall(FS, Label);
  try {
    await Fill(Install);
    return Install.Finish();
  } catch (Fault) {
    Install.Abandon();
    throw Fault;
  }
}

// Entries: [{ Path, File }] from a folder picker or a drop.
export async function OpenFiles(FS, Entries, Label) {
  if (Entries.length > MaxGameFiles) throw new Error(Filled(Tr('Too many files (more than {1}).'), MaxGameFiles));
  let Total = 0;
  for (const Entry of Entries) {
    Total += Entry.File.size;
    const Problem = NameProblem(Entry.Path);
    if (Problem) throw new Error(Filled(Tr('Cannot open "{1}": {2}.'), Label, Problem));
  }
  if (Total > MaxGameBytes) throw new Error(Tr('The game is too large (more than 512 MB).'));
  return Open(FS, Label, async (Install) => {
    for (const Entry of Entries) {
      const Path = Clean(Entry.Path);
      if (Path) Install.Write(Path, new Uint8Array(await Entry.File.arrayBuffer()));
    }
  });
}

export async function OpenZip(FS, File) {
  if (File.size > MaxGameBytes) throw new Error(Filled(Tr('"{1}" is too large (more than 512 MB).'), File.name));
  const Bytes = new Uint8Array(await File.arrayBuffer());
  return Open(FS, File.name, (Install) => ReadZip(Bytes, File.name, (Path, Data) => Install.Write(Path, Data)));
}

// Moves a finished opening to its game's folder, replacing an older copy of the same game; called when no
// game runs.
export function Place(FS, Game) {
  RemoveTree(FS, Game.Root);
  FS.mkdirTree('/games');
  FS.rename(Game.Staged, Game.Root);
}

// Hands Data (a Blob, or bytes) to the reader as a download named Name.
export function Download(Data, Name) {
  const Link = document.createElement('a');
  Link.href = URL.createObjectURL(Data instanceof Blob ? Data : new Blob([Data], { type: 'application/octet-stream' }));
  Link.download = Name;
  Link.click();
  setTimeout(() => URL.revokeObjectURL(Link.href), 10000);
}

// Walks a dropped folder into [{ Path, File }].
export async function Walk(Entry, Prefix, Out) {
  if (Out.length > MaxGameFiles) throw new Error(Filled(Tr('Too many files (more than {1}).'), MaxGameFiles));
  const Problem = NameProblem(Prefix + Entry.name);
  if (Problem) throw new Error(Filled(Tr('Cannot open the folder: {1}.'), Problem));
  if (Entry.isFile) {
    const File = await new Promise((Resolve, Reject) => Entry.file(Resolve, Reject));
    Out.push({ Path: Prefix + Entry.name, File });
    return;
  }
  const Reader = Entry.createReader();
  for (;;) {
    const Batch = await new Promise((Resolve, Reject) => Reader.readEntries(Resolve, Reject));
    if (Batch.length === 0) break;
    for (const Child of Batch) await Walk(Child, Prefix + Entry.name + '/', Out);
  }
}
