// Pixel probes of the list's window tests: text is drawn with smoothed edges,
// so a pixel counts as ink of a colour when every channel lies within half
// the range of it.
#ifndef TEV3LIST_TESTS_PIXEL_PROBES_H
#define TEV3LIST_TESTS_PIXEL_PROBES_H

#include <cstdlib>

#include "window_harness.h"

namespace tev3list_test {

inline bool near_colour(const testkit::Rgb &pixel, const testkit::Rgb &colour) {
  return std::abs(pixel.r - colour.r) < 128 && std::abs(pixel.g - colour.g) < 128 &&
         std::abs(pixel.b - colour.b) < 128;
}

}  // namespace tev3list_test

#endif
