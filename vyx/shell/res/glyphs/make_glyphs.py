#!/usr/bin/env python3
"""Draws the debugger's toolbar glyphs and icons and writes them as the BMP
and ICO files vyx.rc names (run from this folder; the files are kept in the
tree).  Every picture is drawn from a few shapes and a 3 by 5 pixel font, so
the pictures are the program's own."""

import struct

# The toolbar's colours: the four shades the toolbar maps to the system's
# button colours, and a few of its own.
SILVER = (192, 192, 192)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
WHITE = (255, 255, 255)
RED = (192, 0, 0)
GREEN = (0, 128, 0)
NAVY = (0, 0, 128)
BLUE = (0, 64, 192)
YELLOW = (255, 224, 0)
TEAL = (0, 128, 128)
ORANGE = (255, 128, 0)
PURPLE = (128, 0, 128)
BREAK_RED = (208, 0, 0)

FONT = {  # 3 by 5 letters, rows top to bottom
    'A': ['010', '101', '111', '101', '101'], 'B': ['110', '101', '110', '101', '110'],
    'C': ['011', '100', '100', '100', '011'], 'D': ['110', '101', '101', '101', '110'],
    'E': ['111', '100', '110', '100', '111'], 'F': ['111', '100', '110', '100', '100'],
    'G': ['011', '100', '101', '101', '011'], 'H': ['101', '101', '111', '101', '101'],
    'I': ['111', '010', '010', '010', '111'], 'K': ['101', '101', '110', '101', '101'],
    'L': ['100', '100', '100', '100', '111'], 'M': ['101', '111', '111', '101', '101'],
    'N': ['110', '101', '101', '101', '101'], 'O': ['010', '101', '101', '101', '010'],
    'P': ['110', '101', '110', '100', '100'], 'R': ['110', '101', '110', '101', '101'],
    'S': ['011', '100', '010', '001', '110'], 'T': ['111', '010', '010', '010', '010'],
    'U': ['101', '101', '101', '101', '111'], 'V': ['101', '101', '101', '101', '010'],
    'W': ['101', '101', '111', '111', '101'], 'X': ['101', '101', '010', '101', '101'],
    'Y': ['101', '101', '010', '010', '010'], '?': ['110', '001', '010', '000', '010'],
}


class Canvas:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]
        self.opaque = [[background is not None] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour
            self.opaque[y][x] = True

    def rect(self, x0, y0, x1, y1, colour, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.put(x, y, colour)
                elif fill is not None:
                    self.put(x, y, fill)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def disc(self, cx, cy, r, colour, edge=None):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r:
                    self.put(x, y, edge if edge and d > (r - 1) ** 2 else colour)

    def triangle_right(self, x0, y0, height, colour):
        for i in range(height):
            half = min(i, height - 1 - i)
            for x in range(x0, x0 + half + 1):
                self.put(x, y0 + i, colour)

    def text(self, x, y, letters, colour, scale=1):
        for letter in letters:
            for row, bits in enumerate(FONT[letter]):
                for col, bit in enumerate(bits):
                    if bit == '1':
                        for dy in range(scale):
                            for dx in range(scale):
                                self.put(x + col * scale + dx, y + row * scale + dy, colour)
            x += 4 * scale


# ------------------------------------------------------------------ glyph shapes
def page(c, label, colour=NAVY):
    c.rect(2, 0, 12, 14, BLACK, WHITE)
    c.line(10, 0, 12, 2, BLACK)
    c.text(3, 5, label, colour)


def chip(c, label):
    c.rect(3, 2, 12, 12, BLACK, GREY)
    for x in range(4, 12, 2):
        c.put(x, 1, BLACK)
        c.put(x, 13, BLACK)
    c.text(4 if len(label) == 2 else 6, 5, label, WHITE)


def window(c, label, title=NAVY):
    c.rect(0, 1, 15, 13, BLACK, WHITE)
    for x in range(1, 15):
        for y in range(2, 4):
            c.put(x, y, title)
    c.text(2 if len(label) >= 3 else 4, 6, label, BLACK)


def arrow_down(c, x, y0, y1, colour):
    c.line(x, y0, x, y1, colour)
    c.line(x - 2, y1 - 2, x, y1, colour)
    c.line(x + 2, y1 - 2, x, y1, colour)


def lines(c):
    for y in (3, 6, 9, 12):
        c.line(1, y, 8, y, BLACK)


GLYPHS = {
    # File
    32772: lambda c: (chip(c, 'I'), arrow_down(c, 7, 0, 6, BLUE)),
    32875: lambda c: (chip(c, 'S'),),
    32876: lambda c: (chip(c, 'I'), c.line(12, 0, 14, 2, GREEN), c.line(12, 4, 14, 2, GREEN)),
    33012: lambda c: (page(c, 'C'),),
    32872: lambda c: (page(c, 'M'), arrow_down(c, 13, 5, 14, BLUE)),
    32871: lambda c: (page(c, 'M'), arrow_down(c, 13, 14, 5, RED)),
    32879: lambda c: (chip(c, 'FL'),),
    # Processor views
    32810: lambda c: window(c, 'R'),
    32783: lambda c: window(c, 'W'),
    32880: lambda c: window(c, 'V'),
    32812: lambda c: window(c, 'BT'),
    32813: lambda c: window(c, 'M'),
    32881: lambda c: window(c, 'LL'),
    32814: lambda c: window(c, 'D'),
    # System views
    32786: lambda c: window(c, 'C', TEAL),
    32787: lambda c: window(c, 'R', TEAL),
    32788: lambda c: window(c, 'W', TEAL),
    32792: lambda c: window(c, 'O', TEAL),
    32795: lambda c: window(c, 'CL', TEAL),
    32926: lambda c: (window(c, '', TEAL), c.disc(8, 8, 3, RED)),
    32927: lambda c: (window(c, '', TEAL), c.disc(8, 8, 3, YELLOW, BLACK)),
    # Execute
    32840: lambda c: c.triangle_right(4, 1, 13, GREEN),
    32841: lambda c: c.rect(3, 3, 12, 12, BLACK, RED),
    32843: lambda c: (lines(c), arrow_down(c, 12, 1, 12, BLUE)),
    32842: lambda c: (lines(c), c.line(12, 2, 12, 8, BLUE), c.line(12, 8, 7, 12, BLUE), c.line(7, 12, 9, 10, BLUE)),
    32844: lambda c: (lines(c), arrow_down(c, 12, 12, 1, BLUE)),
    32845: lambda c: (lines(c), c.line(10, 7, 15, 7, BLUE), c.line(10, 1, 10, 13, BLACK)),
    32846: lambda c: (lines(c), c.triangle_right(10, 3, 9, YELLOW)),
    32863: lambda c: c.disc(7, 7, 5, RED, BLACK),
    33009: lambda c: (c.disc(7, 7, 6, WHITE, BLACK), c.line(7, 7, 7, 3, BLACK), c.line(7, 7, 10, 8, BLACK)),
    # Search
    32877: lambda c: (page(c, ''), c.disc(9, 8, 3, WHITE, BLACK), c.line(11, 10, 14, 13, BLACK)),
    32878: lambda c: (chip(c, ''), c.disc(9, 8, 3, WHITE, BLACK), c.line(11, 10, 14, 13, BLACK)),
    # Help
    57667: lambda c: (c.rect(2, 1, 13, 13, BLACK, YELLOW), c.text(6, 5, '?', BLACK)),
    57669: lambda c: (c.line(1, 1, 1, 9, BLACK), c.line(1, 1, 7, 7, BLACK), c.line(1, 9, 7, 7, BLACK),
                      c.text(10, 6, '?', NAVY)),
}

TOOLBARS = {
    'toolbar_file.bmp': [32772, 32875, 32876, 33012, 32872, 32871, 32879],
    'toolbar_procviews.bmp': [32810, 32783, 32880, 32812, 32813, 32881, 32814],
    'toolbar_sysviews.bmp': [32786, 32787, 32788, 32792, 32795, 32926, 32927],
    'toolbar_execute.bmp': [32840, 32841, 32843, 32842, 32844, 32845, 32846, 32863, 33009],
    'toolbar_search.bmp': [32877, 32878],
    'toolbar_help.bmp': [57667, 57669],
}


def write_bmp(path, canvas):
    row_bytes = (canvas.width * 3 + 3) & ~3
    data = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        row = bytearray()
        for r, g, b in canvas.pixels[y]:
            row += bytes((b, g, r))
        row += b'\0' * (row_bytes - len(row))
        data += row
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, canvas.width, canvas.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def toolbar(ids):
    strip = Canvas(16 * len(ids), 15, SILVER)
    for i, command in enumerate(ids):
        glyph = Canvas(16, 15, SILVER)
        GLYPHS[command](glyph)
        for y in range(15):
            for x in range(16):
                strip.pixels[y][16 * i + x] = glyph.pixels[y][x]
    return strip


# ------------------------------------------------------------------ icons
def icon_picture(size, draw):
    c = Canvas(size, size, None)
    c.pixels = [[(0, 0, 0)] * size for _ in range(size)]
    draw(c, size)
    return c


def badge(colour, label, edge=BLACK):
    def draw(c, size):
        c.rect(1, 1, size - 2, size - 2, edge, colour)
        scale = 2 if size >= 32 else 1
        width = 4 * scale * len(label) - scale
        c.text((size - width) // 2, (size - 5 * scale) // 2, label, WHITE, scale)
    return draw


def disc_icon(colour, label):
    def draw(c, size):
        c.disc(size // 2, size // 2, size // 2 - 1, colour, BLACK)
        scale = 2 if size >= 32 else 1
        width = 4 * scale * len(label) - scale
        c.text((size - width) // 2, (size - 5 * scale) // 2, label, WHITE, scale)
    return draw


def ring_icon(colour):
    # A hollow mark: a ring whose inside lets what lies below show.
    def draw(c, size):
        r = size // 2 - 1
        inner = r - max(2, size // 8)
        for y in range(size):
            for x in range(size):
                d = (x - size // 2) ** 2 + (y - size // 2) ** 2
                if inner * inner < d <= r * r:
                    c.put(x, y, colour)
    return draw


def page_icon(label):
    def draw(c, size):
        c.rect(size // 8, 1, size - size // 8, size - 2, BLACK, WHITE)
        scale = 2 if size >= 32 else 1
        width = 4 * scale * len(label) - scale
        c.text((size - width) // 2, (size - 5 * scale) // 2, label, NAVY, scale)
    return draw


ICONS = {
    'vyx.ico': badge(NAVY, 'VYX'),           # 128: the program
    'session.ico': page_icon('TEV'),         # 129: the session document
    'break_enabled.ico': disc_icon(BREAK_RED, ''),  # 196: an enabled breakpoint, solid
    'unit.ico': badge(BLUE, 'U'),            # 197
    'break_disabled.ico': ring_icon(GREY),   # 199: only disabled breakpoints, hollow
    'file.ico': page_icon('C'),              # 200
    'image.ico': badge(PURPLE, 'I'),         # 202
    'breakpoint.ico': disc_icon(RED, 'B'),   # 217
    'watchpoint.ico': disc_icon(ORANGE, 'W'),  # 218
    'memory.ico': badge(GREEN, 'M'),         # 219
    'registers.ico': badge(NAVY, 'R'),       # 220
}


def icon_image(canvas):
    size = canvas.width
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b = canvas.pixels[y][x]
            xor += bytes((b, g, r, 255 if canvas.opaque[y][x] else 0))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(mask_row)
        for x in range(size):
            if not canvas.opaque[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_ico(path, draw):
    images = [icon_image(icon_picture(size, draw)) for size in (32, 16)]
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = bytearray()
    for size, image in zip((32, 16), images):
        entries += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, 'wb') as f:
        f.write(header + entries + b''.join(images))


# The page buttons of a source or disassembly frame: an arrow with a bar,
# up for the earlier half window (145), down for the later one (144).
def page_button(up):
    c = Canvas(12, 12, SILVER)
    for i in range(5):
        y = 3 + i if up else 8 - i
        c.line(5 - i, y, 6 + i, y, BLACK)
    bar = 1 if up else 10
    c.line(1, bar, 10, bar, BLACK)
    return c


PAGE_BUTTONS = {'page_back.bmp': True, 'page_forward.bmp': False}


if __name__ == '__main__':
    for name, ids in TOOLBARS.items():
        write_bmp(name, toolbar(ids))
    for name, draw in ICONS.items():
        write_ico(name, draw)
    for name, up in PAGE_BUTTONS.items():
        write_bmp(name, page_button(up))
