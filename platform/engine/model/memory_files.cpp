// Memory blocks and memory files.
#include "memory_files.h"

#include <fstream>
#include <vector>

namespace engine {
namespace {

// Memory moves through the target in chunks of this size.
constexpr uint32_t kChunk = 4096;
// The largest file loaded or block dumped: the target's whole address space.
constexpr uint64_t kMaxTransfer = uint64_t(1) << 32;

}  // namespace

// Splits the block into parts of at most kChunk bytes: a size of 10000 goes as 4096, 4096 and
// 1808. A size of 0 returns 0 without a transfer, though the export must still be there. The first
// failing part ends the read with the toolbox's code, and the parts before it are already in
// bytes.
int read_memory(const Session &session, DbgProcessorState *state, uint32_t address, uint32_t size, uint8_t *bytes) {
  if (int missing = need(session, {Export::Dbg_ReadBytes})) return missing;
  for (uint32_t done = 0; done < size;) {
    uint32_t part = size - done < kChunk ? size - done : kChunk;
    int result = session.toolbox().get<Export::Dbg_ReadBytes>()(state, bytes + done, address + done, part, 0);
    if (result != 0) return result;
    done += part;
  }
  return 0;
}

// Same chunking as read_memory, but the toolbox call takes the address before the buffer. Nothing
// is rolled back: when a later part fails, the earlier ones stay written in the target.
int write_memory(const Session &session, DbgProcessorState *state, uint32_t address, uint32_t size,
                 const uint8_t *bytes) {
  if (int missing = need(session, {Export::Dbg_WriteBytes})) return missing;
  for (uint32_t done = 0; done < size;) {
    uint32_t part = size - done < kChunk ? size - done : kChunk;
    int result = session.toolbox().get<Export::Dbg_WriteBytes>()(state, address + done, bytes + done, part, 0);
    if (result != 0) return result;
    done += part;
  }
  return 0;
}

int fill_memory(const Session &session, DbgProcessorState *state, uint32_t address, uint32_t size, uint32_t value,
                uint32_t width) {
  // The width is checked before it is used as a divisor and as the size of the pattern below.
  if (width != 1 && width != 2 && width != 4) return ErrMess_BadCount;
  // Little-endian is assumed unless the toolbox can be asked and answers 1.
  bool big = false;
  int order = 0;
  if (session.toolbox().has(Export::Dbgcpp_GetEndianness) &&
      session.toolbox().get<Export::Dbgcpp_GetEndianness>()(state, &order) == 0)
    big = order == 1;
  std::vector<uint8_t> pattern(width);
  for (uint32_t i = 0; i < width; ++i) {
    // The shift picks the byte that belongs at offset i: 0x1234 with width 2 gives 34 12 on a
    // little-endian target and 12 34 on a big-endian one.
    uint32_t shift = 8 * (big ? width - 1 - i : i);
    pattern[i] = uint8_t(value >> shift);
  }
  // One prepared chunk serves every write. kChunk is a multiple of 1, 2 and 4, so each chunk
  // starts at the start of the pattern. A size that is no multiple of the width ends in a cut
  // value: 6 bytes of width 4 hold one whole value and its first two bytes.
  std::vector<uint8_t> chunk(size < kChunk ? size : kChunk);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = pattern[i % width];
  for (uint32_t done = 0; done < size;) {
    uint32_t part = size - done < kChunk ? size - done : kChunk;
    int result = write_memory(session, state, address + done, part, chunk.data());
    if (result != 0) return result;
    done += part;
  }
  return 0;
}

int load_memory_file(const Session &session, DbgProcessorState *state, const std::string &path, uint32_t address,
                     uint32_t length, uint32_t &loaded) {
  // Counts the bytes written so far, so it is meaningful after a failure too.
  loaded = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return ErrMess_FileNotFound;
  std::vector<uint8_t> chunk(kChunk);
  uint64_t wanted = length ? length : kMaxTransfer;
  while (loaded < wanted) {
    uint64_t room = wanted - loaded < kChunk ? wanted - loaded : kChunk;
    file.read(reinterpret_cast<char *>(chunk.data()), std::streamsize(room));
    std::streamsize got = file.gcount();
    if (got <= 0) break;
    int result = write_memory(session, state, address + loaded, uint32_t(got), chunk.data());
    if (result != 0) return result;
    loaded += uint32_t(got);
    // Fewer bytes than asked for means the file has ended, so no further read is tried.
    if (got < std::streamsize(room)) break;
  }
  // Reaching the end of the file sets the stream's eof and fail bits but not bad, so only a real
  // read error is told here.
  if (file.bad()) return ErrMess_FileReadFail;
  // A short file is an error only when a length was asked for, and its bytes are in memory by
  // then: length 5000 on a file of 4500 bytes writes 4500, then answers ErrMess_FileTooShort.
  return length && loaded < length ? ErrMess_FileTooShort : 0;
}

int dump_memory_file(const Session &session, DbgProcessorState *state, const std::string &path, uint32_t address,
                     uint32_t length) {
  // The file is emptied before the target is read, so a failing read leaves it with only the
  // chunks written until then.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return ErrMess_FileWriteFail;
  std::vector<uint8_t> chunk(kChunk);
  for (uint32_t done = 0; done < length;) {
    uint32_t part = length - done < kChunk ? length - done : kChunk;
    int result = read_memory(session, state, address + done, part, chunk.data());
    if (result != 0) return result;
    file.write(reinterpret_cast<const char *>(chunk.data()), part);
    if (!file) return ErrMess_FileWriteFail;
    done += part;
  }
  // Closing flushes what is still buffered. A failure there shows only in the stream's state,
  // hence the check after it.
  file.close();
  return file ? 0 : ErrMess_FileWriteFail;
}

}  // namespace engine
