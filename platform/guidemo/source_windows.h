// What a journey reads of the debugger's source windows from another
// process: the text view of a source window, the row height and character
// width it lays its lines out with (its default fixed font, measured here as
// the debugger measures it) and the colours of its margin's icons.
#ifndef QOR_GUIDEMO_SOURCE_WINDOWS_H
#define QOR_GUIDEMO_SOURCE_WINDOWS_H

#include <windows.h>

#include "png_image.h"

namespace guidemo {

// The margin of a source window: a column of icons one line high plus 4
// pixels, then nine character widths of line numbers.
constexpr int kSourceIconColumnExtra = 4, kSourceLabelCharacters = 9;

// The font of the source windows (the debugger's default fixed font:
// Courier New, 16 pixels high when the desktop's text is taller than 16
// pixels, else 12): the line height and character width of its rows.
void source_font_metrics(int &line_height, int &char_width);

// The colour of one of the margin icons of the source windows (the context
// marker, the PC marker...), from the debugger's table of icon colours;
// black for an icon the table does not name.
testkit::Rgb source_icon_colour(int icon);

// The text view of a source window: its largest descendant without
// children of its own (the splitter holds it with its scroll bars).
HWND source_text_view(HWND source_window);

}  // namespace guidemo

#endif
