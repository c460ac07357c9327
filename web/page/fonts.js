// Text for the player, drawn by the canvas in the bundled face. The face comes in slices of a
// few hundred characters each (fonts/slices.json, cut at build time), regular and bold apart; the browser
// fetches a slice only when text about to be drawn needs one of its characters. The player measures the
// picture's fonts with the desktop's metrics of the face (fonts/metrics-*.txt, TextMetrics); the canvas
// measures the rest.
const Family = 'VekFace';
const MaxTextWidth = 16384;
const TextCanvas = document.createElement('canvas');
const Text = TextCanvas.getContext('2d', { willReadFrequently: true });

export function FontOf(Pixels, Bold) { return (Bold ? 'bold ' : '') + Pixels + 'px ' + Family + ', sans-serif'; }

// The fonts' files' versions, from the list (the build's, web/bundle.mjs): each is fetched by an address
// of its own version, which a browser may keep as long as it likes.
let Versions = {};
const Address = (Base, Name) => Base + Name + (Versions[Name] ? '?v=' + Versions[Name] : '');

// Makes the slices known to the browser without fetching any. Resolves once the list (at List) is read.
export async function AddFontSlices(List = 'fonts/slices.json', Base = 'fonts/') {
  const Response = await fetch(List);
  if (!Response.ok) throw new Error('the list of font slices is missing');
  const Slices = await Response.json();
  Versions = Slices.Versions || {};
  for (const Slice of Slices.Slices) {
    document.fonts.add(new FontFace(Family, 'url(' + Address(Base, Slice.File) + ')',
      { weight: String(Slice.Weight), unicodeRange: Slices.Ranges[Slice.Range], display: 'block' }));
  }
}

// The line's metrics come from the slice holding the space, hence the space in every request.
export function TextReady(Value, Pixels, Bold) { return document.fonts.check(FontOf(Pixels, Bold), Value + ' '); }
export function LoadText(Value, Pixels, Bold) {
  return document.fonts.load(FontOf(Pixels, Bold), Value + ' ').then(() => {}, () => {});
}

function Metrics(Pixels, Bold) {
  Text.font = FontOf(Pixels, Bold);
  const Sample = Text.measureText('');
  const Ascent = Math.ceil(Sample.fontBoundingBoxAscent || Pixels * 0.8);
  const Descent = Math.ceil(Sample.fontBoundingBoxDescent || Pixels * 0.2);
  return { Ascent, Height: Ascent + Descent };
}

// The bytes of the table of metrics fonts/Name, or null when it cannot be had.
export async function TextMetrics(Name, Base = 'fonts/') {
  try {
    const Response = await fetch(Address(Base, Name));
    return Response.ok ? new Uint8Array(await Response.arrayBuffer()) : null;
  } catch {
    return null;
  }
}

export function TextWidth(Value, Pixels, Bold) {
  Text.font = FontOf(Pixels, Bold);
  return Math.min(MaxTextWidth, Math.round(Text.measureText(Value).width));
}

export function LineHeight(Pixels, Bold) { return Metrics(Pixels, Bold).Height; }

// One line as coverage (alpha) with its box: { BoxWidth, BoxHeight, Width, Height, Coverage }. Places, when
// given ({ Pens, Width }), puts each character at its pen (pixels from the left) in a box that wide.
export function RenderText(Value, Pixels, Bold, Places = null) {
  const Line = Metrics(Pixels, Bold);  // which sets the font
  const Characters = Places ? Array.from(Value).slice(0, Places.Pens.length) : null;
  let BoxWidth;
  let Right;
  if (Characters) {
    BoxWidth = Math.min(MaxTextWidth, Places.Width);
    Right = BoxWidth;
    Characters.forEach((Character, Index) => {
      Right = Math.max(Right, Places.Pens[Index] + Math.ceil(Text.measureText(Character).actualBoundingBoxRight || 0));
    });
  } else {
    const Measured = Text.measureText(Value);
    BoxWidth = Math.min(MaxTextWidth, Math.round(Measured.width));
    Right = Math.ceil(Measured.actualBoundingBoxRight || 0);
  }
  const Width = Math.min(MaxTextWidth, Math.max(BoxWidth, Right, 1));
  const Height = Math.max(Line.Height, 1);
  if (TextCanvas.width < Width || TextCanvas.height < Height) {
    TextCanvas.width = Math.max(TextCanvas.width, Width);
    TextCanvas.height = Math.max(TextCanvas.height, Height);
    Text.font = FontOf(Pixels, Bold);  // a canvas that grows forgets its font
  }
  Text.clearRect(0, 0, Width, Height);
  Text.fillStyle = '#fff';
  Text.textBaseline = 'alphabetic';
  if (Characters) Characters.forEach((Character, Index) => Text.fillText(Character, Places.Pens[Index], Line.Ascent));
  else Text.fillText(Value, 0, Line.Ascent);
  // Each pixel's alpha, the top byte of its little-endian RGBA word.
  const Words = new Uint32Array(Text.getImageData(0, 0, Width, Height).data.buffer);
  const Coverage = new Uint8Array(Width * Height);
  for (let I = 0; I < Coverage.length; I++) Coverage[I] = Words[I] >>> 24;
  return { BoxWidth, BoxHeight: Line.Height, Width, Height, Coverage };
}
