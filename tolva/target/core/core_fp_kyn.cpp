// The Kyn floating-point vector of the Qor core: the double and single
// registers of coprocessor 11 and its control registers fpsid, fpscr, fpexc
// and fpinst, as images, in memory and as register tables.
#include <string.h>

#include "core_fp_tables.h"
#include "core_fp_unit.h"
#include "dbg_errors.h"
#include "kind_services.h"
#include "sdm_register_map.h"
#include "target_word_order.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {
// The vector's entries, named as the Ostra vector's are (core_fp_ostra.cpp).
namespace kyn_fp {

// These are the client's register numbers. In the cache area, words 0 to 31 hold the singles, with
// each double laid over two of them, and words 32 to 35 hold the control registers. In the changed
// mask, bits 0 to 15 stand for the doubles and bits 16 to 19 for the control registers.
enum {
  FirstSingle = 32,
  LastSingle = 63,
  FirstDouble = 64,
  LastDouble = 79,
  Fpsid = 80,
  Fpscr = 81,
  Fpexc = 82,
  Fpinst = 83,
  ControlIndex = 16,  // coprocessor register of fpsid; fpscr, fpexc and fpinst follow
  FpscrDefault = 0x700
};

const QorFpUnit &unit = kQorKynUnit;

bool is_single(int number) { return number >= FirstSingle && number <= LastSingle; }
bool is_double(int number) { return number >= FirstDouble && number <= LastDouble; }
bool is_control(int number) { return number >= Fpsid && number <= Fpinst; }

// An image is a form word followed by the value's words. Image words beyond count are left as they
// were.
void from_words(uint32_t *image, int form, const uint32_t *words, int count) {
  image[0] = uint32_t(form);
  memcpy(image + 1, words, size_t(count) * sizeof(uint32_t));
}

// This and the next two bind the shared cache routines to the Kyn unit, giving them the signatures
// the vector needs.
int refresh(DbgProcessorState *state, int force) { return qor_fp_refresh(state, unit, force); }
int flush(DbgProcessorState *state) { return qor_fp_flush(state, unit); }
void invalidate(DbgProcessorState *state) { qor_fp_invalidate(state, unit); }

// The form word decides how many words are read: one for a single, two for a double. Another form
// gives ErrMess_Internal and a value of zero, because bits starts out cleared.
int to_double(DbgProcessorState *state, double *value, const void *image_pointer) {
  const uint32_t *image = static_cast<const uint32_t *>(image_pointer);
  Dbg_Int64 bits = {0, 0};
  int result = 0;
  if (image[0] == FpForm_Single)
    dbg_single_from_target(state, image[1], &bits);
  else if (image[0] == FpForm_Double)
    dbg_double_from_target(state, image + 1, &bits);
  else
    result = ErrMess_Internal;
  memcpy(value, &bits, sizeof bits);
  return result;
}

// The result has double form whatever the value. The fourth image word, which a double does not
// need, is cleared so that no old content remains.
int from_double(DbgProcessorState *state, void *image_pointer, double value) {
  uint32_t *image = static_cast<uint32_t *>(image_pointer);
  Dbg_Int64 bits;
  memcpy(&bits, &value, sizeof bits);
  image[0] = FpForm_Double;
  dbg_double_to_target(state, &bits, image + 1);
  image[3] = 0;
  return 0;
}

// The image as the words a single or double register holds.
int image_to_words(DbgProcessorState *state, const uint32_t *image, bool single, uint32_t *words) {
  double value;
  // Going through a double lets the image's form differ from the register's: a double image can be
  // written to a single register, and a single image to a double one.
  int result = to_double(state, &value, image);
  if (result != 0) return result;
  Dbg_Int64 bits;
  memcpy(&bits, &value, sizeof bits);
  if (single)
    words[0] = dbg_single_to_target(state, &bits);
  else
    dbg_double_to_target(state, &bits, words);
  return 0;
}

int read_all(DbgProcessorState *state, void *block) {
  if (!refresh(state, 0)) return ErrMess_NoFP;
  // Copies the whole cache area, so the block must be at least that large.
  memcpy(block, qor_cache(state)->kyn, sizeof qor_cache(state)->kyn);
  return 0;
}

int read_mapped(DbgProcessorState *state, int number, uint32_t *image) {
  uint32_t words[2] = {0, 0};
  if (is_single(number)) {
    dbg_sdm_read_register(state, number, words);
    from_words(image, FpForm_Single, words, 1);
  } else if (is_double(number)) {
    dbg_sdm_read_register(state, number, words);
    from_words(image, FpForm_Double, words, 2);
  } else if (is_control(number)) {
    // Control registers are returned as a bare word, without a form word in front.
    dbg_sdm_read_register(state, number, image);
  }
  return 0;
}

int read_register(DbgProcessorState *state, int number, void *image_pointer) {
  uint32_t *image = static_cast<uint32_t *>(image_pointer);
  if (!image) return ErrMess_Internal;
  // With a system description, registers are reached through the register map, so neither the
  // cache nor its changed marks are involved.
  if (state->capabilities.features & DbgFeature_SystemDescription) return read_mapped(state, number, image);
  if (!refresh(state, 0)) return ErrMess_NoFP;
  // Singles and doubles share these words: number 65 is words 2 and 3, which are also singles 34
  // and 35.
  const uint32_t *area = qor_cache(state)->kyn;
  if (is_single(number))
    from_words(image, FpForm_Single, area + (number - FirstSingle), 1);
  else if (is_double(number))
    from_words(image, FpForm_Double, area + 2 * (number - FirstDouble), 2);
  else if (is_control(number))
    image[0] = area[2 * 16 + (number - Fpsid)];
  return 0;
}

int write_mapped(DbgProcessorState *state, int number, const uint32_t *image) {
  uint32_t words[2];
  if (is_single(number) || is_double(number)) {
    // The value is converted before the target is touched, so an image of unknown form writes
    // nothing.
    int result = image_to_words(state, image, is_single(number), words);
    return result != 0 ? result : dbg_sdm_write_register(state, number, words);
  }
  // Must precede the is_control test, which accepts fpsid as well.
  if (number == Fpsid) return ErrMess_CoProRegNotWritable;
  if (is_control(number)) return dbg_sdm_write_register(state, number, image);
  return ErrMess_BadReg;
}

int write_register(DbgProcessorState *state, int number, const void *image_pointer) {
  const uint32_t *image = static_cast<const uint32_t *>(image_pointer);
  if (!image) return ErrMess_Internal;
  if (state->capabilities.features & DbgFeature_SystemDescription) return write_mapped(state, number, image);
  // The cache must be filled before the change: a mark covers a whole double, so after a write to
  // one single the other half must hold its proper value too.
  if (!refresh(state, 0)) return ErrMess_NoFP;
  uint32_t *area = qor_cache(state)->kyn;
  int result = 0;
  if (is_single(number)) {
    result = image_to_words(state, image, true, area + (number - FirstSingle));
    // Two singles share the bit of their double: number 35 gives (35 - 32) / 2 = 1, the same bit
    // as double 65. A failed conversion marks nothing.
    if (result == 0) qor_fp_mark_changed(state, unit, 1u << ((number - FirstSingle) / 2));
  } else if (is_double(number)) {
    result = image_to_words(state, image, false, area + 2 * (number - FirstDouble));
    if (result == 0) qor_fp_mark_changed(state, unit, 1u << (number - FirstDouble));
  } else if (number == Fpsid) {
    // fpsid is refused here, before is_control would let it through.
    result = ErrMess_CoProRegNotWritable;
  } else if (is_control(number)) {
    // For fpscr, number 81, this is word 33 of the area and bit 17 of the changed mask.
    area[2 * 16 + (number - Fpsid)] = image[0];
    qor_fp_mark_changed(state, unit, 1u << (ControlIndex + (number - Fpsid)));
  } else {
    result = ErrMess_BadReg;
  }
  return result;
}

int registers(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *view) {
  if (!(state->installed_vectors & DbgVector_FloatingPoint)) return ErrMess_NoFP;
  if (!table || !count) return ErrMess_Internal;
  return qor_kyn_registers_for_view(view, table, count);
}

// A single result is read from the first single register and other classes from the first double;
// both start at word 0 of the area.
int result_register(DbgProcessorState *state, int value_class, void *image) {
  return read_register(state, value_class == FpClass_Single ? FirstSingle : FirstDouble, image);
}

void zero(DbgProcessorState *, void *image_pointer) {
  uint32_t *image = static_cast<uint32_t *>(image_pointer);
  image[0] = FpForm_Double;
  image[1] = image[2] = image[3] = 0;
}

int store(DbgProcessorState *state, int value_class, uint32_t address, const void *image) {
  bool single = value_class == FpClass_Single;
  uint32_t words[2];
  // Conversion comes first, so target memory stays untouched when the image has an unknown form.
  int result = image_to_words(state, static_cast<const uint32_t *>(image), single, words);
  return result != 0 ? result : Dbg_WriteWords(state, address, words, single ? 1 : 2);
}

int load(DbgProcessorState *state, int value_class, uint32_t address, void *image_pointer) {
  uint32_t *image = static_cast<uint32_t *>(image_pointer);
  bool single = value_class == FpClass_Single;
  uint32_t words[2] = {0, 0};
  int result = Dbg_ReadWords(state, words, address, single ? 1 : 2);
  // The image is filled only after a successful read; on failure it keeps its old content.
  if (result == 0) from_words(image, single ? FpForm_Single : FpForm_Double, words, single ? 1 : 2);
  return result;
}

// {1, d0-d7, fpscr, fpexc}, or a first word of 0 when the registers cannot
// be read.
int save_context(DbgProcessorState *state, void *record_pointer) {
  uint32_t *record = static_cast<uint32_t *>(record_pointer);
  // Registers that cannot be read are not an error here: the record is marked empty, 0 is
  // returned, and restore_context later does nothing with it.
  if (refresh(state, 0) != 1) {
    record[0] = 0;
    return 0;
  }
  const uint32_t *area = qor_cache(state)->kyn;
  record[0] = 1;
  // Sixteen words are eight doubles. Words 33 and 34 are fpscr and fpexc; fpsid and fpinst are not
  // part of the record.
  memcpy(record + 1, area, 16 * sizeof(uint32_t));
  record[17] = area[33];
  record[18] = area[34];
  return 0;
}

int restore_context(DbgProcessorState *state, const void *record_pointer) {
  const uint32_t *record = static_cast<const uint32_t *>(record_pointer);
  if (record[0] == 0) return 0;
  uint32_t *area = qor_cache(state)->kyn;
  memcpy(area, record + 1, 16 * sizeof(uint32_t));
  area[33] = record[17];
  area[34] = record[18];
  // Marks exactly what was put back: bits 0 to 7 for d0-d7, 17 for fpscr and 18 for fpexc,
  // together 0x600FF.
  qor_fp_mark_changed(state, unit, 0xFFu | (1u << (ControlIndex + 1)) | (1u << (ControlIndex + 2)));
  return 0;
}

// Sets the cached fpscr only; it neither refreshes the area nor marks the register changed.
void default_control(DbgProcessorState *state) { qor_cache(state)->kyn[33] = FpscrDefault; }

// Folds singles and doubles into one range from 16 to 47, where a double has the number of its
// first single: 65 and 34 both become 18. The control registers 80 to 83 become 48 to 51.
int map_number(DbgProcessorState *, int number) {
  if (is_double(number)) return 2 * number - 112;
  if (is_single(number)) return number - 16;
  if (is_control(number)) return number - 32;
  return number;
}

// Undoes the folding of map_number by the size of the type: 18 becomes double 65 for eight bytes
// and single 34 for four. An odd number cannot hold eight bytes, so 19 comes back unchanged with
// *ok cleared. *ok is never set to 1 here, so the caller must do that beforehand.
int number_for_type(DbgProcessorState *, const void *type, int number, int *ok) {
  if (number < 16) return number;
  uint32_t size = 0;
  const auto type_size = dbg_kind_services()->type_size;
  // Without a known size the number cannot be resolved, so it is returned as it came and *ok is
  // left alone.
  if (!type_size || type_size(type, &size) != 0) return number;
  if (size == 8) {
    if (number < 48 && number % 2 == 0) return (number - 16) / 2 + FirstDouble;
    if (ok) *ok = 0;
  } else if (size == 4) {
    if (number < 48) return number + 16;
    if (ok) *ok = 0;
  }
  return number;
}

}  // namespace kyn_fp
}  // namespace

int qor_install_kyn_vector(DbgProcessorState *state) {
  using namespace kyn_fp;
  // The entries are matched to the fields of QorFpVector by position, so their order must follow
  // that type.
  static const QorFpVector vector = {
      refresh,         flush,     invalidate,   read_all,   read_register,  write_register,  registers,
      result_register, zero,      store,        load,       save_context,   restore_context, default_control,
      from_double,     to_double, qor_fp_equal, map_number, number_for_type};
  qor_fp_install_vector(state, vector);
  return 0;
}
