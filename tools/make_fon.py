#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds a Windows raster font file (.FON) from X11 PCF bitmap fonts.

    tools/make_fon.py                       # examples/helva.fon from misc-fixed
    tools/make_fon.py -o out.fon a.pcf.gz b.pcf.gz ...
    tools/make_fon.py --fixture out.fon     # the synthetic font of the tests

The faces are stored in the order given; netdraw loads them as fonts 1, 2, ...
The default faces are the public-domain misc-fixed fonts of Debian's
xfonts-base package (/usr/share/fonts/X11/misc).

Format choices:
- The container is a 16-bit "New Executable" (NE) with an MZ stub, as Windows
  3.x wrote font libraries: a resource table with one FONTDIR resource and one
  FONT resource per face, 16-byte resource alignment (shift 4), a resident
  name table with the module name and a non-resident name table holding the
  "FONTRES 100,96,96 : <name>" description Windows looks for.
- Each face is a raster FNT resource, version 3.00 by default (32-bit glyph
  offsets), or 2.00 with --fnt-version 2. Fixed pitch, ANSI character set,
  characters 32 to 255, 96 dpi; the glyphs are stored column-wise, one byte
  column after another, each as many bytes as the cell is high, most
  significant bit leftmost.
- Glyphs missing in the source are left blank; the default character is "?".
"""

import argparse
import gzip
import os
import struct
import sys

MISC = "/usr/share/fonts/X11/misc"
DEFAULT_FACES = [
    # (file, face name, weight, italic)
    ("8x13-ISO8859-1.pcf.gz", "Helva 8x13", 400, 0),
    ("6x10-ISO8859-1.pcf.gz", "Helva 6x10", 400, 0),     # font 2: labels, key hints
    ("9x15B-ISO8859-1.pcf.gz", "Helva 9x15 Bold", 700, 0),  # font 3: headings, title
    ("10x20-ISO8859-1.pcf.gz", "Helva 10x20", 400, 0),   # font 4: version line, caption
    ("7x13O-ISO8859-1.pcf.gz", "Helva 7x13 Oblique", 400, 1),
    ("12x24.pcf.gz", "Helva 12x24", 400, 0),
]
FIRST_CHAR, LAST_CHAR = 32, 255


class Face:
    """One fixed-pitch face: cell size and a bitmap (rows of 0/1) per code."""

    def __init__(self, name, width, height, ascent, glyphs, weight=400, italic=0):
        self.name = name
        self.width = width
        self.height = height
        self.ascent = ascent
        self.glyphs = glyphs  # code -> list of rows, each a list of 0/1
        self.weight = weight
        self.italic = italic


# --- PCF reading ---------------------------------------------------------

PCF_PROPERTIES, PCF_ACCELERATORS, PCF_METRICS, PCF_BITMAPS = 1, 2, 4, 8
PCF_BDF_ENCODINGS, PCF_BDF_ACCELERATORS = 32, 256
PCF_BYTE_MASK, PCF_BIT_MASK, PCF_COMPRESSED_METRICS = 1 << 2, 1 << 3, 0x100


def read_pcf(path, name, weight, italic):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:4] != b"\x01fcp":
        raise ValueError(f"{path}: not a PCF font")
    (count,) = struct.unpack_from("<i", data, 4)
    tables = {}
    for i in range(count):
        t, fmt, size, off = struct.unpack_from("<iiii", data, 8 + 16 * i)
        tables[t] = (fmt, off)

    def table(kind):
        fmt, off = tables[kind]
        (fmt2,) = struct.unpack_from("<i", data, off)
        order = ">" if fmt2 & PCF_BYTE_MASK else "<"
        return fmt2, off + 4, order

    # Font ascent and descent
    fmt, p, o = table(PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in tables else PCF_ACCELERATORS)
    font_ascent, font_descent = struct.unpack_from(o + "ii", data, p + 8)

    # Glyph metrics
    fmt, p, o = table(PCF_METRICS)
    metrics = []
    if fmt & PCF_COMPRESSED_METRICS:
        (n,) = struct.unpack_from(o + "h", data, p)
        p += 2
        for i in range(n):
            lsb, rsb, w, asc, desc = (b - 0x80 for b in data[p + 5 * i:p + 5 * i + 5])
            metrics.append((lsb, rsb, w, asc, desc))
    else:
        (n,) = struct.unpack_from(o + "i", data, p)
        p += 4
        for i in range(n):
            lsb, rsb, w, asc, desc, _ = struct.unpack_from(o + "hhhhhH", data, p + 12 * i)
            metrics.append((lsb, rsb, w, asc, desc))

    # Bitmaps
    fmt, p, o = table(PCF_BITMAPS)
    pad = 1 << (fmt & 3)
    unit = 1 << ((fmt >> 4) & 3)
    msb_bits = bool(fmt & PCF_BIT_MASK)
    msb_bytes = bool(fmt & PCF_BYTE_MASK)
    (n,) = struct.unpack_from(o + "i", data, p)
    offsets = struct.unpack_from(o + "%di" % n, data, p + 4)
    base = p + 4 + 4 * n + 16

    def glyph_rows(i):
        lsb, rsb, w, asc, desc = metrics[i]
        gw, gh = rsb - lsb, asc + desc
        stride = (gw + 7) // 8
        stride = (stride + pad - 1) // pad * pad
        raw = bytearray(data[base + offsets[i]: base + offsets[i] + stride * gh])
        if msb_bits != msb_bytes and unit > 1:
            for k in range(0, len(raw), unit):
                raw[k:k + unit] = raw[k:k + unit][::-1]
        rows = []
        for r in range(gh):
            row = []
            for x in range(gw):
                b = raw[r * stride + x // 8]
                bit = (b >> (7 - x % 8)) & 1 if msb_bits else (b >> (x % 8)) & 1
                row.append(bit)
            rows.append(row)
        return rows

    # Encodings
    fmt, p, o = table(PCF_BDF_ENCODINGS)
    min2, max2, min1, max1, _default = struct.unpack_from(o + "hhhhh", data, p)
    p += 10
    cols = max2 - min2 + 1

    width = max(m[2] for m in metrics)
    height = font_ascent + font_descent
    glyphs = {}
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        b1, b2 = code >> 8, code & 0xFF
        if not (min1 <= b1 <= max1 and min2 <= b2 <= max2):
            continue
        (gi,) = struct.unpack_from(o + "H", data, p + 2 * ((b1 - min1) * cols + (b2 - min2)))
        if gi == 0xFFFF:
            continue
        lsb, rsb, w, asc, desc = metrics[gi]
        cell = [[0] * width for _ in range(height)]
        for r, row in enumerate(glyph_rows(gi)):
            y = font_ascent - asc + r
            for x, bit in enumerate(row):
                if bit and 0 <= y < height and 0 <= lsb + x < width:
                    cell[y][lsb + x] = 1
        glyphs[code] = cell
    return Face(name, width, height, font_ascent, glyphs, weight, italic)


def fixture_faces():
    """Two faces whose every glyph is a top bar and a left bar, so the tests
    can see where the cell's top-left corner lands: 5 x 8 and 9 x 16."""
    faces = []
    for name, w, h in (("Fixture 5x8", 5, 8), ("Fixture 9x16", 9, 16)):
        cell = [[1 if (y == 0 or x == 0) else 0 for x in range(w)] for y in range(h)]
        glyphs = {c: cell for c in range(FIRST_CHAR + 1, LAST_CHAR + 1)}  # blank space
        faces.append(Face(name, w, h, h - 2, glyphs))
    return faces


# --- FNT and NE writing --------------------------------------------------

def fnt_resource(face, version, copyright_text):
    n = LAST_CHAR - FIRST_CHAR + 1
    header_size = 148 if version == 3 else 118
    entry_size = 6 if version == 3 else 4
    table_size = entry_size * (n + 1)  # one spare entry, as Windows writes it
    col_bytes = (face.width + 7) // 8
    glyph_size = col_bytes * face.height
    bits_offset = header_size + table_size
    face_offset = bits_offset + glyph_size * (n + 1)
    face_name = face.name.encode("ascii") + b"\0"
    size = face_offset + len(face_name)
    if version == 2 and size > 0xFFFF:
        raise ValueError(f"{face.name}: too large for FNT 2.00")

    points = round(face.height * 72 / 96)
    internal_leading = 0
    header = struct.pack(
        "<HI60sHHHHHHHBBBHBHHBHHBBBBHIIIIB",
        0x300 if version == 3 else 0x200,
        size,
        copyright_text.encode("ascii")[:60],
        0,  # raster
        points, 96, 96,
        face.ascent, internal_leading, 0,
        face.italic, 0, 0,
        face.weight,
        0,  # ANSI_CHARSET
        face.width, face.height,
        0x30,  # FF_MODERN, fixed pitch (low bit clear)
        face.width, face.width,
        FIRST_CHAR, LAST_CHAR,
        ord("?") - FIRST_CHAR, ord(" ") - FIRST_CHAR,
        col_bytes,
        0,  # no device name
        face_offset,
        0,  # bits pointer (filled by the loader)
        bits_offset,
        0,
    )
    if version == 3:
        header += struct.pack("<IHHHI16s", 0x0001, 0, 0, 0, 0, b"")  # DFF_FIXED
    assert len(header) == header_size, len(header)

    table = bytearray()
    bits = bytearray()
    for i in range(n + 1):
        code = FIRST_CHAR + i
        offset = bits_offset + glyph_size * i
        table += struct.pack("<HI" if version == 3 else "<HH", face.width, offset)
        cell = face.glyphs.get(code) if code <= LAST_CHAR else None
        for cb in range(col_bytes):
            for y in range(face.height):
                b = 0
                if cell:
                    for k in range(8):
                        x = cb * 8 + k
                        if x < face.width and cell[y][x]:
                            b |= 0x80 >> k
                bits.append(b)
    out = header + table + bits + face_name
    assert len(out) == size
    return bytes(out)


def pascal(s):
    b = s.encode("ascii")
    return bytes([len(b)]) + b


def fon_file(fnts, module, description):
    align_shift = 4
    align = 1 << align_shift

    # Font directory: count, then per face its ordinal, the first 113 bytes of
    # its header, an empty device name and the face name.
    fontdir = struct.pack("<H", len(fnts))
    for i, fnt in enumerate(fnts):
        (face_off,) = struct.unpack_from("<I", fnt, 105)
        face_name = fnt[face_off:].split(b"\0")[0]
        fontdir += struct.pack("<H", i + 1) + fnt[:113] + b"\0" + face_name + b"\0"

    mz = bytearray(64)
    mz[0:2] = b"MZ"
    struct.pack_into("<HHHHHHHHHHHHH", mz, 2, 0x40, 1, 0, 4, 0, 0xFFFF, 0, 0xB8, 0, 0, 0, 0x40, 0)
    ne_offset = 0x80
    stub = b"\x0e\x1f\xba\x0e\x00\xb4\x09\xcd\x21\xb8\x01\x4c\xcd\x21" + b"This is a font library.\r\n$"
    dos = bytes(mz) + stub
    dos += b"\0" * (ne_offset - len(dos))
    dos = dos[:0x3C] + struct.pack("<I", ne_offset) + dos[0x40:]

    # Resource table, resident names and the rest of the NE tables follow the
    # 64-byte NE header.
    res_names = pascal("FONTDIR")
    restab_size = 2 + (8 + 12) + (8 + 12 * len(fnts)) + 2 + len(res_names) + 1
    res_tab = 64
    resident = pascal(module) + struct.pack("<H", 0) + b"\0"
    rname_tab = res_tab + restab_size
    modref_tab = rname_tab + len(resident)
    imp_tab = modref_tab
    entry_tab = imp_tab + 1
    entry = b"\0\0"
    nonres = pascal(description) + struct.pack("<H", 0) + b"\0"
    nonres_off = ne_offset + entry_tab + len(entry)
    tables_end = nonres_off + len(nonres)

    def aligned(off):
        return (off + align - 1) // align * align

    blobs = [fontdir] + list(fnts)
    offsets = []
    pos = aligned(tables_end)
    for blob in blobs:
        offsets.append(pos)
        pos = aligned(pos + len(blob))

    rt = struct.pack("<H", align_shift)
    name_off = 2 + 8 + 12 + 8 + 12 * len(fnts) + 2  # offset of "FONTDIR", from the table start
    rt += struct.pack("<HHI", 0x8007, 1, 0)
    rt += struct.pack("<HHHHHH", offsets[0] >> align_shift, aligned(len(fontdir)) >> align_shift,
                      0x0C50, name_off, 0, 0)
    rt += struct.pack("<HHI", 0x8008, len(fnts), 0)
    for i, fnt in enumerate(fnts):
        rt += struct.pack("<HHHHHH", offsets[i + 1] >> align_shift, aligned(len(fnt)) >> align_shift,
                          0x1C30, 0x8000 | (i + 1), 0, 0)
    rt += struct.pack("<H", 0) + res_names + b"\0"
    assert len(rt) == restab_size

    ne = struct.pack(
        "<2sBBHHIHHHHIIHHHHHHHHIHHHBBHHHH",
        b"NE", 5, 10,
        entry_tab, len(entry),
        0,        # CRC
        0x8300,   # library module, protected-mode only
        0, 0, 0,  # auto data segment, heap, stack
        0, 0,     # CS:IP, SS:SP
        0,        # segments
        0,        # module references
        len(nonres),
        res_tab,  # segment table (empty) sits where the resource table starts
        res_tab, rname_tab, modref_tab, imp_tab,
        nonres_off,
        0, align_shift, 0,
        2, 0x08,  # Windows; proportional-font-capable
        0, 0, 0, 0x030A,
    )
    assert len(ne) == 64

    out = bytearray(dos) + ne + rt + resident + b"\0" + entry + nonres
    assert len(out) == tables_end
    for off, blob in zip(offsets, blobs):
        out += b"\0" * (off - len(out))
        out += blob
    out += b"\0" * (aligned(len(out)) - len(out))
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("-o", "--output", default=os.path.join(here, "..", "examples", "helva.fon"))
    ap.add_argument("--fnt-version", type=int, choices=(2, 3), default=3)
    ap.add_argument("--fixture", metavar="OUT", help="write the synthetic test font instead")
    ap.add_argument("pcf", nargs="*", help="PCF fonts, in face order (default: misc-fixed faces)")
    args = ap.parse_args()

    if args.fixture:
        faces = fixture_faces()
        # One face of each FNT version, so both layouts are read.
        fnts = [fnt_resource(faces[0], 2, "synthetic"), fnt_resource(faces[1], 3, "synthetic")]
        open(args.fixture, "wb").write(fon_file(fnts, "FIXTURE", "FONTRES 100,96,96 : Fixture"))
        return 0

    if args.pcf:
        specs = [(p, os.path.basename(p).split(".")[0], 400, 0) for p in args.pcf]
    else:
        specs = [(os.path.join(MISC, f), n, w, i) for f, n, w, i in DEFAULT_FACES]
    faces = [read_pcf(p, n, w, i) for p, n, w, i in specs]
    fnts = [fnt_resource(f, args.fnt_version, "Public domain font (misc-fixed). Share and enjoy.")
            for f in faces]
    open(args.output, "wb").write(fon_file(fnts, "HELVA", "FONTRES 100,96,96 : Helva (misc-fixed)"))
    for f in faces:
        print(f"{f.name}: {f.width} x {f.height}, ascent {f.ascent}, {len(f.glyphs)} glyphs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
