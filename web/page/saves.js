// A game's saves as one file, out of the page and into it: the menu's "Export saves" downloads the running
// game's saves (the same file `vek --export-saves` writes) named as the bar and the shelf name the game,
// "Import saves…" brings one in (from the page or from vek), and asks before it replaces a slot that holds
// another save.
import { SetPageAction } from './actions.js';
import { Download } from './files.js';
import { Filled, Tr } from './words.js';

const ExportFile = '/tmp/vek-saves-export';
const ImportFile = '/tmp/vek-saves-import';
const ImportPiece = 1 << 20;  // the most of a chosen file read at once

// A file name from a game's name and an Ending: the characters file systems refuse become spaces.
export function GameFileName(Name, Ending) {
  const Plain = String(Name).replace(/[\u005c\u002f:*?\u0022<>|\u0000-\u001f\u007f]+/g, ' ').replace(/\s+/g, ' ').trim().replace(/^\.+/, '');
  return (Plain || 'game') + Ending;
}
export const SavesFileName = (Name) => GameFileName(Name, '.vsaves');

const Said = () => Module.UTF8ToString(Module._VekSavesMessage());

// Tell(Text): says how it went; Fault(Text): says why it did not; Name(): the running game's name.
export function AddSaveItems(Tell, Fault, Name) {
  const Input = document.createElement('input');
  Input.type = 'file';
  Input.id = 'import-saves';
  Input.accept = '.vsaves';
  Input.hidden = true;
  document.body.appendChild(Input);

  const Export = () => {
    if (!window.Module || !Module._VekExportSaves) return;
    if (Module._VekExportSaves() !== 0) {
      Fault(Said());
      return;
    }
    const Bytes = Module.FS.readFile(ExportFile);
    Module.FS.unlink(ExportFile);
    Download(Bytes, SavesFileName(Name()));
    Tell(Said());
  };
  const Import = async (File) => {
    // A file far too large is refused by its size alone, as the desktop refuses it, before a byte is read;
    // one that may be a saves file comes into the player's memory a piece at a time.
    if (!Module._VekSavesFileFits(File.size)) {
      Fault(Said());
      return;
    }
    try {
      const Stream = Module.FS.open(ImportFile, 'w');
      try {
        for (let At = 0; At < File.size; At += ImportPiece) {
          const Piece = new Uint8Array(await File.slice(At, At + ImportPiece).arrayBuffer());
          Module.FS.write(Stream, Piece, 0, Piece.length);
        }
      } finally {
        Module.FS.close(Stream);
      }
      let Code = Module._VekImportSaves(0);
      // The player asks, naming the slots; no is no fault: nothing changed, as the reader chose.
      if (Code === 1) {
        if (!window.confirm(Said())) {
          Tell(Tr('Nothing was imported: your saves stay as they were.'));
          return;
        }
        Code = Module._VekImportSaves(1);
      }
      // Once done, the player has written them to the browser's storage too, as it does its own saves.
      if (Code === 0) Tell(Said());
      else Fault(Said());
    } finally {
      if (Module.FS.analyzePath(ImportFile).exists) Module.FS.unlink(ImportFile);
    }
  };
  Input.addEventListener('change', () => {
    const File = Input.files && Input.files[0];
    Input.value = '';
    if (File) Import(File).catch((Problem) => Fault(Filled(Tr('The saves were not imported: {1}'), Problem.message || Problem)));
  });

  const ChooseFile = () => Input.click();
  // The player's table names both actions; the page does them itself, from its menu or any other way in.
  SetPageAction('export-saves', Export);
  SetPageAction('import-saves', ChooseFile);
}
