#!/usr/bin/python3
"""Makes the web build's font, assets/web/StatuscodesSerif-Regular.ttf: Liberation Serif Regular
(Debian's fonts-liberation2) cut down to the characters the program can show (Latin and Cyrillic
letters, digits, punctuation), under a family name of its own.

    subsetfont.py SOURCE.ttf OUTPUT.ttf FAMILY

A cut-down font is a Modified Version under the SIL Open Font Licence, which reserves the name
"Liberation" to the original: the family is renamed, the copyright and licence entries stay, and
the licence goes beside it (StatuscodesSerif-LICENSE.txt, Debian's copyright file of the fonts).

This is the first of two cuts. It is committed, so that the renamed font is fixed in its bytes
whatever fonts-liberation2 a machine holds; the web build (web/CMakeLists.txt) cuts it again,
each time, to the characters that the texts and the page hold, so that the page downloads only
what it shows and a changed text brings its characters along.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Basic Latin, Latin-1 and Latin Extended-A; Cyrillic; general punctuation (dashes, quotation
# marks such as the Bulgarian „ “, ellipsis), the numero sign, the euro and minus signs.
CHARACTERS = [
    *range(0x20, 0x7F), *range(0xA0, 0x180), *range(0x400, 0x460),
    *range(0x2010, 0x2028), *range(0x2030, 0x203B), 0x20AC, 0x2116, 0x2122, 0x2212,
]
# The name table's family, full name and PostScript name entries, and the typographic family.
RENAMED = {1, 3, 4, 6, 16}


def main(source, output, family):
    # The original's dates stay, so that the same source gives the same bytes.
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    # Every layout feature and the hinting stay, so that each glyph kept is drawn as before.
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CHARACTERS)
    subsetter.subset(font)
    postscript = family.replace(" ", "") + "-Regular"
    for record in font["name"].names:
        if record.nameID in RENAMED:
            record.string = {1: family, 3: postscript, 4: family + " Regular", 6: postscript,
                             16: family}[record.nameID]
    font["name"].names = [r for r in font["name"].names
                          if "Liberation" not in r.toUnicode() or r.nameID in (0, 7, 13, 14)]
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
