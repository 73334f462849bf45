// Reads and writes of target memory in the target's byte order, with the
// breakpoints in the accessed range lifted, transfers split into the blocks
// the agent accepts and every successful write announced.
#include "memory_access.h"

#include <string.h>

#include "byte_order.h"
#include "dbg_errors.h"
#include "memory_cache.h"
#include "point_instances.h"
#include "tolva/records.h"
#include "tolva/target.h"

namespace {

// Keeps the breakpoints of an access out of the target's way: suspends them
// all when one lies in the range, and reinstates them afterwards.
class SuspendedPoints {
 public:
  SuspendedPoints(DbgProcessorState *state, uint32_t address, uint32_t count) : state_(state) {
    // The start is rounded down to its word, so a point there counts even if the access begins at
    // a later byte. The end is computed in 64 bits, because 0xFFFFFFFC + 8 would wrap to 4 in 32.
    if (dbg_range_has_points(state, address & ~3u, uint64_t(address) + count)) {
      result_ = Dbg_SuspendAllBreakPoints(state);
      // Set only on success. After a failure the caller returns result() before touching memory,
      // and the destructor has nothing to reinstate.
      suspended_ = result_ == 0;
    }
  }
  int result() const { return result_; }
  // Reinstates; the access's own failure wins over one of reinstating.
  int finish(int access_result) {
    if (!suspended_) return access_result;
    // Cleared before reinstating, so the destructor's finish after an explicit one does nothing.
    suspended_ = false;
    int reinstated = Dbg_ReinstateAllBreakPoints(state_);
    return access_result != 0 ? access_result : reinstated;
  }
  // Covers the paths that leave without calling finish; a reinstating error is dropped there.
  ~SuspendedPoints() { finish(0); }

 private:
  DbgProcessorState *state_;
  int result_ = 0;
  bool suspended_ = false;
};

// Lifts one point instance for an access and restores it afterwards.
class LiftedPoint {
 public:
  // A null instance is allowed and means that no point is in the way: result() is 0 and finish
  // passes the access result through.
  LiftedPoint(DbgProcessorState *state, DbgPointInstance *instance) : state_(state), instance_(instance) {
    if (instance_) {
      result_ = dbg_lift_point(state_, instance_);
      if (result_ != 0) {
        // A lift that failed leaves the instance as it was.
        --instance_->lift_count;
        // Forgetting the instance keeps finish and the destructor from restoring a point that was
        // not lifted.
        instance_ = nullptr;
      }
    }
  }
  int result() const { return result_; }
  int finish(int access_result) {
    if (!instance_) return access_result;
    int restored = dbg_restore_point(state_, instance_);
    // Makes the destructor's later call a no-op, so the point is restored once.
    instance_ = nullptr;
    return access_result != 0 ? access_result : restored;
  }
  ~LiftedPoint() { finish(0); }

 private:
  DbgProcessorState *state_;
  DbgPointInstance *instance_;
  int result_ = 0;
};

// The point instance under a halfword: at the address with bit 0 clear or,
// when bit 1 is set, at the word holding it.
DbgPointInstance *point_under_half(DbgProcessorState *state, uint32_t address) {
  // For 0x8002 or 0x8003 this looks at 0x8002 first and then at 0x8000, whose point may cover the
  // whole word. For 0x8001 only 0x8000 is tried.
  DbgPointInstance *instance = dbg_find_point_at(state, address & ~1u);
  if (!instance && (address & 2u)) instance = dbg_find_point_at(state, address & ~3u);
  return instance;
}

void announce_write(DbgProcessorState *state, uint32_t address, uint32_t count) {
  Dbg_WrittenObject object = {{DbgWritten_TargetMemory, 0, address, count}};
  Dbg_ObjectWritten(state, &object);
}

void words_to_other_order(uint32_t *words, uint32_t count) {
  // Swaps whatever the flag says, unlike Dbg_HostWords. Dbg_WriteWords has to undo a swap after
  // the flag may already have changed.
  for (uint32_t i = 0; i < count; ++i) words[i] = dbg_swap_word(words[i]);
}

// The unit of a unit-by-unit read for an access kind.
uint32_t unit_for(unsigned access) {
  switch (access) {
    case RDIAccess_Byte:
    case RDIAccess_ByteUnits: return 1;
    case RDIAccess_Halfword:
    case RDIAccess_HalfwordUnits: return 2;
    case RDIAccess_DoublewordUnits: return 8;
    default: return 4;
  }
}

bool usable(const DbgProcessorState *state) { return state && state->controller; }

}  // namespace

// Picks the widest access the alignment permits: word at 0x8000, halfword at 0x8002, byte at
// 0x8001 and 0x8003.
unsigned dbg_access_for(uint32_t address) {
  if ((address & 3u) == 0) return RDIAccess_Word;
  return (address & 1u) ? RDIAccess_Byte : RDIAccess_Halfword;
}

// Reads through the cache and repeats once if the target reported a new byte order and confirmed
// it. The count is reset before the repeat, since the first attempt may have altered it. The bytes
// stay in target order; converting them is left to the callers.
int dbg_read_memory(DbgProcessorState *state, uint32_t address, void *buffer, uint32_t *count, unsigned access) {
  uint32_t requested = *count;
  int result = memcache_read(state, address, buffer, count, access);
  if (dbg_byte_order_changed(state, result)) {
    *count = requested;
    result = memcache_read(state, address, buffer, count, access);
  }
  return result;
}

extern "C" int Dbg_ReadBytes(DbgProcessorState *state, void *buffer, uint32_t address, uint32_t count,
                             unsigned access) {
  if (!usable(state)) return ErrMess_DeviceNotFound;
  // An aligned word can be covered by lifting the one point at its address, which avoids
  // suspending all breakpoints for the commonest small read.
  if (count == 4 && (address & 3u) == 0) {
    LiftedPoint lifted(state, dbg_find_point_at(state, address));
    if (lifted.result() != 0) return lifted.result();
    uint32_t moved = count;
    return lifted.finish(dbg_read_memory(state, address, buffer, &moved, access));
  }
  SuspendedPoints points(state, address, count);
  if (points.result() != 0) return points.result();
  uint32_t moved = count;
  return points.finish(dbg_read_memory(state, address, buffer, &moved, access));
}

// Reads as far as it can and reports the bytes obtained in *count. An error comes back only when
// nothing at all was read, so the caller has to compare the count with what it asked for.
extern "C" int Dbg_ReadBytesCheck(DbgProcessorState *state, void *buffer, uint32_t address, uint32_t *count,
                                  unsigned access) {
  if (!usable(state) || !count) return ErrMess_DeviceNotFound;
  uint32_t wanted = *count;
  *count = 0;
  SuspendedPoints points(state, address, wanted);
  if (points.result() != 0) return points.result();
  uint8_t *out = static_cast<uint8_t *>(buffer);
  uint32_t chunk = state->task ? state->task->download_block_size : 0;
  // With no task or no block size the whole range goes as one chunk.
  if (chunk == 0) chunk = wanted;
  uint32_t unit = unit_for(access);
  uint32_t total = 0;
  int failure = 0;
  while (total < wanted) {
    uint32_t length = wanted - total < chunk ? wanted - total : chunk;
    uint32_t got = length;
    int result = dbg_read_memory(state, address + total, out + total, &got, access);
    if (result == 0) {
      // Keeps total from passing wanted if more is reported than was requested.
      if (got > length) got = length;
      total += got;
      // A short read that still succeeded ends the transfer, with the bytes so far as the result.
      if (got < length) break;
      continue;
    }
    // Read the failed chunk again unit by unit until a unit fails.
    uint32_t done = 0;
    // Finds how much of the chunk is readable. The last piece may be smaller than a unit: 10 bytes
    // in units of 4 are read as 4, 4 and 2.
    while (done < length) {
      uint32_t piece = length - done < unit ? length - done : unit;
      uint32_t piece_got = piece;
      if (dbg_read_memory(state, address + total + done, out + total + done, &piece_got, access) != 0 ||
          piece_got != piece)
        break;
      done += piece;
    }
    // The chunk's error is kept only if not even its first unit could be read.
    if (done == 0) failure = result;
    total += done;
    break;
  }
  *count = total;
  // With 0x100-byte blocks and a second block that fails after 0x10 bytes, *count is 0x110 and the
  // access itself succeeds.
  return points.finish(total == 0 ? failure : 0);
}

extern "C" int Dbg_WriteBytes(DbgProcessorState *state, uint32_t address, const void *buffer, uint32_t count,
                              unsigned access) {
  if (!usable(state)) return ErrMess_DeviceNotFound;
  SuspendedPoints points(state, address, count);
  if (points.result() != 0) return points.result();
  uint32_t moved = count;
  int result = dbg_write_memory(state, buffer, address, &moved, access);
  dbg_byte_order_changed(state, result);
  if (result == 0) announce_write(state, address, count);
  return points.finish(result);
}

// Differs from the checked read in its result: the error of a failed chunk is returned even when
// earlier chunks were written, with *count telling how many bytes those held.
extern "C" int Dbg_WriteBytesCheck(DbgProcessorState *state, uint32_t address, const void *buffer, uint32_t *count,
                                   unsigned access) {
  if (!usable(state) || !count) return ErrMess_DeviceNotFound;
  uint32_t wanted = *count;
  *count = 0;
  SuspendedPoints points(state, address, wanted);
  if (points.result() != 0) return points.result();
  const uint8_t *in = static_cast<const uint8_t *>(buffer);
  uint32_t chunk = state->task ? state->task->download_block_size : 0;
  if (chunk == 0) chunk = wanted;
  uint32_t total = 0;
  int result = 0;
  while (total < wanted) {
    uint32_t length = wanted - total < chunk ? wanted - total : chunk;
    uint32_t put = length;
    result = dbg_write_memory(state, in + total, address + total, &put, access);
    // Limits the reported amount to the chunk, so the total stays within wanted.
    if (put > length) put = length;
    if (result != 0) {
      dbg_byte_order_changed(state, result);
      break;
    }
    total += put;
    if (put < length) break;
  }
  *count = total;
  // Runs after a failure too, because the chunks written before it did change target memory; only
  // that part is announced.
  if (total > 0) announce_write(state, address, total);
  return points.finish(result);
}

extern "C" int Dbg_ReadHalf(DbgProcessorState *state, uint32_t address, uint16_t *half) {
  if (!usable(state) || !half) return ErrMess_DeviceNotFound;
  LiftedPoint lifted(state, point_under_half(state, address));
  if (lifted.result() != 0) return lifted.result();
  uint8_t bytes[2] = {};
  uint32_t moved = 2;
  // An odd address is read bytewise, since halfword access needs bit 0 clear.
  int result = dbg_read_memory(state, address, bytes, &moved, (address & 1u) ? RDIAccess_Byte : RDIAccess_Halfword);
  if (result == 0) {
    // The bytes are copied to a halfword first and converted after the read, so a byte order that
    // changed during it is already taken into account. On failure *half keeps its old value.
    uint16_t raw;
    memcpy(&raw, bytes, sizeof raw);
    *half = uint16_t(Dbg_HostHalf(state, raw));
  }
  return lifted.finish(result);
}

extern "C" int Dbg_WriteHalf(DbgProcessorState *state, uint32_t address, uint16_t half) {
  if (!usable(state)) return ErrMess_DeviceNotFound;
  LiftedPoint lifted(state, point_under_half(state, address));
  if (lifted.result() != 0) return lifted.result();
  unsigned access = (address & 1u) ? RDIAccess_Byte : RDIAccess_Halfword;
  // Converting between host and target order is the same swap both ways, so the Host function
  // serves for writing too.
  uint16_t target = uint16_t(Dbg_HostHalf(state, half));
  uint32_t moved = 2;
  int result = dbg_write_memory(state, &target, address, &moved, access);
  if (dbg_byte_order_changed(state, result)) {
    // The flag may have changed since the first attempt, so the halfword is converted again from
    // the host value and not from the one already swapped.
    target = uint16_t(Dbg_HostHalf(state, half));
    moved = 2;
    result = dbg_write_memory(state, &target, address, &moved, access);
  }
  if (result == 0) announce_write(state, address, 2);
  return lifted.finish(result);
}

extern "C" int Dbg_ReadWords(DbgProcessorState *state, uint32_t *words, uint32_t address, uint32_t count) {
  if (!usable(state) || (!words && count)) return ErrMess_DeviceNotFound;
  // Stops count * 4 from wrapping: 0x40000000 words would come out as 0 bytes.
  if (count > UINT32_MAX / 4) return ErrMess_TargetReadFail;
  int result = Dbg_ReadBytes(state, words, address, count * 4, dbg_access_for(address));
  // Converts in place after the read, under the flag as it stands then.
  if (result == 0) Dbg_HostWords(state, words, int(count));
  return result;
}

// Swaps the caller's array in place for the transfer, so it must be writable and is not in host
// order meanwhile. Once the transfer has begun, success and failure alike restore it before
// returning.
extern "C" int Dbg_WriteWords(DbgProcessorState *state, uint32_t address, uint32_t *words, uint32_t count) {
  if (!usable(state) || (!words && count)) return ErrMess_DeviceNotFound;
  if (count > UINT32_MAX / 4) return ErrMess_TargetWriteFail;
  SuspendedPoints points(state, address, count * 4);
  if (points.result() != 0) return points.result();
  unsigned access = dbg_access_for(address);
  // The words go out in target order and come back to host order afterwards.
  bool swapped = state->controller->byte_order_differs;
  if (swapped) words_to_other_order(words, count);
  uint32_t moved = count * 4;
  int result = dbg_write_memory(state, words, address, &moved, access);
  if (dbg_byte_order_changed(state, result)) {
    // Back to host order under the old setting first, then into target order under the new one;
    // the second attempt needs both steps.
    if (swapped) words_to_other_order(words, count);
    swapped = state->controller->byte_order_differs;
    if (swapped) words_to_other_order(words, count);
    moved = count * 4;
    result = dbg_write_memory(state, words, address, &moved, access);
  }
  if (swapped) words_to_other_order(words, count);
  if (result == 0) announce_write(state, address, count * 4);
  return points.finish(result);
}

int dbg_read_byte(DbgProcessorState *state, uint8_t *value, uint32_t address) {
  return Dbg_ReadBytes(state, value, address, 1, RDIAccess_Byte);
}

int dbg_write_byte(DbgProcessorState *state, uint32_t address, uint8_t value) {
  return Dbg_WriteBytes(state, address, &value, 1, RDIAccess_Byte);
}

int dbg_read_word(DbgProcessorState *state, uint32_t *value, uint32_t address) {
  return Dbg_ReadWords(state, value, address, 1);
}

int dbg_write_word(DbgProcessorState *state, uint32_t address, uint32_t value) {
  // value is this function's own copy, so the swap in place does not reach the caller.
  return Dbg_WriteWords(state, address, &value, 1);
}

// Unlike dbg_read_word, this lifts and suspends no breakpoints, so it adds no point handling of
// its own to the read. *value is set only on success.
int dbg_read_word_direct(DbgProcessorState *state, uint32_t *value, uint32_t address) {
  uint32_t raw = 0, moved = 4;
  int result = dbg_read_memory(state, address, &raw, &moved, dbg_access_for(address));
  if (result == 0) *value = Dbg_HostWord(state, raw);
  return result;
}

int dbg_read_half_direct(DbgProcessorState *state, uint16_t *value, uint32_t address) {
  uint16_t raw = 0;
  uint32_t moved = 2;
  // Any failure is reported as ErrMess_TargetReadFail, whereas the word version passes the
  // original code on.
  if (dbg_read_memory(state, address, &raw, &moved, (address & 1u) ? RDIAccess_Byte : RDIAccess_Halfword) != 0)
    return ErrMess_TargetReadFail;
  *value = uint16_t(Dbg_HostHalf(state, raw));
  return 0;
}

int dbg_read_halves(DbgProcessorState *state, uint16_t *halves, uint32_t address, uint32_t count) {
  // Keeps count * 2 within 32 bits. Two halfwords at a word-aligned address make 4 bytes and so
  // take the single-point path of Dbg_ReadBytes.
  if (count > UINT32_MAX / 2) return ErrMess_TargetReadFail;
  int result =
      Dbg_ReadBytes(state, halves, address, count * 2, (address & 1u) ? RDIAccess_Byte : RDIAccess_Halfword);
  if (result == 0)
    for (uint32_t i = 0; i < count; ++i) halves[i] = uint16_t(Dbg_HostHalf(state, halves[i]));
  return result;
}
