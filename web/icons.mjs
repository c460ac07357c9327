// Draws the page's icons for its web app manifest: a picture with a dialog box over a sky, on the page's
// dark ground, as PNGs of the sizes installers ask for. Usage: node icons.mjs OUT_FOLDER
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const Crcs = new Int32Array(256).map((_, N) => {
  let C = N;
  for (let K = 0; K < 8; K++) C = C & 1 ? 0xEDB88320 ^ (C >>> 1) : C >>> 1;
  return C;
});
function Crc(Bytes) {
  let C = -1;
  for (const Byte of Bytes) C = Crcs[(C ^ Byte) & 0xFF] ^ (C >>> 8);
  return (C ^ -1) >>> 0;
}
function Chunk(Type, Body) {
  const Out = Buffer.alloc(12 + Body.length);
  Out.writeUInt32BE(Body.length, 0);
  Out.write(Type, 4, 'latin1');
  Body.copy(Out, 8);
  Out.writeUInt32BE(Crc(Out.subarray(4, 8 + Body.length)), 8 + Body.length);
  return Out;
}
export function Png(Width, Height, Rgba) {
  const Header = Buffer.alloc(13);
  Header.writeUInt32BE(Width, 0);
  Header.writeUInt32BE(Height, 4);
  Header.set([8, 6, 0, 0, 0], 8);
  const Rows = Buffer.alloc((Width * 4 + 1) * Height);
  for (let Y = 0; Y < Height; Y++) Rgba.copy(Rows, Y * (Width * 4 + 1) + 1, Y * Width * 4, (Y + 1) * Width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), Chunk('IHDR', Header),
    Chunk('IDAT', deflateSync(Rows, { level: 9 })), Chunk('IEND', Buffer.alloc(0))]);
}

// Inside a rounded box (in units of the icon's side)?
const InBox = (X, Y, [Left, Top, Right, Bottom, Radius]) => {
  if (X < Left || X > Right || Y < Top || Y > Bottom) return false;
  const Cx = Math.max(Left + Radius, Math.min(Right - Radius, X));
  const Cy = Math.max(Top + Radius, Math.min(Bottom - Radius, Y));
  return (X - Cx) ** 2 + (Y - Cy) ** 2 <= Radius ** 2;
};

// The colour at (X, Y) in 0..1; Full: the ground fills the square (a maskable icon, cut by the system).
function Colour(X, Y, Full) {
  const Frame = [0.16, 0.25, 0.84, 0.76, 0.04];
  const Dialog = [0.21, 0.56, 0.79, 0.71, 0.025];
  if (InBox(X, Y, Dialog)) {
    const Lines = [[0.25, 0.6, 0.7, 0.625], [0.25, 0.645, 0.58, 0.67]];
    if (Lines.some(([L, T, R, B]) => X >= L && X <= R && Y >= T && Y <= B)) return [240, 240, 240, 255];
    return [32, 33, 36, 235];
  }
  if (InBox(X, Y, Frame)) {
    if (InBox(X, Y, [0.19, 0.28, 0.81, 0.73, 0.02])) {
      const Sky = (Y - 0.28) / 0.45;
      return [Math.round(70 + 120 * Sky), Math.round(120 + 90 * Sky), Math.round(215 + 20 * Sky), 255];
    }
    return [240, 240, 240, 255];
  }
  if (Full || InBox(X, Y, [0, 0, 1, 1, 0.18])) return [32, 33, 36, 255];
  return [0, 0, 0, 0];
}

// Each pixel the average of 4 x 4 samples, so that edges are smooth.
export function Icon(Size, Full) {
  const Rgba = Buffer.alloc(Size * Size * 4);
  for (let Y = 0; Y < Size; Y++) {
    for (let X = 0; X < Size; X++) {
      const Sum = [0, 0, 0, 0];
      for (let Sy = 0; Sy < 4; Sy++) {
        for (let Sx = 0; Sx < 4; Sx++) {
          const [R, G, B, A] = Colour((X + (Sx + 0.5) / 4) / Size, (Y + (Sy + 0.5) / 4) / Size, Full);
          Sum[0] += R * A; Sum[1] += G * A; Sum[2] += B * A; Sum[3] += A;
        }
      }
      const At = (Y * Size + X) * 4;
      if (Sum[3] > 0) Rgba.set([Sum[0] / Sum[3], Sum[1] / Sum[3], Sum[2] / Sum[3]].map(Math.round), At);
      Rgba[At + 3] = Math.round(Sum[3] / 16);
    }
  }
  return Png(Size, Size, Rgba);
}

export const Icons = [
  { File: 'icon-192.png', Size: 192, Full: false },
  { File: 'icon-512.png', Size: 512, Full: false },
  { File: 'icon-maskable-512.png', Size: 512, Full: true },
];

const Out = process.argv[2];
if (Out) {
  mkdirSync(Out, { recursive: true });
  for (const Each of Icons) writeFileSync(join(Out, Each.File), Icon(Each.Size, Each.Full));
}
