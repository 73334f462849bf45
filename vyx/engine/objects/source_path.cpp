// Splitting the path of a source file for display (see source_path.h).
#include "source_path.h"

#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A piece cut to the longest a piece may be.
CString Bounded(const char *text, int length) {
  if (length > PathPieces::kMaxPiece) length = PathPieces::kMaxPiece;
  return CString(text, length);
}

// Name and extension of a path without drive and directory.
void SplitName(const char *text, PathPieces &pieces) {
  const char *dot = std::strrchr(text, '.');
  int length = static_cast<int>(std::strlen(text));
  int name_length = dot ? static_cast<int>(dot - text) : length;
  pieces.name = Bounded(text, name_length);
  pieces.extension = dot ? Bounded(dot, length - name_length) : CString();
}

// Directory, name and extension of a path without drive.
void SplitDirectory(const char *text, PathPieces &pieces) {
  const char *last = nullptr;
  for (const char *p = text; *p; p++)
    if (IsSeparator(*p)) last = p;
  int directory_length = last ? static_cast<int>(last - text) + 1 : 0;
  pieces.directory = Bounded(text, directory_length);
  SplitName(text + directory_length, pieces);
}

// Whether the file name begins with the directory, compared without regard to
// case, and the directory ends there at a boundary: its last character is a
// separator, or (a drive alone) the file name goes on with no separator.
bool BeginsWithDirectory(const char *file_name, const CString &directory) {
  int length = directory.GetLength();
  if (length == 0 || static_cast<int>(std::strlen(file_name)) < length) return false;
  if (CString(file_name, length).CompareNoCase(directory) != 0) return false;
  return IsSeparator(directory[length - 1]) || !IsSeparator(file_name[length]);
}

}  // namespace

void SplitPath(const char *path, PathPieces &pieces) {
  pieces = PathPieces();
  if (!path) return;
  if (path[0] && path[1] == ':') {
    pieces.drive = CString(path, 2);
    path += 2;
  }
  SplitDirectory(path, pieces);
}

void SplitSourcePath(const char *file_name, const char *image_path, PathPieces &pieces) {
  pieces = PathPieces();
  if (!file_name) return;
  PathPieces image;
  SplitPath(image_path, image);
  CString image_directory = image.drive + image.directory;
  if (BeginsWithDirectory(file_name, image_directory)) {
    // In the image's directory: the name and extension of the rest.
    PathPieces rest;
    SplitPath(file_name + image_directory.GetLength(), rest);
    pieces.name = rest.name;
    pieces.extension = rest.extension;
  } else if (file_name[0] == '\\' && file_name[1] == '\\') {
    // A network path: the two backslashes and the server form the drive.
    const char *end = std::strchr(file_name + 2, '\\');
    int length = end ? static_cast<int>(end - file_name) : static_cast<int>(std::strlen(file_name));
    pieces.drive = Bounded(file_name, length);
    SplitDirectory(file_name + length, pieces);
  } else {
    SplitPath(file_name, pieces);
  }
}
