#!/usr/bin/python3
# Cuts a TrueType font into WOFF2 slices by Unicode range and lists them with their ranges for the page.
# Usage: font-slices.py OUT-FOLDER HANGUL-BY-USE.txt FONT.ttf:WEIGHT:PREFIX...
# Writes OUT-FOLDER/PREFIX-NN.woff2 for each font and OUT-FOLDER/slices.json ({Ranges: [unicode-range],
# Slices: [{File, Weight, Range: index in Ranges}]}; the weights share their ranges). The most used
# Hangul syllables come first in small slices, so a page of everyday text needs a few small files; rarer
# syllables and the Hanja follow in larger ones. Dropped: the hinting tool's sources (TSI0-TSI5), which some
# fonts carry empty and browsers refuse, and the hinting instructions, which double the size.
import io
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

Out, ByUse, Fonts = sys.argv[1], sys.argv[2], sys.argv[3:]


def Hangul(C):
    return 0xAC00 <= C <= 0xD7A3


def Hanja(C):
    return 0x4E00 <= C <= 0x9FFF or 0xF900 <= C <= 0xFAFF


def Common(C):  # the syllables of the common Korean character set, which CP949 begins with
    try:
        return len(chr(C).encode('euc-kr')) == 2
    except UnicodeEncodeError:
        return False


def Chunks(Points, Sizes):
    Points = list(Points)
    At = 0
    for Size in Sizes:
        if At >= len(Points):
            return
        yield Points[At:At + Size]
        At += Size
    while At < len(Points):
        yield Points[At:At + Sizes[-1]]
        At += Sizes[-1]


def Ranges(Points):
    Parts = []
    for C in sorted(Points):
        if Parts and Parts[-1][1] == C - 1:
            Parts[-1][1] = C
        else:
            Parts.append([C, C])
    return ','.join('U+%X' % A if A == B else 'U+%X-%X' % (A, B) for A, B in Parts)


def Cut(Font, Weight, Prefix, List):
    Covered = set(TTFont(Font, lazy=True).getBestCmap())
    Used = [ord(Char) for Line in open(ByUse, encoding='utf-8') if not Line.startswith('#') for Char in Line.strip()]
    Used = [C for C in dict.fromkeys(Used) if C in Covered]
    Seen = set(Used)
    Rest = sorted(C for C in Covered if Hangul(C) and C not in Seen)
    Slices = [sorted(C for C in Covered if C < 0x100)]
    Slices += Chunks(Used, [100])
    Slices += Chunks([C for C in Rest if Common(C)], [100])
    Slices += Chunks([C for C in Rest if not Common(C)], [1000])
    Slices += Chunks(sorted(C for C in Covered if Hanja(C)), [500])
    Slices += Chunks(sorted(C for C in Covered if C >= 0x100 and not Hangul(C) and not Hanja(C)), [400])
    for Index, Points in enumerate(Slices):
        Options = subset.Options()
        Options.flavor = 'woff2'
        Options.hinting = False
        Options.drop_tables += ['TSI0', 'TSI1', 'TSI2', 'TSI3', 'TSI5']
        Options.notdef_outline = True
        Face = subset.load_font(Font, Options, lazy=True)
        Cutter = subset.Subsetter(Options)
        Cutter.populate(unicodes=Points)
        Cutter.subset(Face)
        Name = '%s-%02d.woff2' % (Prefix, Index)
        Bytes = io.BytesIO()
        subset.save_font(Face, Bytes, Options)
        with open(os.path.join(Out, Name), 'wb') as File:
            File.write(Bytes.getvalue())
        List.append({'File': Name, 'Weight': Weight, 'Range': Ranges(Points)})


os.makedirs(Out, exist_ok=True)
for Old in os.listdir(Out):  # slices of an earlier cut, which the list no longer names
    if Old.endswith('.woff2') or Old.startswith('slices.json'):
        os.remove(os.path.join(Out, Old))
Slices = []
for Spec in Fonts:
    Font, Weight, Prefix = Spec.rsplit(':', 2)
    Cut(Font, int(Weight), Prefix, Slices)
Ranges = list(dict.fromkeys(Slice['Range'] for Slice in Slices))
for Slice in Slices:
    Slice['Range'] = Ranges.index(Slice['Range'])
with open(os.path.join(Out, 'slices.json'), 'w') as File:
    json.dump({'Ranges': Ranges, 'Slices': Slices}, File, indent=0)
