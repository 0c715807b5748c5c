#!/usr/bin/python3
"""The page's files in ASCII alone, so that a server that sends them as another character set
than UTF-8 changes none of their words: the page with every other character written as a
character reference, and the scripts and the style sheet, which must hold none, checked.

    asciipage.py PAGE.html OUTPUT.html [FILE...]
"""
import sys

page, output, *others = sys.argv[1:]
for name in others:
    with open(name, "rb") as file:
        if any(byte >= 0x80 for byte in file.read()):
            sys.exit(f"{name} holds a character beyond ASCII")
with open(page, encoding="utf-8") as file:
    text = file.read()
with open(output, "w", encoding="ascii", newline="") as file:
    file.write("".join(c if ord(c) < 0x80 else f"&#x{ord(c):X};" for c in text))
