// The key colour of each icon the program draws (glyphs/make_glyphs.py): the
// badge or disc colour that fills most of the picture, which window tests
// look for where an icon is drawn.  The text views' margin shows 196 (an
// enabled breakpoint), 199 (only disabled breakpoints), 217 to 220 (the
// watchpoint levels 1 to 4), 197 (the context marker) and 202 (the PC
// marker).
#ifndef VYX_SHELL_RES_VYX_ICON_COLOURS_H
#define VYX_SHELL_RES_VYX_ICON_COLOURS_H

struct VyxIconColour {
  int icon;
  unsigned char red, green, blue;
};

constexpr VyxIconColour kVyxIconColours[] = {
    {196, 208, 0, 0},      // break_enabled.ico: red disc
    {197, 0, 64, 192},     // unit.ico: blue badge
    {199, 128, 128, 128},  // break_disabled.ico: grey ring, hollow
    {202, 128, 0, 128},    // image.ico: purple badge
    {217, 192, 0, 0},      // breakpoint.ico: red disc
    {218, 255, 128, 0},    // watchpoint.ico: orange disc
    {219, 0, 128, 0},      // memory.ico: green badge
    {220, 0, 0, 128},      // registers.ico: navy badge
};

#endif
