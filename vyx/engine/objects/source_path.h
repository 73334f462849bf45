// Splitting the path of a source file for display: a file that lies in the
// directory of its image is named by its file name and extension alone, a
// path that begins with two backslashes keeps the server as its drive,
// any other path is split into drive, directory, name and extension.
#ifndef VYX_ENGINE_OBJECTS_SOURCE_PATH_H
#define VYX_ENGINE_OBJECTS_SOURCE_PATH_H

#include "framework.h"

// The four pieces of a path, each at most kMaxPiece characters.
struct PathPieces {
  static constexpr int kMaxPiece = 255;
  CString drive, directory, name, extension;
  // The path joined again from its four pieces.
  CString Join() const { return drive + directory + name + extension; }
};

// The usual split: a drive letter with its colon, the directory up to and
// with the last separator ('\\' or '/'), the name, and the extension from the
// last dot of the name on.
void SplitPath(const char *path, PathPieces &pieces);

// The split of a source file's name against the path of its image (see the
// top of this file).  The image's directory matches without regard to case
// and only at a directory boundary.
void SplitSourcePath(const char *file_name, const char *image_path, PathPieces &pieces);

#endif
