// Tests of file-name splitting and writing in the four styles, the compact
// form and the style report.
#include "fname.h"
#include "host_files.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// Checks that file names are split into root, directory, leaf and extension, written again in
// another style, and packed into a 12-byte record of offsets. Most tests run a table of rows: a
// name is parsed into an fname_parts, whose pointers refer to the name's own characters, and the
// parts are then compared or handed to fname_unparse or fname_to_compact. The name must therefore
// outlive the parts. The extensions listed here decide how dotted names of style 1 are split.
const char SourceExtensions[] = "a A c C h H o O s S";

// A part as text: "-" for NULL.
std::string part(const char *p, int length) { return p ? std::string(p, size_t(length)) : "-"; }

// One name with the parts expected from it. The assumed style goes in and the style field is what
// comes out; in the rows below, bit 8 is set in both flags and style or in neither, as with
// /usr/inc/x.h (0x18, 0x0B) against ../inc/x.h (0x10, 3).
struct ParseCase {
  const char *name;
  int assumed;
  const char *root, *dir, *leaf, *ext;
  int flags;
  int style;
  char separator;
};

// Style 1 shows how the extension list matters: in "x.y" the x is not listed and becomes the
// directory, while in "a.b" the a is listed and becomes the extension of b. A listed extension is
// recognised on either side of the leaf, as "$.src.c.main" and "src.main.c" show.
TEST(FileNames, SplitEachStyle) {
  const ParseCase cases[] = {
      {"C:\\src\\main.c", 2, "C:", "src", "main", "c", 0x18, 0x0A, '\\'},
      {"C:\\src\\main.c", 1, "C:", "src", "main", "c", 0x18, 0x0A, '\\'},  // recognised whatever is assumed
      {"\\\\server\\share\\f.txt", 2, "\\\\server", "share", "f", "txt", 0x18, 0x0A, '\\'},
      {"\\top", 3, "-", "-", "top", "-", 0x18, 0x0A, '\\'},
      {"../inc/x.h", 2, "-", "../inc", "x", "h", 0x10, 3, '/'},
      {"/usr/inc/x.h", 2, "-", "usr/inc", "x", "h", 0x18, 0x0B, '/'},
      {"X:/a/b.c", 2, "X:", "a", "b", "c", 0x58, 0x0B, '/'},
      {"a/b/", 3, "-", "a/b", "", "-", 0x10, 3, '/'},
      {"a/..", 3, "-", "a/..", "", "-", 0x10, 3, '/'},
      {".profile", 2, "-", "-", "", "profile", 0, 2, '\\'},
      {"d\\a.b.c", 2, "-", "d", "a.b", "c", 0x10, 2, '\\'},
      {"C:x.c", 2, "C:", "-", "x", "c", 0x20, 2, '\\'},
      {"$.src.c.main", 1, "-", "src", "main", "c", 0x08, 0x09, '.'},
      {"src.main.c", 1, "-", "src", "main", "c", 0, 1, '.'},
      {"x.y", 1, "-", "x", "y", "-", 0, 1, '.'},
      {"a.b", 1, "-", "-", "b", "a", 0, 1, '.'},  // "a" is a listed extension
      {"readme", 1, "-", "-", "readme", "-", 0, 1, '.'},
      {"^.inc.h.x", 1, "-", "^.inc", "x", "h", 0, 1, '.'},
      {"$.dir.a/b", 1, "-", "dir", "a/b", "-", 0x08, 0x09, '.'},
      {"ADFS::disc.x", 1, "ADFS::disc", "-", "x", "-", 0x28, 0x09, '.'},
      {"dir", 4, "-", "-", "dir", "-", 0, 4, ':'},
      {"Vol:dir:x.h", 4, "Vol:", "dir", "x", "h", 0x28, 0x0C, ':'},
      {"::inc:x.h", 4, "-", ":inc", "x", "h", 0, 4, ':'},
      {":dir", 4, "-", "-", "dir", "-", 0, 4, ':'},
      {"a/b", 4, "-", "a", "b", "-", 0x10, 3, '/'},
      {"ab", 0, "-", "-", "ab", "-", 0, 0, '/'},
  };
  for (const ParseCase &c : cases) {
    fname_parts parts = {};
    // The style field is both input and output: it holds the assumption before the call and the
    // recognised style after it.
    parts.style = uint8_t(c.assumed);
    ASSERT_EQ(fname_nparse(c.name, SourceExtensions, &parts), 0) << c.name;
    EXPECT_EQ(part(parts.root, parts.root_length), c.root) << c.name;
    EXPECT_EQ(part(parts.dir, parts.dir_length), c.dir) << c.name;
    EXPECT_EQ(part(parts.name, parts.name_length), c.leaf) << c.name;
    EXPECT_EQ(part(parts.ext, parts.ext_length), c.ext) << c.name;
    EXPECT_EQ(parts.flags, c.flags) << c.name;
    EXPECT_EQ(parts.style, c.style) << c.name;
    EXPECT_EQ(parts.separator, c.separator) << c.name;
  }
}

// The style 1 left in the parts must not count: fname_parse starts from style 2, unlike
// fname_nparse, which takes the caller's value.
TEST(FileNames, ParseAssumesTheBackslashStyle) {
  fname_parts parts = {};
  parts.style = 1;
  ASSERT_EQ(fname_parse("src.c", SourceExtensions, &parts), 0);
  EXPECT_EQ(part(parts.name, parts.name_length), "src");
  EXPECT_EQ(part(parts.ext, parts.ext_length), "c");
  EXPECT_EQ(parts.style, 2);
}

TEST(FileNames, APartLongerThan255IsRefused) {
  std::string fits = "d\\" + std::string(255, 'n');
  std::string too_long = "d\\" + std::string(256, 'n');
  fname_parts parts = {};
  EXPECT_EQ(fname_parse(fits.c_str(), nullptr, &parts), 0);
  EXPECT_EQ(parts.name_length, 255);
  EXPECT_EQ(fname_parse(too_long.c_str(), nullptr, &parts), -1);
  // The parts still held the 255-character leaf of the call before, so null and 0 show that a
  // refused name clears them.
  EXPECT_EQ(parts.name, nullptr);
  EXPECT_EQ(parts.name_length, 0);
  EXPECT_EQ(fname_parse(nullptr, nullptr, &parts), -1);
}

// One name, the style it is parsed with, the style it is written in, and the text that must
// result. The leaf_offset is the position in the written text that fname_unparse stores in the
// parts.
struct UnparseCase {
  const char *name;
  int assumed;
  int out;
  const char *expected;
  int leaf_offset;
};

// The offset marks where the leaf's portion begins, which depends on the style. In style 1 the
// extension can stand in front, so "C:$.src.c.main" gives 8, the place of "c". In style 4 it is
// the colon before the leaf: "C:src:main.c" gives 5. Dot and slash trade places between styles 1
// and 3, so the leaf "a/b" is written as "a.b".
TEST(FileNames, WriteEachStyle) {
  const UnparseCase cases[] = {
      {"C:\\src\\main.c", 2, 3, "C:/src/main.c", 7},
      {"C:\\src\\main.c", 2, 2, "C:\\src\\main.c", 7},
      {"C:\\src\\main.c", 2, 1, "C:$.src.c.main", 8},
      {"C:\\src\\main.c", 2, 4, "C:src:main.c", 5},
      {"../inc/x.h", 2, 2, "..\\inc\\x.h", 7},
      {"../inc/x.h", 2, 1, "^.inc.h.x", 6},
      {"../inc/x.h", 2, 4, "::inc:x.h", 5},
      {"$.src.c.main", 1, 3, "/src/main.c", 5},
      {"$.src.c.main", 1, 1, "$.src.c.main", 6},
      {"$.dir.a/b", 1, 3, "/dir/a.b", 5},
      {"d\\a.b.c", 2, 1, "d.c.a/b", 2},
      {"./x", 2, 2, "x", 0},
      {"@.x", 1, 3, "x", 0},
      {"^.x", 1, 2, "..\\x", 3},
      {"dir", 2, 4, ":dir", 0},
      {"dir", 2, 0, "dir", 0},
      {"a/b", 3, 0, host_path_separator() == '/' ? "a/b" : "a\\b", 2},  // 0: the host's style
      {".profile", 2, 3, ".profile", 0},
      {"::inc:x.h", 4, 2, "..\\inc\\x.h", 7},
      {"Vol:dir:x.h", 4, 3, "Vol:/dir/x.h", 9},
      {"Vol:dir:x.h", 4, 2, "Vol:\\dir\\x.h", 9},
      {"X:/a/b.c", 2, 2, "X:\\a\\b.c", 5},
      {"X:/a/b.c", 2, 1, "X::a.b/c", 5},
      {"C:x.c", 2, 3, "C:/x.c", 3},
      {"\\\\server\\share\\f.txt", 2, 3, "\\\\server/share/f.txt", 15},
      {"a/b/", 3, 4, ":a:b:", 4},
      {"a/b/", 3, 1, "a.b", 3},
  };
  for (const UnparseCase &c : cases) {
    fname_parts parts = {};
    parts.style = uint8_t(c.assumed);
    ASSERT_EQ(fname_nparse(c.name, SourceExtensions, &parts), 0) << c.name;
    char buffer[64];
    // The result counts the characters without the terminator.
    EXPECT_EQ(fname_unparse(&parts, c.out, buffer, sizeof buffer), int(strlen(c.expected)))
        << c.name << " " << c.out;
    EXPECT_STREQ(buffer, c.expected) << c.name << " " << c.out;
    EXPECT_EQ(parts.leaf_offset, c.leaf_offset) << c.name << " " << c.out;
  }
}

// The added bit 0x10 asks for the leaf to be written as a directory. Styles 1 to 3 end it with
// their separator, style 4 does not, so "a/b/" gives ":a:b" here and ":a:b:" without the bit. The
// offset equals the length of the text, since no leaf follows.
TEST(FileNames, WriteTheDirectoryForm) {
  const UnparseCase cases[] = {
      {"dir", 2, 2 | 0x10, "dir\\", 4}, {"dir", 2, 3 | 0x10, "dir/", 4},  {"dir", 2, 1 | 0x10, "dir.", 4},
      {"dir", 2, 4 | 0x10, ":dir", 4},  {"a/b/", 3, 4 | 0x10, ":a:b", 4},
  };
  for (const UnparseCase &c : cases) {
    fname_parts parts = {};
    parts.style = uint8_t(c.assumed);
    ASSERT_EQ(fname_nparse(c.name, SourceExtensions, &parts), 0) << c.name;
    char buffer[64];
    EXPECT_EQ(fname_unparse(&parts, c.out, buffer, sizeof buffer), int(strlen(c.expected)))
        << c.name << " " << c.out;
    EXPECT_STREQ(buffer, c.expected) << c.name << " " << c.out;
    EXPECT_EQ(parts.leaf_offset, c.leaf_offset) << c.name << " " << c.out;
  }
}

// A name that does not fit is cut: -1, with as much as fitted and the
// terminator in the buffer's last byte; nothing is written past the buffer.
// Every size from none to one more than the name needs.
TEST(FileNames, ANameThatDoesNotFitIsCutAndAnsweredMinusOne) {
  const struct {
    const char *name;
    int style;
    const char *full;
  } cases[] = {
      {"C:\\src\\main.c", 3, "C:/src/main.c"},
      {"dir", 2 | Fname_DirectoryForm, "dir\\"},
      {"../inc/x.h", 4, "::inc:x.h"},
  };
  for (const auto &c : cases) {
    fname_parts parts = {};
    ASSERT_EQ(fname_parse(c.name, nullptr, &parts), 0) << c.name;
    size_t length = strlen(c.full);
    // The same parts serve all sizes, so a cut write must not spoil them for the next one. The
    // longest text has 13 characters, so the size reaches 14 at most and buffer[size] stays inside
    // the 32 bytes.
    for (size_t size = 0; size <= length + 1; ++size) {
      char buffer[32];
      // The filler makes a byte that was never written recognisable.
      memset(buffer, 'Z', sizeof buffer);
      int result = fname_unparse(&parts, c.style, buffer, size);
      if (size == 0) {
        EXPECT_EQ(result, -1) << c.name;
        // With size 0 there is no room even for the terminator, so the first byte must stay
        // untouched.
        EXPECT_EQ(buffer[0], 'Z') << c.name;
      } else if (size <= length) {
        EXPECT_EQ(result, -1) << c.name << " in " << size;
        // A size of 4 leaves three characters and the terminator: "C:/" of "C:/src/main.c".
        EXPECT_EQ(std::string(buffer), std::string(c.full, size - 1)) << c.name << " in " << size;
      } else {
        EXPECT_EQ(result, int(length)) << c.name;
        EXPECT_STREQ(buffer, c.full) << c.name;
      }
      EXPECT_EQ(buffer[size], 'Z') << c.name << ": wrote past the buffer of " << size;
    }
  }
  // An unknown style writes nothing but an empty text.
  fname_parts parts = {};
  ASSERT_EQ(fname_parse("C:\\src\\main.c", nullptr, &parts), 0);
  char buffer[32];
  EXPECT_EQ(fname_unparse(&parts, 5, buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "");
}

TEST(FileNames, CompactFormKeepsOffsetsAndBytes) {
  const char name[] = "C:\\src\\main.c";
  fname_parts parts = {};
  ASSERT_EQ(fname_parse(name, nullptr, &parts), 0);
  FnameCompact compact;
  ASSERT_EQ(fname_to_compact(&parts, name, &compact), 0);
  // Offsets of root, directory, leaf and extension come first (0, 3, 7, 12), then their lengths
  // (2, 3, 4, 1), then flags, style and separator. The record was not initialised, so the last
  // byte is 0 only if fname_to_compact writes it.
  const uint8_t expected[12] = {0, 3, 7, 12, 2, 3, 4, 1, 0x18, 0x0A, '\\', 0};
  EXPECT_EQ(sizeof compact, 12u);
  EXPECT_EQ(memcmp(&compact, expected, 12), 0);

  // The same offsets over another copy of the name.
  const char copy[] = "D:\\lib\\util.h";
  fname_parts back = {};
  // This works because the copy has parts of the same lengths at the same places; only the
  // characters differ.
  fname_from_compact(&compact, copy, &back);
  char buffer[32];
  EXPECT_EQ(fname_unparse(&back, 3, buffer, sizeof buffer), 13);
  EXPECT_STREQ(buffer, "D:/lib/util.h");

  // A part that is absent travels as Fname_NoPart and comes back as NULL.
  ASSERT_EQ(fname_parse("x", nullptr, &parts), 0);
  ASSERT_EQ(fname_to_compact(&parts, "x", &compact), 0);
  // An offset of 0 is a real place, that of the root above, so an absent part needs a marker of
  // its own.
  EXPECT_EQ(compact.root_offset, Fname_NoPart);
  EXPECT_EQ(compact.dir_offset, Fname_NoPart);
  EXPECT_EQ(compact.ext_offset, Fname_NoPart);
  fname_from_compact(&compact, "x", &back);
  EXPECT_EQ(back.root, nullptr);
  EXPECT_EQ(back.dir, nullptr);
  EXPECT_EQ(back.ext, nullptr);

  // A part too far from the base has no byte offset.
  std::string too_far = std::string(300, 'd') + "\\x";
  ASSERT_EQ(fname_parse(too_far.c_str(), nullptr, &parts), -1);  // the directory alone is too long
  std::string deep = std::string(255, 'd') + "\\x";              // the leaf starts 256 bytes in
  ASSERT_EQ(fname_parse(deep.c_str(), nullptr, &parts), 0);
  // An offset has one byte and reaches 255 at most, so 256 must be refused, not wrapped to 0.
  EXPECT_EQ(fname_to_compact(&parts, deep.c_str(), &compact), -1);
  ASSERT_EQ(fname_parse(name, nullptr, &parts), 0);
  EXPECT_EQ(fname_to_compact(&parts, name + 1, &compact), -1);  // the root lies before the base
}

// The stored style is 0x09 for a rooted name, while fname_style reports the bare style 1. Without
// parts it answers 2, the style fname_parse assumes.
TEST(FileNames, StyleReport) {
  fname_parts parts = {};
  parts.style = 1;
  ASSERT_EQ(fname_nparse("$.x", nullptr, &parts), 0);
  EXPECT_EQ(parts.style, 0x09);
  EXPECT_EQ(fname_style(&parts), 1);
  EXPECT_EQ(fname_style(nullptr), 2);
}

}  // namespace
