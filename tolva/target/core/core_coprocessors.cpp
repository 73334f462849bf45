// The coprocessor-description vector of the Qor core (slots 41 to 47): the
// registers of target-described coprocessors, fetched from the target or
// given by the client, read, written and listed with their formats.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "controller_internal.h"
#include "coprocessor.h"
#include "coprocessor_format.h"
#include "core_kind.h"
#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"

namespace {

// MaxRegisters also bounds the shifts 1u << reg in read_registers and write_register, so it cannot
// grow without a wider mask type.
enum {
  CoprocessorCount = 16,
  MaxRegisters = 32,      // a register mask has 32 bits
  MaxEntries = 32,        // the entries of one description
  MaxRegisterSize = 256,  // bytes
  ShortNamesUpTo = 31,    // registers named "c0" to "c30" without padding
  LaterRowFlag = 0x10
};

// Entry access and row flags hold these bits at the bottom; QorCoprocessor::access holds them
// moved up by 30.
enum : uint32_t { Readable = 1, Writable = 2 };

}  // namespace

// One described coprocessor: per register its size and access bits, and the
// descriptor table.
struct QorCoprocessor {
  // Highest described register plus one, so undescribed gaps are counted too.
  int register_count;
  uint32_t sizes[MaxRegisters];
  uint32_t access[MaxRegisters];  // bit 30 readable, bit 31 writable
  char names[MaxRegisters][8];
  // Rows point into names and sizes of this same record, so the record must stay where it was
  // allocated; a plain copy would still point into the original.
  RegisterDescriptor rows[MaxRegisters];
  Dbg_RegFormatItem *formats[MaxRegisters];  // lists installed by set_coprocessor_format
};

// Indexed by coprocessor number, with null where nothing is described. The set owns its
// descriptions and is released by free_set when the state is finalised.
struct QorCoprocessorSet {
  QorCoprocessor *described[CoprocessorCount];
};

namespace {

// The RDI form of a description: a count word, then the entries.
struct RdiDescription {
  uint32_t count;
  CoprocessorRegisterDescription entries[MaxEntries];
};

// The rows only borrow the format lists through format_arg, so the lists are released together
// with the record that holds the rows.
void free_coprocessor(QorCoprocessor *coprocessor) {
  if (!coprocessor) return;
  for (Dbg_RegFormatItem *format : coprocessor->formats) regfmt_free_list(nullptr, format);
  free(coprocessor);
}

void free_set(void *arg) {
  QorCoprocessorSet *set = static_cast<QorCoprocessorSet *>(arg);
  for (QorCoprocessor *coprocessor : set->described) free_coprocessor(coprocessor);
  free(set);
}

// The shift brings bits 30 and 31 down to bits 0 and 1, where Readable and Writable are tested.
bool readable(const QorCoprocessor *coprocessor, int reg) { return (coprocessor->access[reg] >> 30) & Readable; }
bool writable(const QorCoprocessor *coprocessor, int reg) { return (coprocessor->access[reg] >> 30) & Writable; }

// A description from its RDI form; entries beyond the bounds make it 4134.
int build(const void *description, QorCoprocessor **out) {
  *out = nullptr;
  // A missing description gets the same error as a malformed one.
  if (!description) return ErrMess_CoProInit;
  uint32_t count;
  memcpy(&count, description, sizeof count);
  if (count > MaxEntries) return ErrMess_CoProInit;
  const CoprocessorRegisterDescription *entries =
      reinterpret_cast<const CoprocessorRegisterDescription *>(static_cast<const uint8_t *>(description) + 4);
  // Starting at -1 makes an empty description valid, with a register_count of 0.
  int highest = -1;
  for (uint32_t i = 0; i < count; ++i) {
    const CoprocessorRegisterDescription &entry = entries[i];
    // All entries are checked before anything is allocated, so the loops below can index the
    // arrays without further tests and a refusal has nothing to release.
    if (entry.first_register > entry.last_register || entry.last_register >= MaxRegisters ||
        entry.size > MaxRegisterSize)
      return ErrMess_CoProInit;
    if (int(entry.last_register) > highest) highest = entry.last_register;
  }
  // Zeroed storage matters: registers in gaps between entries keep size 0 and no access, and the
  // format lists start as null.
  QorCoprocessor *coprocessor = static_cast<QorCoprocessor *>(calloc(1, sizeof(QorCoprocessor)));
  if (!coprocessor) return ErrMess_OutOfStore;
  coprocessor->register_count = highest + 1;
  // Where entries overlap, the later one wins. Entries 0-3 of size 4 and 3-5 of size 12 give six
  // registers, with register 3 of size 12.
  for (uint32_t i = 0; i < count; ++i)
    for (int reg = entries[i].first_register; reg <= entries[i].last_register; ++reg) {
      coprocessor->sizes[reg] = entries[i].size;
      coprocessor->access[reg] = uint32_t(entries[i].access & (Readable | Writable)) << 30;
    }
  for (int reg = 0; reg < coprocessor->register_count; ++reg) {
    char *name = coprocessor->names[reg];
    // Up to 31 registers get plain names such as "c5"; with 32, the number is padded to three
    // places, giving "c5" and two spaces, so that the names have equal width.
    snprintf(name, sizeof coprocessor->names[reg], coprocessor->register_count <= ShortNamesUpTo ? "c%d" : "c%-3d",
             reg);
    // Every row but the first carries LaterRowFlag: register 2 with both access bits gets 0x13,
    // register 0 gets 3.
    uint32_t flags = (coprocessor->access[reg] >> 30) | (reg > 0 ? LaterRowFlag : 0);
    // The format argument is the address of the size, which qor_coprocessor_format reads as a
    // uint32_t.
    coprocessor->rows[reg] = {
        name, flags, reg, coprocessor->sizes[reg], qor_coprocessor_format, &coprocessor->sizes[reg]};
  }
  *out = coprocessor;
  return 0;
}

QorCoprocessorSet *set_of(DbgProcessorState *state) { return qor_cache(state)->coprocessors; }

bool valid_number(int coprocessor) { return coprocessor >= 0 && coprocessor < CoprocessorCount; }

// Gives null for a bad number, a missing set and an undescribed coprocessor alike; the callers
// turn each into ErrMess_CoProUnknown.
QorCoprocessor *described(DbgProcessorState *state, int coprocessor) {
  QorCoprocessorSet *set = set_of(state);
  return set && valid_number(coprocessor) ? set->described[coprocessor] : nullptr;
}

// Needs a valid number and an existing set, which both callers check first. The old description
// goes with its installed formats, so a row table obtained from it through registers must not be
// used afterwards.
void install(DbgProcessorState *state, int number, QorCoprocessor *coprocessor) {
  QorCoprocessorSet *set = set_of(state);
  free_coprocessor(set->described[number]);
  set->described[number] = coprocessor;
}

// Installs a description without sending it to the target, as reload needs for one that came from
// there. If build refuses it, the previous description stays.
int describe_rdi(DbgProcessorState *state, int number, const void *description) {
  if (!valid_number(number) || !set_of(state)) return ErrMess_CoProUnknown;
  QorCoprocessor *coprocessor;
  int result = build(description, &coprocessor);
  if (result == 0) install(state, number, coprocessor);
  return result;
}

int describe(DbgProcessorState *state, int number, const void *description) {
  if (!valid_number(number) || !set_of(state)) return ErrMess_CoProUnknown;
  QorCoprocessor *coprocessor;
  int result = build(description, &coprocessor);
  if (result != 0) return result;
  uint32_t word = uint32_t(number);
  // The target is told only after the description has been built here, and the result is installed
  // only after the target accepts it. A refusal on either side therefore leaves the previous
  // description in place.
  if (dbg_rdi_info(state, RDIInfo_DescribeCoPro, &word, const_cast<void *>(description)) != 0) {
    free_coprocessor(coprocessor);
    return ErrMess_CoProInit;
  }
  install(state, number, coprocessor);
  return 0;
}

int reload(DbgProcessorState *state) {
  if (!set_of(state)) return 0;
  for (int number = 0; number < CoprocessorCount; ++number) {
    RdiDescription description = {};
    // The count goes in as 32, the number of entries the buffer has room for.
    description.count = MaxEntries;
    uint32_t word = uint32_t(number);
    int result = dbg_rdi_info(state, RDIInfo_RequestCoProDesc, &word, &description);
    // A coprocessor unknown to the target is passed over, and a description already installed
    // under that number stays. Other errors end the walk, with the earlier numbers already
    // updated.
    if (result == RDIError_UnknownCoPro) continue;
    if (result != 0) return result;
    if ((result = describe_rdi(state, number, &description)) != 0) return result;
  }
  return 0;
}

int read_registers(DbgProcessorState *state, int number, uint32_t *values) {
  const QorCoprocessor *coprocessor = described(state, number);
  if (!coprocessor) return ErrMess_CoProUnknown;
  // Only readable registers are asked for: if just registers 0 and 2 are readable, the mask is
  // 0x5.
  uint32_t mask = 0;
  for (int reg = 0; reg < coprocessor->register_count; ++reg)
    if (readable(coprocessor, reg)) mask |= 1u << reg;
  return dbg_rdi_cp_read(state, unsigned(number), mask, values);
}

int write_register(DbgProcessorState *state, int number, int reg, const uint32_t *value) {
  const QorCoprocessor *coprocessor = described(state, number);
  if (!coprocessor) return ErrMess_CoProUnknown;
  // The range test must come before writable, which indexes the access array with reg.
  if (reg < 0 || reg >= coprocessor->register_count) return ErrMess_BadReg;
  if (!writable(coprocessor, reg)) return ErrMess_CoProRegNotWritable;
  return dbg_rdi_cp_write(state, unsigned(number), 1u << reg, value);
}

// Lends the rows inside the description; they remain owned by it and last until it is replaced or
// the set is freed.
int registers(DbgProcessorState *state, int number, const RegisterDescriptor **table, int *count) {
  const QorCoprocessor *coprocessor = described(state, number);
  if (!coprocessor) return ErrMess_CoProUnknown;
  if (!table || !count) return ErrMess_Internal;
  *table = coprocessor->rows;
  *count = coprocessor->register_count;
  return 0;
}

int set_format(DbgProcessorState *state, int number, int reg, const void *format) {
  QorCoprocessor *coprocessor = described(state, number);
  if (!coprocessor) return ErrMess_CoProUnknown;
  if (reg < 0 || reg >= coprocessor->register_count) return ErrMess_BadReg;
  if (!format) return ErrMess_Internal;
  Dbg_RegFormatItem *copy;
  // Cloning before freeing keeps the old format usable when the clone fails, and leaves the
  // caller's list with the caller.
  int result = regfmt_clone_list(state, &copy, static_cast<const Dbg_RegFormatItem *>(format));
  if (result != 0) return result;
  regfmt_free_list(state, coprocessor->formats[reg]);
  coprocessor->formats[reg] = copy;
  // The procedure and its argument must change together: the procedure set by build reads the
  // argument as a size, not as a format list.
  coprocessor->rows[reg].format = regfmt_default_format;
  coprocessor->rows[reg].format_arg = copy;
  return 0;
}

}  // namespace

int qor_install_coprocessor_vector(DbgProcessorState *state) {
  QorRegisterCache *cache = qor_cache(state);
  // A repeated install keeps the existing set and its descriptions, and only fills the slots
  // again.
  if (!cache->coprocessors) {
    cache->coprocessors = static_cast<QorCoprocessorSet *>(calloc(1, sizeof(QorCoprocessorSet)));
    if (!cache->coprocessors) return ErrMess_OutOfStore;
    // Once registered, the finaliser frees the set. If registration fails, the set is freed here
    // and the pointer cleared, so a later install starts afresh.
    int result = dbg_on_finalise(state, free_set, cache->coprocessors);
    if (result != 0) {
      free(cache->coprocessors);
      cache->coprocessors = nullptr;
      return result;
    }
  }
  DbgOperationSlots &ops = state->ops;
  ops.reload_coprocessors = reload;
  ops.describe_coprocessor = describe;
  ops.describe_coprocessor_rdi = describe_rdi;
  ops.set_coprocessor_format = set_format;
  ops.read_coprocessor = read_registers;
  ops.write_coprocessor = write_register;
  ops.coprocessor_registers = registers;
  return 0;
}
