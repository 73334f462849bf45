// The Ostra floating-point vector of the Qor core: the eight registers of
// coprocessor 1 as four-word images, and fpsr and fpcr, as images, in memory
// and as register tables.
#include <string.h>

#include "core_fp_tables.h"
#include "core_fp_unit.h"
#include "dbg_errors.h"
#include "ostra_convert.h"
#include "sdm_register_map.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {
// The vector's entries, named as the Kyn vector's are (core_fp_kyn.cpp).
namespace ostra_fp {

// Registers 16 to 23 take four cache words each, filling words 0 to 31; fpsr and fpcr follow in
// words 32 and 33. In the changed mask they are bits 0 to 7, then 8 and 9.
enum {
  FirstRegister = 16,
  LastRegister = 23,
  Fpsr = 24,
  Fpcr = 25,
  ControlIndex = 8,  // coprocessor register of fpsr; fpcr follows
  ControlWord = 32,  // fpsr's word in the cache area
  FpsrDefault = 0x70000,
  NotSaved = 5  // first word of a context that holds nothing
};

const QorFpUnit &unit = kQorOstraUnit;

bool is_value(int number) { return number >= FirstRegister && number <= LastRegister; }
bool is_control(int number) { return number == Fpsr || number == Fpcr; }

// These three bind the shared cache routines to the Ostra unit for use in the vector.
int refresh(DbgProcessorState *state, int force) { return qor_fp_refresh(state, unit, force); }
int flush(DbgProcessorState *state) { return qor_fp_flush(state, unit); }
void invalidate(DbgProcessorState *state) { qor_fp_invalidate(state, unit); }

int to_double(DbgProcessorState *, double *value, const void *image) {
  Dbg_Int64 bits;
  // Starting from the caller's value means that it keeps its old content if the conversion fails
  // without storing a result.
  memcpy(&bits, value, sizeof bits);
  int result = ostra_image_to_double(static_cast<const uint32_t *>(image), &bits);
  memcpy(value, &bits, sizeof bits);
  return result;
}

int from_double(DbgProcessorState *, void *image, double value) {
  Dbg_Int64 bits;
  memcpy(&bits, &value, sizeof bits);
  ostra_double_to_extended(&bits, static_cast<uint32_t *>(image));
  return 0;
}

int read_all(DbgProcessorState *state, void *block) {
  if (!refresh(state, 0)) return ErrMess_NoFP;
  // Copies 33 words, the eight images and fpsr; fpcr in word 33 is not included.
  memcpy(block, qor_cache(state)->ostra, (ControlWord + 1) * sizeof(uint32_t));
  return 0;
}

int read_register(DbgProcessorState *state, int number, void *image_pointer) {
  uint32_t *image = static_cast<uint32_t *>(image_pointer);
  if (!image) return ErrMess_Internal;
  if (state->capabilities.features & DbgFeature_SystemDescription) {
    // The map delivers only the value's words, so they go behind the form word, which is then set
    // by hand: extended on success, no value on failure.
    int result = dbg_sdm_read_register(state, number, image + 1);
    image[0] = result == 0 ? FpForm_Extended : FpForm_NoValue;
    return result;
  }
  if (!refresh(state, 0)) return ErrMess_NoFP;
  // The cache holds complete images, form word included, so a value register is copied without
  // conversion. Register 18 starts at word 4 * (18 - 16) = 8.
  const uint32_t *area = qor_cache(state)->ostra;
  if (is_value(number))
    memcpy(image, area + FpImageWords * (number - FirstRegister), FpImageWords * sizeof(uint32_t));
  else if (is_control(number))
    image[0] = area[ControlWord + (number - Fpsr)];
  return 0;
}

int write_register(DbgProcessorState *state, int number, const void *image_pointer) {
  const uint32_t *image = static_cast<const uint32_t *>(image_pointer);
  if (!image) return ErrMess_Internal;
  // The register map takes the value without its form word, hence image + 1.
  if (state->capabilities.features & DbgFeature_SystemDescription)
    return dbg_sdm_write_register(state, number, image + 1);
  if (!refresh(state, 0)) return ErrMess_NoFP;
  uint32_t *area = qor_cache(state)->ostra;
  if (is_value(number)) {
    // The image is stored as given, without a check of its form, so the form word becomes part of
    // the cached register.
    memcpy(area + FpImageWords * (number - FirstRegister), image, FpImageWords * sizeof(uint32_t));
    qor_fp_mark_changed(state, unit, 1u << (number - FirstRegister));
  } else if (is_control(number)) {
    // For fpcr, number 25, this is word 33 of the area and bit 9 of the changed mask.
    area[ControlWord + (number - Fpsr)] = image[0];
    qor_fp_mark_changed(state, unit, 1u << (ControlIndex + (number - Fpsr)));
  } else {
    return ErrMess_BadReg;
  }
  return 0;
}

int registers(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *view) {
  // The tables are given out only while a floating-point vector is installed.
  if (!(state->installed_vectors & DbgVector_FloatingPoint)) return ErrMess_NoFP;
  if (!table || !count) return ErrMess_Internal;
  return qor_ostra_registers_for_view(view, table, count);
}

// The value class plays no part: a result of either precision is read from the first register.
int result_register(DbgProcessorState *state, int, void *image) {
  return read_register(state, FirstRegister, image);
}

void zero(DbgProcessorState *, void *image_pointer) {
  uint32_t *image = static_cast<uint32_t *>(image_pointer);
  image[0] = FpForm_Extended;
  image[1] = image[2] = image[3] = 0;
}

int store(DbgProcessorState *state, int, uint32_t address, const void *image_pointer) {
  uint32_t words[3];
  // Memory receives only the three value words, 12 bytes; the form word stays behind. The value
  // class does not change the size.
  memcpy(words, static_cast<const uint32_t *>(image_pointer) + 1, sizeof words);
  return Dbg_WriteWords(state, address, words, 3);
}

int load(DbgProcessorState *state, int, uint32_t address, void *image_pointer) {
  uint32_t *image = static_cast<uint32_t *>(image_pointer);
  uint32_t words[3] = {0, 0, 0};
  int result = Dbg_ReadWords(state, words, address, 3);
  if (result != 0) return result;
  // The image is written only after the read succeeds. Memory holds no form word, so it is
  // supplied here.
  image[0] = FpForm_Extended;
  memcpy(image + 1, words, sizeof words);
  return 0;
}

// {the images of f0-f3, fpsr, fpcr}, or a first word of 5 when the registers
// cannot be read.
int save_context(DbgProcessorState *state, void *record_pointer) {
  uint32_t *record = static_cast<uint32_t *>(record_pointer);
  if (refresh(state, 0) != 1) {
    // A saved record starts with the form word of f0, so this marker works only as long as it
    // differs from every form that f0 can have. The call still returns 0.
    record[0] = NotSaved;
    return 0;
  }
  const uint32_t *area = qor_cache(state)->ostra;
  // Sixteen words are four whole images, so the form words are saved along with the values.
  memcpy(record, area, 16 * sizeof(uint32_t));
  record[16] = area[ControlWord];
  record[17] = area[ControlWord + 1];
  return 0;
}

int restore_context(DbgProcessorState *state, const void *record_pointer) {
  const uint32_t *record = static_cast<const uint32_t *>(record_pointer);
  // An empty record restores nothing, which leaves the cache and its changed marks alone.
  if (record[0] == NotSaved) return 0;
  uint32_t *area = qor_cache(state)->ostra;
  memcpy(area, record, 16 * sizeof(uint32_t));
  area[ControlWord] = record[16];
  area[ControlWord + 1] = record[17];
  // Marks f0-f3, fpsr and fpcr, the registers just replaced: 0xF, 0x100 and 0x200 make 0x30F.
  qor_fp_mark_changed(state, unit, 0xFu | (1u << ControlIndex) | (1u << (ControlIndex + 1)));
  return 0;
}

// Sets the cached fpsr only, without marking it changed.
void default_control(DbgProcessorState *state) { qor_cache(state)->ostra[ControlWord] = FpsrDefault; }

// Numbers need no translation here, since each register has a single number whatever the type of
// its value.
int map_number(DbgProcessorState *, int number) { return number; }

// The control registers cannot hold a typed value, so numbers from fpsr upward clear *ok when it
// is given. The number is returned unchanged either way, and *ok is never set to 1.
int number_for_type(DbgProcessorState *, const void *, int number, int *ok) {
  if (number >= Fpsr && ok) *ok = 0;
  return number;
}

}  // namespace ostra_fp
}  // namespace

int qor_install_ostra_vector(DbgProcessorState *state) {
  using namespace ostra_fp;
  // The entries are matched to the fields of QorFpVector by position, so a swap of two with the
  // same signature would go unnoticed by the compiler.
  static const QorFpVector vector = {
      refresh,         flush,     invalidate,   read_all,   read_register,  write_register,  registers,
      result_register, zero,      store,        load,       save_context,   restore_context, default_control,
      from_double,     to_double, qor_fp_equal, map_number, number_for_type};
  qor_fp_install_vector(state, vector);
  return 0;
}
