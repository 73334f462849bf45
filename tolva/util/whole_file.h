// Writing a file that was made whole in memory: either every byte reaches the
// file and it closes cleanly, or what was written is removed, so that a cut
// file is never left behind to be read as a whole one.
#ifndef QOR_WHOLE_FILE_H
#define QOR_WHOLE_FILE_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// The stream calls the writer makes; the standard library's unless a test
// replaces them to make an open, a write or a close fail.
typedef struct WholeFileStreamOps {
  FILE *(*open)(const char *path, const char *mode);
  size_t (*write)(const void *data, size_t size, size_t count, FILE *stream);
  int (*close)(FILE *stream);
  int (*remove)(const char *path);
} WholeFileStreamOps;

typedef enum WholeFileResult {
  WholeFile_Written = 0,
  WholeFile_CannotOpen = 1,  // nothing was created
  WholeFile_Cut = 2          // a write or the close failed; the file is removed
} WholeFileResult;

// Writes the bytes as the whole content of the file at the path (binary).
WholeFileResult write_whole_file(const char *path, const void *data, size_t size);

// Replaces the stream calls (NULL restores the standard library's); answers
// the calls in use before.
const WholeFileStreamOps *whole_file_use_stream_ops(const WholeFileStreamOps *ops);

#ifdef __cplusplus
}
#endif

#endif
