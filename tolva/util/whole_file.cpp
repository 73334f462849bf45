// Writing a file that was made whole in memory (see whole_file.h).
#include "whole_file.h"

namespace {

const WholeFileStreamOps kStandardOps = {fopen, fwrite, fclose, remove};
const WholeFileStreamOps *stream_ops = &kStandardOps;

}  // namespace

WholeFileResult write_whole_file(const char *path, const void *data, size_t size) {
  const WholeFileStreamOps &ops = *stream_ops;
  FILE *out = ops.open(path, "wb");
  if (!out) return WholeFile_CannotOpen;
  bool written = size == 0 || ops.write(data, 1, size, out) == size;
  // The close is checked too: it flushes what the stream still buffers.
  written = ops.close(out) == 0 && written;
  if (written) return WholeFile_Written;
  ops.remove(path);
  return WholeFile_Cut;
}

const WholeFileStreamOps *whole_file_use_stream_ops(const WholeFileStreamOps *ops) {
  const WholeFileStreamOps *before = stream_ops;
  stream_ops = ops ? ops : &kStandardOps;
  return before;
}
