// The debugger's source windows as a journey reads them.
#include "source_windows.h"

#include "remote_windows.h"
#include "vyx_icon_colours.h"

namespace guidemo {

// Measures through the desktop's device context: the first metrics only choose the font's size,
// the second, read with that font selected, supply both results.
void source_font_metrics(int &line_height, int &char_width) {
  HDC desktop = GetDC(nullptr);
  SetMapMode(desktop, MM_TEXT);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(desktop, &metrics);
  LOGFONTA font = {};
  // A negative height asks for character height without internal leading, so rows can be taller
  // than 16 or 12. A desktop height of exactly 16 takes -12.
  font.lfHeight = metrics.tmHeight > 16 ? -16 : -12;
  font.lfPitchAndFamily = FIXED_PITCH;
  lstrcpyA(font.lfFaceName, "Courier New");
  HFONT made = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(desktop, made);
  GetTextMetricsA(desktop, &metrics);
  // The font must leave the context before deletion, as GDI does not delete a selected font.
  SelectObject(desktop, old);
  DeleteObject(made);
  ReleaseDC(nullptr, desktop);
  line_height = metrics.tmHeight + metrics.tmExternalLeading;
  char_width = metrics.tmAveCharWidth;
}

testkit::Rgb source_icon_colour(int icon) {
  for (const VyxIconColour &colour : kVyxIconColours)
    if (colour.icon == icon) return testkit::Rgb{colour.red, colour.green, colour.blue};
  return testkit::Rgb{};
}

HWND source_text_view(HWND source_window) {
  HWND best = nullptr;
  long best_area = 0;
  for (HWND child : descendants(source_window)) {
    if (!IsWindowVisible(child) || GetWindow(child, GW_CHILD) || class_of(child) == "ScrollBar") continue;
    RECT rect;
    GetClientRect(child, &rect);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    long area = long(rect.right) * long(rect.bottom);
    // The strict comparison keeps the first of equal areas and passes over empty windows; with no
    // candidate the result stays null.
    if (area > best_area) best = child, best_area = area;
  }
  return best;
}

}  // namespace guidemo
