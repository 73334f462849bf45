// Both splash pictures of custom.dll load by name and show their own colours:
// navy with an orange band in full colour, teal with a yellow band in 16
// colours.
#include <gtest/gtest.h>

#include "framework.h"

namespace custom_bitmaps_test {

// The colour at a point of a bitmap, drawn into a memory device context.
COLORREF pixel_of(HBITMAP bitmap, int x, int y) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  COLORREF colour = ::GetPixel(dc, x, y);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return colour;
}

TEST(CustomBitmapsTest, BothSplashPicturesLoadWithTheirColours) {
  HMODULE custom = ::LoadLibraryExA("custom.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(custom, nullptr);
  struct Case {
    const char *name;
    COLORREF field, band;
  };
  const Case kCases[] = {
      {"SPLASHBITMAP", RGB(0, 0, 128), RGB(255, 128, 0)},
      {"SPLASHBITMAP16COL", RGB(0, 128, 128), RGB(255, 255, 0)},
  };
  for (const Case &c : kCases) {
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(custom, c.name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr) << c.name;
    BITMAP info;
    ::GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 320) << c.name;
    EXPECT_EQ(info.bmHeight, 200) << c.name;
    EXPECT_EQ(pixel_of(bitmap, 10, 10), c.field) << c.name;
    EXPECT_EQ(pixel_of(bitmap, 300, 190), c.field) << c.name;
    EXPECT_EQ(pixel_of(bitmap, 160, 100), c.band) << c.name;
    EXPECT_EQ(pixel_of(bitmap, 5, 80), c.band) << c.name;  // the band's first row
    EXPECT_EQ(pixel_of(bitmap, 5, 79), c.field) << c.name;
    ::DeleteObject(bitmap);
  }
  ::FreeLibrary(custom);
}

}  // namespace custom_bitmaps_test
