// Reading an image file: positioned reads with their failure codes, and
// opening a file and offering its first bytes to each image reader in turn.
#include "image_readers.h"

#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"

// The position in this table is what info->reader holds: image_open stores it, and image_load
// picks read_debug by it. Reordering the entries also changes which reader is offered a file
// first.
const DbgImageReader kDbgImageReaders[2] = {
    {image_qif_identify, image_qif_read_header, image_qif_read_debug},
    {image_elf_identify, image_elf_read_header, image_elf_read_debug},
};

int image_read(FILE *file, uint32_t length, void *buffer) {
  // A zero length succeeds without using the file or the buffer.
  if (length == 0) return 0;
  size_t got = fread(buffer, 1, length, file);
  if (got == length) return 0;
  // A short count does not say why fread stopped; feof separates the end of the file from a read
  // error.
  return feof(file) ? ErrMess_FileTooShort : ErrMess_FileReadFail;
}

int image_read_at(FILE *file, uint32_t offset, uint32_t length, void *buffer) {
  // The offset passes through long, which may have 32 bits, so larger values are refused before
  // the cast. Seeking past the end can succeed; image_read then reports the short file.
  if (offset > uint32_t(0x7FFFFFFF) || fseek(file, long(offset), SEEK_SET) != 0) return ErrMess_FileTooShort;
  return image_read(file, length, buffer);
}

int64_t image_file_length(FILE *file) {
  long here = ftell(file);
  if (here < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
  long length = ftell(file);
  // Put back so that a caller in the middle of sequential reads does not notice the measurement.
  fseek(file, here, SEEK_SET);
  return length;
}

int image_read_block(FILE *file, uint32_t offset, uint32_t length, uint8_t **buffer) {
  *buffer = nullptr;
  int64_t file_length = image_file_length(file);
  // The sum is made in 64 bits: offset 0xFFFFFFF0 with length 0x20 gives 0x100000010, where 32
  // bits would wrap to 0x10 and pass. Checking before malloc also keeps a corrupt length from
  // causing a huge allocation.
  if (file_length < 0 || int64_t(offset) + int64_t(length) > file_length) return ErrMess_FileTooShort;
  *buffer = static_cast<uint8_t *>(malloc(length ? length : 1));
  // One byte is requested for a zero length because malloc(0) may return null, which would look
  // like lack of store here.
  if (!*buffer) return ErrMess_OutOfStore;
  int result = image_read_at(file, offset, length, *buffer);
  if (result != 0) {
    free(*buffer);
    *buffer = nullptr;
  }
  return result;
}

int image_read_bytes(FILE *file, uint32_t offset, uint32_t length, DbgImageBytes *out) {
  *out = DbgImageBytes{nullptr, nullptr, HostFileView{nullptr, nullptr, 0}};
  int64_t file_length = image_file_length(file);
  if (file_length < 0 || int64_t(offset) + int64_t(length) > file_length) return ErrMess_FileTooShort;
  // A refused view is no error; the heap copy takes over. Empty ranges go straight to the copy,
  // which yields a non-null pointer.
  if (length != 0 && host_file_view_open(file, offset, length, &out->view)) {
    out->bytes = out->view.bytes;
    return 0;
  }
  int result = image_read_block(file, offset, length, &out->copy);
  out->bytes = out->copy;
  return result;
}

void image_bytes_free(DbgImageBytes *bytes) {
  host_file_view_close(&bytes->view);
  free(bytes->copy);
  *bytes = DbgImageBytes{nullptr, nullptr, HostFileView{nullptr, nullptr, 0}};
}

void image_info_free(Dbg_ImageInfo *info) {
  while (info->load_areas) {
    // The link is read before its node is freed.
    DbgLoadArea *next = info->load_areas->next;
    free(info->load_areas);
    info->load_areas = next;
  }
  info->load_area_count = 0;
  while (info->exec_sections) {
    DbgExecSection *next = info->exec_sections->next;
    free(info->exec_sections);
    info->exec_sections = next;
  }
  free(info->header_copy);
  info->header_copy = nullptr;
}

int image_open(DbgProcessorState *state, const char *path, Dbg_ImageInfo *info, FILE **file) {
  *file = path ? fopen(path, "rb") : nullptr;
  if (!*file) return ErrMess_FileNotFound;
  // Callers pass a zeroed info, since a failed fopen returns before this point. header_copy must
  // be null here because the loop below takes a non-null value as recognition.
  info->load_area_count = 0;
  info->load_areas = nullptr;
  info->header_copy = nullptr;
  info->exec_sections = nullptr;

  uint8_t first[DbgImage_IdentifySize];
  if (fread(first, 1, sizeof first, *file) != sizeof first) return ErrMess_BadQIF;
  for (int i = 0; i < int(sizeof kDbgImageReaders / sizeof kDbgImageReaders[0]); ++i) {
    int result = kDbgImageReaders[i].identify(state, info, first, *file);
    // A reader that does not know the format returns 0 and leaves header_copy null, which passes
    // the file on; a nonzero result ends the search.
    if (result != 0) return result;
    if (info->header_copy) {
      info->reader = i;
      return kDbgImageReaders[i].read_header(state, info, *file);
    }
  }
  return ErrMess_BadQIF;
}

int image_agent_piece(DbgProcessorState *state, const char *path, DbgAgentImagePiece *piece) {
  Dbg_ImageInfo info = {};
  FILE *file = nullptr;
  int result = image_open(state, path, &info, &file);
  if (file) fclose(file);
  if (result == 0) {
    // A new agent is one block of bytes placed where it was linked: one
    // loadable piece, nothing of it left for the loader to clear.
    const DbgLoadArea *area = info.load_areas;
    if (info.load_area_count != 1 || !area || area->file_size != area->memory_size) {
      result = RDIError_BadAgentImage;
    } else {
      *piece = DbgAgentImagePiece{area->address, area->file_offset, area->file_size};
    }
  }
  image_info_free(&info);
  return result;
}
