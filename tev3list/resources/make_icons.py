#!/usr/bin/env python3
# Writes the eleven tree glyphs of the list library (icons 130 to 140) as
# 16 by 16 monochrome icons: black strokes on a transparent ground, so that the
# list can draw them in any text colour.  Run from this folder; the icons are
# kept beside it.
import struct

N = 16
MID = 7  # the row and column the lines run along


def blank():
    return [[0] * N for _ in range(N)]


def vline(g, x, y0, y1):
    for y in range(y0, y1 + 1):
        g[y][x] = 1


def hline(g, y, x0, x1):
    for x in range(x0, x1 + 1):
        g[y][x] = 1


def box(g, sign):
    # The +/- box: 9 by 9 from (3, 3) to (11, 11), a minus always, a plus's
    # upright for the closed state.
    hline(g, 3, 3, 11)
    hline(g, 11, 3, 11)
    vline(g, 3, 3, 11)
    vline(g, 11, 3, 11)
    hline(g, MID, 5, 9)
    if sign == '+':
        vline(g, MID, 5, 9)


def glyph(kind):
    g = blank()
    if kind in ('expand', 'contract'):
        box(g, '+' if kind == 'expand' else '-')
    elif kind in ('expandline', 'contractline', 'expandlast', 'contractlast'):
        box(g, '+' if kind.startswith('expand') else '-')
        vline(g, MID, 0, 2)
        if kind.endswith('line'):
            vline(g, MID, 12, N - 1)
        hline(g, MID, 12, N - 1)
    elif kind == 'iteminset':
        vline(g, MID, 0, N - 1)
        hline(g, MID, MID, N - 1)
    elif kind == 'lastitem':
        vline(g, MID, 0, MID)
        hline(g, MID, MID, N - 1)
    elif kind == 'linedown':
        vline(g, MID, 0, N - 1)
    elif kind == 'lineacross':
        hline(g, MID, 0, N - 1)
    return g


def rows(bits):
    # Bottom-up rows of 1-bit pixels, each padded to 4 bytes.
    out = b''
    for row in reversed(bits):
        value = 0
        for x in range(N):
            value = (value << 1) | row[x]
        out += struct.pack('>H', value) + b'\0\0'
    return out


def icon(g):
    xor = rows([[0] * N for _ in range(N)])            # every pixel black
    mask = rows([[1 - p for p in row] for row in g])   # transparent off the glyph
    header = struct.pack('<IiiHHIIiiII', 40, N, 2 * N, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    palette = struct.pack('<II', 0x000000, 0xFFFFFF)
    image = header + palette + xor + mask
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', N, N, 2, 0, 1, 1, len(image), 22) + image


ICONS = {
    130: 'expand', 131: 'contract', 132: 'none', 133: 'iteminset', 134: 'lastitem', 135: 'linedown',
    136: 'lineacross', 137: 'contractline', 138: 'contractlast', 139: 'expandline', 140: 'expandlast',
}

for number, kind in ICONS.items():
    with open('icons/%s.ico' % kind, 'wb') as f:
        f.write(icon(glyph(kind)))
