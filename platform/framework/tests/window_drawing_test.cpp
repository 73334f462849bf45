// Drawing: device contexts over a memory bitmap, fills, clip regions saved
// and restored, text without prefix processing, icons in image lists and the
// mono state of an icon; pictures written as compressed PNG and read back.
#include <gtest/gtest.h>

#include "png_image.h"

#include "window_harness.h"
#include "window_test_ids.h"

namespace window_drawing_test {

// A picture of a window's kind (faces of one colour, a few lines of text)
// and one of noise: each comes back from its PNG as it was, the first in a
// small part of its raw size, whatever the runs cross (rows, pixels).
TEST(Pictures, PngKeepsEveryPixelAndCompressesAWindowsPicture) {
  struct Case {
    const char *name;
    int width, height;
    bool noise;
  };
  const Case kCases[] = {{"window", 301, 200, false}, {"noise", 37, 23, true}, {"one pixel", 1, 1, false}};
  for (const Case &c : kCases) {
    testkit::Picture picture;
    picture.width = c.width;
    picture.height = c.height;
    picture.pixels.resize(size_t(c.width) * size_t(c.height));
    uint32_t seed = 12345;
    for (int y = 0; y < c.height; y++)
      for (int x = 0; x < c.width; x++) {
        seed = seed * 1103515245u + 12345u;
        testkit::Rgb face{212, 208, 200};
        if (!c.noise && y % 20 == 5 && x % 7 < 4) face = testkit::Rgb{0, 0, 0};  // "text"
        if (!c.noise && x > 150) face = testkit::Rgb{255, 255, 255};
        if (c.noise) face = testkit::Rgb{uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8)};
        picture.at(x, y) = face;
      }
    std::vector<uint8_t> png = testkit::encode_png(picture);
    testkit::Picture back;
    ASSERT_TRUE(testkit::decode_png(png, back)) << c.name;
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_TRUE(back.pixels == picture.pixels) << c.name;
    size_t raw = size_t(c.height) * (1 + 3 * size_t(c.width));
    if (!c.noise && c.width > 1) {
      EXPECT_LT(png.size(), raw / 20) << c.name;
    }
  }
}

struct Canvas {
  CDC dc;
  CBitmap bitmap;
  CBitmap *pOld = nullptr;
  Canvas(int cx, int cy) {
    CClientDC screen(nullptr);
    EXPECT_TRUE(dc.CreateCompatibleDC(&screen));
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, cx, cy));
    pOld = dc.SelectObject(&bitmap);
  }
  ~Canvas() { dc.SelectObject(pOld); }
};

TEST(Drawing, FillsAndClipRegions) {
  Canvas c(40, 30);
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
  c.dc.FillSolidRect(0, 0, 40, 30, red);
  EXPECT_EQ(c.dc.GetPixel(39, 29), red);
  COLORREF bk = c.dc.SetBkColor(green);
  c.dc.FillSolidRect(CRect(0, 0, 1, 1), blue);
  EXPECT_EQ(c.dc.GetBkColor(), green);  // the fill leaves the background colour as it was
  c.dc.SetBkColor(bk);

  // A clip region: kept, read back, and the old one restored.
  CRgn saved;
  EXPECT_EQ(c.dc.GetClipRgn(&saved), 0);  // none yet
  CRgn clip;
  clip.CreateRectRgn(10, 10, 20, 20);
  c.dc.SelectClipRgn(&clip);
  CRgn now;
  EXPECT_EQ(c.dc.GetClipRgn(&now), 1);
  CRect box;
  now.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(10, 10, 20, 20));
  c.dc.FillSolidRect(0, 0, 40, 30, blue);
  EXPECT_EQ(c.dc.GetPixel(15, 15), blue);
  EXPECT_EQ(c.dc.GetPixel(5, 5), red);  // outside the clip: untouched
  c.dc.SelectClipRgn(nullptr);
  c.dc.FillSolidRect(0, 0, 1, 1, green);
  EXPECT_EQ(c.dc.GetPixel(0, 0), green);
}

TEST(Drawing, TextWithoutPrefixAndTabbedExtents) {
  Canvas c(200, 40);
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, "Courier New"));
  CFont *pOldFont = c.dc.SelectObject(&font);
  // "&&" stays two characters without prefix processing: wider than "&".
  CRect r1(0, 0, 200, 40), r2(0, 0, 200, 40);
  c.dc.DrawText("a&&b", &r1, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  c.dc.DrawText("a&&b", &r2, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_GT(r1.Width(), r2.Width());
  int tabs[] = {50};
  CSize tabbed = c.dc.GetTabbedTextExtent("a\tb", 3, 1, tabs);
  EXPECT_GE(tabbed.cx, 50);
  TEXTMETRICA tm;
  ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the flag is set for variable pitch only
  c.dc.SelectObject(pOldFont);
}

TEST(Drawing, IconsOfAGivenSizeAndTheMonoState) {
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
  EXPECT_EQ(images.AddIcon(IDI_TEST_ICON), 0);
  EXPECT_EQ(images.AddIcon(9999), -1);  // no such icon anywhere in the chain
  EXPECT_EQ(images.GetImageCount(), 1);
  Canvas c(16, 16);
  c.dc.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
  HICON hIcon = images.ExtractIcon(0);
  ASSERT_NE(hIcon, nullptr);
  CBrush brush(RGB(0, 128, 0));
  EXPECT_TRUE(c.dc.DrawState(CPoint(0, 0), CSize(16, 16), hIcon, DSS_MONO, &brush));
  EXPECT_EQ(c.dc.GetPixel(8, 8), RGB(0, 128, 0));  // the icon's shape in the brush's colour
  DestroyIcon(hIcon);
}

}  // namespace window_drawing_test
