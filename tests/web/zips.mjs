// Zip archives built in memory for the tests, with the faults real archives have.
import { deflateRawSync } from 'node:zlib';

// A zip archive; names are given as bytes (Uint8Array) or UTF-8 text. An entry is stored unless Deflate is
// set; Size, when given, is the unpacked size the archive claims instead of the true one.
const CrcTable = Array.from({ length: 256 }, (_, N) => {
  let C = N;
  for (let K = 0; K < 8; K++) C = C & 1 ? 0xEDB88320 ^ (C >>> 1) : C >>> 1;
  return C >>> 0;
});
function Crc32(Data) {
  let C = 0xFFFFFFFF;
  for (const Byte of Data) C = CrcTable[(C ^ Byte) & 0xFF] ^ (C >>> 8);
  return (C ^ 0xFFFFFFFF) >>> 0;
}
export function MakeZip(Entries) {
  const Locals = [];
  const Centrals = [];
  let Offset = 0;
  for (const { Name, Data, Deflate, Size } of Entries) {
    const NameBytes = typeof Name === 'string' ? Buffer.from(Name, 'utf8') : Buffer.from(Name);
    const Plain = Buffer.from(Data);
    const Body = Deflate ? deflateRawSync(Plain) : Plain;
    const Crc = Crc32(Plain);
    const Claimed = Size ?? Plain.length;
    const Local = Buffer.alloc(30);
    Local.writeUInt32LE(0x04034b50, 0);
    Local.writeUInt16LE(20, 4);
    Local.writeUInt16LE(Deflate ? 8 : 0, 8);
    Local.writeUInt32LE(Crc, 14);
    Local.writeUInt32LE(Body.length, 18);
    Local.writeUInt32LE(Claimed, 22);
    Local.writeUInt16LE(NameBytes.length, 26);
    const Central = Buffer.alloc(46);
    Central.writeUInt32LE(0x02014b50, 0);
    Central.writeUInt16LE(20, 4);
    Central.writeUInt16LE(20, 6);
    Central.writeUInt16LE(Deflate ? 8 : 0, 10);
    Central.writeUInt32LE(Crc, 16);
    Central.writeUInt32LE(Body.length, 20);
    Central.writeUInt32LE(Claimed, 24);
    Central.writeUInt16LE(NameBytes.length, 28);
    Central.writeUInt32LE(Offset, 42);
    Locals.push(Local, NameBytes, Body);
    Centrals.push(Central, NameBytes);
    Offset += 30 + NameBytes.length + Body.length;
  }
  const Directory = Buffer.concat(Centrals);
  const End = Buffer.alloc(22);
  End.writeUInt32LE(0x06054b50, 0);
  End.writeUInt16LE(Entries.length, 8);
  End.writeUInt16LE(Entries.length, 10);
  End.writeUInt32LE(Directory.length, 12);
  End.writeUInt32LE(Offset, 16);
  return Buffer.concat([...Locals, Directory, End]);
}
