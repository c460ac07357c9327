// Dialog lines break in the page where they break on the desktop, in every engine: a table of texts
// (Hangul, Latin with kerning, punctuation, mixed, and texts exactly as wide as their area and a pixel
// wider) is shown by `vektool render` and by the page, and each picture's lines are compared: as many
// lines, each beginning and ending where the desktop's does (within the pixel or two by which the
// engines' glyphs differ from the desktop's; a break elsewhere moves a line's end by a whole character).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { MakeZip, Reference, Script, Serve, SolidBmp } from './helpers.mjs';
import { Engines, StartEngine } from './engines.mjs';

const Cp949 = (Text) => {
  const Run = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP949'], { input: Text });
  if (Run.status !== 0) throw new Error('iconv: ' + Run.stderr);
  return Run.stdout;
};

const Left = 40;
const Top = 20;
// A dialog page: its text in an area Width wide, on black.
const Page = (Text, Width) => [
  'load back ground("Black")',
  `set dialog clip(${Left}, ${Top}, ${Left + Width}, 470)`,
  Buffer.concat([Buffer.from('add dialog("'), Cp949(Text), Buffer.from('")')]),
  'display dialog()',
];
const Game = (Pages) => [
  { Name: 'Main.Vek', Data: Script(['init display()', 'open display(640, 480)', ...Pages.flat()]) },
  { Name: 'Black.Bmp', Data: SolidBmp(640, 480, [0, 0, 0]) },
];

// Each line's ink from left to right ([first, last] column, or null for a line of blanks), to the last
// line with ink.
function Lines(Picture) {
  const Found = [];
  for (let Line = 1; Top + 20 * Line + 20 <= Picture.Height; Line++) {
    let First = -1;
    let Last = -1;
    for (let Y = Top + 20 * Line; Y < Top + 20 * Line + 20; Y++) {
      for (let X = 0; X < Picture.Width; X++) {
        const At = (Y * Picture.Width + X) * 4;
        if (Picture.Data[At] + Picture.Data[At + 1] + Picture.Data[At + 2] < 360) continue;
        if (First < 0 || X < First) First = X;
        Last = Math.max(Last, X);
      }
    }
    Found.push(First < 0 ? null : [First, Last]);
  }
  while (Found.length && Found[Found.length - 1] === null) Found.pop();
  return Found;
}

function Desktop(Files, Wait) {
  const Folder = mkdtempSync(join(tmpdir(), 'vek-wrap-'));
  for (const File of Files) writeFileSync(join(Folder, File.Name), File.Data);
  const Picture = Reference(Folder, Wait);
  rmSync(Folder, { recursive: true, force: true });
  return Picture;
}

// The narrowest area in which the desktop shows Text on one line.
function OneLineWidth(Text) {
  let Low = 1;
  let High = 600;
  while (Low < High) {
    const Middle = (Low + High) >> 1;
    if (Lines(Desktop(Game([Page(Text, Middle)]), 1)).length === 1) High = Middle; else Low = Middle + 1;
  }
  return Low;
}

const Texts = [
  { Label: 'Hangul', Text: '바람이 소원을 하늘 끝까지 데려다준대. 할머니가 그러셨어. 별이 처음 뜨는 저녁에 등불을 띄우면,', Width: 520 },
  { Label: 'Hangul, narrow', Text: '하린은 할머니가 접어 준 종이 등불을 품에 꼭 안고 있었다.', Width: 137 },
  { Label: 'Latin with kerning', Text: 'AVATAR WAVY Tokyo: VAT To Yvonne, LTA fjord; jiffy AWAY. Wa Ye Po', Width: 260 },
  { Label: 'punctuation', Text: '「안녕」, (하늘)… “별” ― 100%! 끝? 『등불』 · ※ ~ ,,,,.... ;;;; !!! ???', Width: 190 },
  { Label: 'mixed', Text: '하린은 Lantern을 들고 hill 위로 올라갔다 (3km, 20분). OK? 네! VA가AV', Width: 230 },
  { Label: 'a character per line', Text: 'AV가., 힣', Width: 8 },
];
// Texts exactly as wide as their area stay on one line, and break a pixel narrower.
const Edges = [
  { Label: 'Hangul at the edge', Text: '가나다라마바사아자차카타파하' },
  { Label: 'kerned Latin at the edge', Text: 'WAVE TAVY AVA' },
  { Label: 'mixed at the edge', Text: '등불 AV, 별!' },
];

describe('dialog lines break as on the desktop', () => {
  let Server;
  const Cases = [...Texts];
  before(async () => {
    Server = await Serve();
    for (const Edge of Edges) {
      const Width = OneLineWidth(Edge.Text);
      Cases.push({ ...Edge, Width, Lines: 1 }, { ...Edge, Label: Edge.Label + ', a pixel narrower', Width: Width - 1, Lines: 2 });
    }
  });
  after(() => Server?.Stop());

  const Expected = () => {
    const Files = Game(Cases.map((Case) => Page(Case.Text, Case.Width)));
    return { Files, Lines: Cases.map((Case, Index) => Lines(Desktop(Files, Index + 1))) };
  };

  test('the desktop shows the table as the cases say', () => {
    const { Lines: Shown } = Expected();
    Cases.forEach((Case, Index) => {
      assert.ok(Shown[Index].length >= 1, Case.Label);
      if (Case.Lines) assert.equal(Shown[Index].length, Case.Lines, Case.Label);
    });
    // The blank before the text alone, then a character or two a line.
    const Narrow = Shown[Cases.findIndex((Case) => Case.Label === 'a character per line')];
    assert.ok(Narrow.length >= 6 && Narrow[0] === null, JSON.stringify(Narrow));
  });

  for (const Engine of Engines) {
    test(`in ${Engine}`, async () => {
      const { Files, Lines: Wanted } = Expected();
      const Browser = await StartEngine(Engine);
      try {
        const Tab = await Browser.Open(Server.Address);
        await Tab.AtWait();
        await Tab.PlayZip(MakeZip(Files), 'wrap.zip');
        for (let Index = 0; Index < Cases.length; Index++) {
          if (Index > 0) await Tab.Turn();
          const Shown = Lines(await Tab.Canvas());
          const Label = `${Engine}, ${Cases[Index].Label}: lines ${JSON.stringify(Shown)}, the desktop's ${JSON.stringify(Wanted[Index])}`;
          assert.equal(Shown.length, Wanted[Index].length, Label);
          Shown.forEach((Ink, Line) => {
            const Desktop_ = Wanted[Index][Line];
            assert.ok(Ink === null ? Desktop_ === null : Desktop_ !== null && Math.abs(Ink[0] - Desktop_[0]) <= 2 && Math.abs(Ink[1] - Desktop_[1]) <= 2, Label);
          });
        }
      } finally {
        await Browser.Close();
      }
    });
  }
});
