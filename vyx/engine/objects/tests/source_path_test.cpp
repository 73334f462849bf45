// Splitting source file paths for display: relative to the image's
// directory (any case, only at a directory boundary), network paths, and the
// usual split into four pieces.
#include <gtest/gtest.h>

#include <string>

#include "source_path.h"

namespace source_path_test {

// Runs SplitSourcePath over a table of file and image paths and compares the four pieces, and the
// text Join makes of them, with the expected ones. A file directly in the image's directory loses
// drive and directory, so the joined text is then shorter than the path given; otherwise joining
// restores the path.
struct SplitCase {
  const char *what;
  const char *file;
  const char *image;
  const char *drive, *directory, *name, *extension;
  const char *joined;
};

// clang-format off
const SplitCase kSplits[] = {
    {"a file in the image's directory", "C:\\Work\\app\\main.c", "C:\\Work\\app\\prog.axf", "", "", "main", ".c", "main.c"},
    {"a file elsewhere keeps its path", "C:\\Lib\\src\\util.c", "C:\\Work\\app\\prog.axf", "C:", "\\Lib\\src\\", "util", ".c", "C:\\Lib\\src\\util.c"},
    {"a network path keeps the server as its drive", "\\\\server\\share\\src\\io.c", "C:\\Work\\prog.axf", "\\\\server", "\\share\\src\\", "io", ".c", "\\\\server\\share\\src\\io.c"},
    {"the image's directory in another case", "c:\\WORK\\App\\main.c", "C:\\Work\\app\\prog.axf", "", "", "main", ".c", "main.c"},
    {"a directory whose name only begins like the image's", "C:\\Work\\apple\\main.c", "C:\\Work\\app\\prog.axf", "C:", "\\Work\\apple\\", "main", ".c", "C:\\Work\\apple\\main.c"},
    {"forward slashes", "C:/Work/app/main.c", "C:/Work/app/prog.axf", "", "", "main", ".c", "main.c"},
    {"an image named by drive alone: a file in the drive's root is not beside it", "C:\\src\\x.c", "C:prog.axf", "C:", "\\src\\", "x", ".c", "C:\\src\\x.c"},
    {"an image named by drive alone: a file named by drive alone is beside it", "C:x.c", "C:prog.axf", "", "", "x", ".c", "x.c"},
    {"no image path", "C:\\a\\b.c", "", "C:", "\\a\\", "b", ".c", "C:\\a\\b.c"},
    {"the extension is the last dot's", "D:\\src\\table.inc.h", "C:\\Work\\prog.axf", "D:", "\\src\\", "table.inc", ".h", "D:\\src\\table.inc.h"},
    {"no extension", "D:\\src\\Makefile", "C:\\Work\\prog.axf", "D:", "\\src\\", "Makefile", "", "D:\\src\\Makefile"},
    {"a relative name", "main.c", "C:\\Work\\prog.axf", "", "", "main", ".c", "main.c"},
};
// clang-format on

TEST(SourcePathTest, SplitsAgainstTheImagePath) {
  for (const SplitCase &c : kSplits) {
    // Fresh pieces for each row, so nothing left from the row before can pass for a result.
    PathPieces pieces;
    // For C:\Work\apple\main.c beside C:\Work\app\prog.axf the texts agree up to "app", but an "l"
    // follows where a separator would have to be, so the full path is kept.
    SplitSourcePath(c.file, c.image, pieces);
    EXPECT_STREQ(pieces.drive, c.drive) << c.what;
    EXPECT_STREQ(pieces.directory, c.directory) << c.what;
    EXPECT_STREQ(pieces.name, c.name) << c.what;
    EXPECT_STREQ(pieces.extension, c.extension) << c.what;
    EXPECT_STREQ(pieces.Join(), c.joined) << c.what;
  }
}

TEST(SourcePathTest, EveryPieceIsBounded) {
  // A 300-character name is cut to the 255 characters of a piece.
  std::string name(300, 'n');
  std::string path = "C:\\x\\" + name + ".c";
  PathPieces pieces;
  // The image is on another drive, so the path is split in full and the directory can be checked
  // as well.
  SplitSourcePath(path.c_str(), "D:\\img.axf", pieces);
  EXPECT_EQ(pieces.name.GetLength(), 255);
  // The name loses its last 45 characters, yet the extension is still taken from behind the full
  // name, not from the place of the cut.
  EXPECT_STREQ(pieces.extension, ".c");
  EXPECT_STREQ(pieces.directory, "\\x\\");
}

}  // namespace source_path_test
