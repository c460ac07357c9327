// Zip archives as the page opens them: stored and deflated entries, names in UTF-8 or, in old archives,
// CP949. Every name is checked before any entry is inflated, and inflated bytes count against the bound as
// they come, so an archive that claims little and unpacks to much stops at the bound.
import { Clean, NameProblem } from './paths.js';

export const DefaultLimits = { MaxBytes: 512 * 1024 * 1024, MaxFiles: 20000 };

const Utf8 = new TextDecoder('utf-8', { fatal: true });
const Korean = new TextDecoder('euc-kr');

function EntryName(Bytes, Flags, Extra) {
  // An Info-ZIP Unicode path field carries the UTF-8 name beside a name in the local code page.
  for (let At = 0; At + 4 <= Extra.length;) {
    const Id = Extra[At] | (Extra[At + 1] << 8);
    const Length = Extra[At + 2] | (Extra[At + 3] << 8);
    if (Id === 0x7075 && Length >= 5 && At + 4 + Length <= Extra.length && Extra[At + 4] === 1) {
      try { return Utf8.decode(Extra.subarray(At + 9, At + 4 + Length)); } catch { break; }
    }
    At += 4 + Length;
  }
  if (Flags & 0x800) return new TextDecoder('utf-8').decode(Bytes);
  try { return Utf8.decode(Bytes); } catch { return Korean.decode(Bytes); }
}

function Megabytes(Bytes) { return Math.round(Bytes / (1024 * 1024)) + ' MB'; }

// The files of the archive, their names checked: [{ Name, Method, Start, Packed, Size }].
function Directory(Bytes, Damaged, Limits) {
  const View = new DataView(Bytes.buffer, Bytes.byteOffset, Bytes.byteLength);
  let End = -1;
  for (let At = Bytes.length - 22; At >= Math.max(0, Bytes.length - 22 - 65535); At--) {
    if (View.getUint32(At, true) === 0x06054b50) { End = At; break; }
  }
  if (End < 0) throw Damaged('no central directory');
  const Count = View.getUint16(End + 10, true);
  const Start = View.getUint32(End + 16, true);
  if (Count === 0xFFFF || Start === 0xFFFFFFFF) throw Damaged('ZIP64 archives are not supported');
  if (Count > Limits.MaxFiles) throw Damaged('more than ' + Limits.MaxFiles + ' files');
  const Entries = [];
  let Declared = 0;
  let At = Start;
  for (let Index = 0; Index < Count; Index++) {
    if (At + 46 > Bytes.length || View.getUint32(At, true) !== 0x02014b50) throw Damaged('damaged central directory');
    const Flags = View.getUint16(At + 8, true);
    const Method = View.getUint16(At + 10, true);
    const Packed = View.getUint32(At + 20, true);
    const Size = View.getUint32(At + 24, true);
    const NameLength = View.getUint16(At + 28, true);
    const ExtraLength = View.getUint16(At + 30, true);
    const CommentLength = View.getUint16(At + 32, true);
    const Local = View.getUint32(At + 42, true);
    if (At + 46 + NameLength + ExtraLength > Bytes.length) throw Damaged('damaged central directory');
    // Decoded first: in CP949 the byte of "\" also ends some characters.
    const Written = EntryName(Bytes.subarray(At + 46, At + 46 + NameLength), Flags,
      Bytes.subarray(At + 46 + NameLength, At + 46 + NameLength + ExtraLength));
    const Problem = NameProblem(Written, Math.max(NameLength, Written.length));
    if (Problem) throw Damaged(Problem);
    const Name = Clean(Written);
    At += 46 + NameLength + ExtraLength + CommentLength;
    if (!Name || Written.endsWith('/') || Written.endsWith('\\')) continue;  // folders
    if (Flags & 1) throw Damaged('"' + Name + '" is encrypted');
    if (Local + 30 > Bytes.length || View.getUint32(Local, true) !== 0x04034b50) throw Damaged('damaged entry "' + Name + '"');
    const Data = Local + 30 + View.getUint16(Local + 26, true) + View.getUint16(Local + 28, true);
    if (Data + Packed > Bytes.length) throw Damaged('"' + Name + '" is cut short');
    if (Method === 0 && Packed !== Size) throw Damaged('damaged entry "' + Name + '"');
    if (Method !== 0 && Method !== 8) throw Damaged('"' + Name + '" uses compression method ' + Method + ', not stored or deflated');
    Declared += Size;
    if (Declared > Limits.MaxBytes) throw Damaged('more than ' + Megabytes(Limits.MaxBytes) + ' unpacked');
    Entries.push({ Name, Method, Start: Data, Packed, Size });
  }
  return Entries;
}

// Inflates one entry into exactly Size bytes, adding each piece to Count.Bytes as it comes.
async function Inflate(Raw, Size, Name, Count, Limits, Damaged) {
  const Reader = new Blob([Raw]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const Out = new Uint8Array(Size);
  let Filled = 0;
  let Fault = null;
  try {
    for (;;) {
      const { done, value } = await Reader.read();
      if (done) break;
      Count.Bytes += value.length;
      if (Count.Bytes > Limits.MaxBytes) Fault = Damaged('more than ' + Megabytes(Limits.MaxBytes) + ' unpacked');
      else if (Filled + value.length > Size) Fault = Damaged('"' + Name + '" is larger than the archive says');
      if (Fault) break;
      Out.set(value, Filled);
      Filled += value.length;
    }
  } catch {
    Fault = Damaged('"' + Name + '" is damaged');
  }
  if (Fault) {
    Reader.cancel().catch(() => {});
    throw Fault;
  }
  if (Filled !== Size) throw Damaged('"' + Name + '" is damaged');
  return Out;
}

// Reads the archive Bytes (Uint8Array) named Label and hands each file to Write(Path, Data) as soon as it
// is unpacked (Write may keep Data); returns the number of files. Faults say what is wrong, naming Label.
export async function ReadZip(Bytes, Label, Write, Limits = DefaultLimits) {
  const Damaged = (What) => new Error('"' + Label + '" is not a readable zip archive (' + What + ')');
  const Entries = Directory(Bytes, Damaged, Limits);
  const Count = { Bytes: 0 };
  for (const Entry of Entries) {
    const Raw = Bytes.subarray(Entry.Start, Entry.Start + Entry.Packed);
    let Data;
    if (Entry.Method === 0) {
      Count.Bytes += Entry.Size;
      Data = Raw.slice();
    } else {
      Data = await Inflate(Raw, Entry.Size, Entry.Name, Count, Limits, Damaged);
    }
    await Write(Entry.Name, Data);
  }
  return Entries.length;
}
