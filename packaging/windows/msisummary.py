#!/usr/bin/env python3
"""Writes the text properties of an MSI's summary information (its subject, author, comments)
again in the code page that the summary declares, in place. wixl 0.101 declares the template's
code page but stores the texts as UTF-8, which Windows then reads as that code page: Cyrillic
shows as "РљРѕРґРѕРІРµ" in the file's properties.
  msisummary.py PACKAGE.msi
"""
import struct
import sys

SUMMARY = "\x05SummaryInformation"
END_OF_CHAIN = 0xFFFFFFFA  # this and above: end of chain, free and special sectors
VT_I2, VT_LPSTR = 2, 30
PID_CODEPAGE = 1


class CompoundFile:
    """The sectors of an OLE compound file, enough to find a stream and rewrite it in place."""

    def __init__(self, data):
        self.data = data
        self.sector = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_sector = 1 << struct.unpack_from("<H", data, 0x20)[0]
        fat_sectors, directory = struct.unpack_from("<II", data, 0x2C)
        self.cutoff, mini_fat, _, difat, difat_sectors = struct.unpack_from("<5I", data, 0x38)
        locations = list(struct.unpack_from("<109I", data, 0x4C))
        for _ in range(difat_sectors):
            words = self.words(difat)
            locations += words[:-1]
            difat = words[-1]
        self.fat = [word for at in locations[:fat_sectors] for word in self.words(at)]
        self.mini_fat = [word for at in self.chain(mini_fat) for word in self.words(at)]
        self.entries = [self.entry(at, index) for at in self.chain(directory)
                        for index in range(self.sector // 128)]
        self.mini_stream = self.chain(self.entries[0][1])

    def offset(self, sector):
        return (sector + 1) * self.sector

    def words(self, sector):
        return list(struct.unpack_from("<%dI" % (self.sector // 4), self.data, self.offset(sector)))

    def chain(self, start, fat=None):
        fat = self.fat if fat is None else fat
        sectors = []
        while start < END_OF_CHAIN:
            sectors.append(start)
            start = fat[start]
        return sectors

    def entry(self, sector, index):
        at = self.offset(sector) + 128 * index
        length = struct.unpack_from("<H", self.data, at + 64)[0]
        name = self.data[at:at + max(length - 2, 0)].decode("utf-16-le")
        start, size = struct.unpack_from("<IQ", self.data, at + 0x74)
        return name, start, size

    def extents(self, name):
        """The file's byte ranges that hold the stream, in order."""
        _, start, size = next(entry for entry in self.entries if entry[0] == name)
        if size >= self.cutoff:
            ranges = [(self.offset(at), self.sector) for at in self.chain(start)]
        else:
            ranges = []
            for mini in self.chain(start, self.mini_fat):
                place = mini * self.mini_sector
                sector, within = divmod(place, self.sector)
                ranges.append((self.offset(self.mini_stream[sector]) + within, self.mini_sector))
        extents, left = [], size
        for at, length in ranges:
            extents.append((at, min(length, left)))
            left -= extents[-1][1]
        return extents


def recoded(stream):
    """The property set again, its texts in its declared code page, as long as before."""
    section = struct.unpack_from("<I", stream, 44)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    table = [struct.unpack_from("<II", stream, section + 8 + 8 * i) for i in range(count)]
    ends = sorted(offset for _, offset in table) + [struct.unpack_from("<I", stream, section)[0]]
    values = {pid: stream[section + offset:section + ends[ends.index(offset) + 1]]
              for pid, offset in table}
    if PID_CODEPAGE not in values or struct.unpack_from("<I", values[PID_CODEPAGE])[0] != VT_I2:
        sys.exit("msisummary.py: the summary declares no code page")
    codepage = "cp%d" % struct.unpack_from("<H", values[PID_CODEPAGE], 4)[0]

    body = b""
    offsets = []
    first = 8 + 8 * count
    for pid, offset in sorted(table, key=lambda row: row[1]):
        value = values[pid]
        if struct.unpack_from("<I", value)[0] == VT_LPSTR:
            length = struct.unpack_from("<I", value, 4)[0]
            text = value[8:8 + length].rstrip(b"\0").decode("utf-8").encode(codepage)
            value = struct.pack("<II", VT_LPSTR, len(text) + 1) + text + b"\0"
            value += b"\0" * (-len(value) % 4)
        offsets.append((pid, first + len(body)))
        body += value
    size = len(stream) - section
    if first + len(body) > size:
        sys.exit("msisummary.py: the recoded summary is longer than the stored one")
    header = struct.pack("<II", size, count) + b"".join(struct.pack("<II", *row) for row in offsets)
    return stream[:section] + (header + body).ljust(size, b"\0")


def main():
    path = sys.argv[1]
    with open(path, "rb") as package:
        data = bytearray(package.read())
    storage = CompoundFile(data)
    extents = storage.extents(SUMMARY)
    stream = b"".join(bytes(data[at:at + length]) for at, length in extents)
    stream = recoded(stream)
    for at, length in extents:
        data[at:at + length], stream = stream[:length], stream[length:]
    with open(path, "wb") as package:
        package.write(data)


if __name__ == "__main__":
    main()
