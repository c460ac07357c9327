// Copies a TrueType font without the tables browsers refuse: the hinting tool's sources (TSI0-TSI5), which
// some fonts carry empty and which no renderer reads. Usage: node font-tables.mjs IN.ttf OUT.ttf
import { readFileSync, writeFileSync } from 'node:fs';

const [, , From, To] = process.argv;
const In = readFileSync(From);
const Count = In.readUInt16BE(4);
const Tables = [];
for (let I = 0; I < Count; I++) {
  const At = 12 + I * 16;
  const Tag = In.toString('latin1', At, At + 4);
  if (/^TSI[0-5]$/.test(Tag)) continue;
  Tables.push({ Tag, Sum: In.readUInt32BE(At + 4), Offset: In.readUInt32BE(At + 8), Length: In.readUInt32BE(At + 12) });
}
const Header = Buffer.alloc(12 + Tables.length * 16);
In.copy(Header, 0, 0, 4);
const Power = 2 ** Math.floor(Math.log2(Tables.length));
Header.writeUInt16BE(Tables.length, 4);
Header.writeUInt16BE(Power * 16, 6);
Header.writeUInt16BE(Math.log2(Power), 8);
Header.writeUInt16BE(Tables.length * 16 - Power * 16, 10);
const Parts = [Header];
let Offset = Header.length;
Tables.forEach((Table, I) => {
  const At = 12 + I * 16;
  Header.write(Table.Tag, At, 'latin1');
  Header.writeUInt32BE(Table.Sum, At + 4);
  Header.writeUInt32BE(Offset, At + 8);
  Header.writeUInt32BE(Table.Length, At + 12);
  const Padded = Buffer.alloc((Table.Length + 3) & ~3);
  In.copy(Padded, 0, Table.Offset, Table.Offset + Table.Length);
  Parts.push(Padded);
  Offset += Padded.length;
});
writeFileSync(To, Buffer.concat(Parts));
