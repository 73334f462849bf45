// What the Kyn and Ostra floating-point vectors share: the register image
// forms, and the refresh, write-back and invalidation of one unit's registers
// in the Qor register cache.
#ifndef TOLVA_CORE_FP_UNIT_H
#define TOLVA_CORE_FP_UNIT_H

#include <stdint.h>

#include "core_kind.h"

// A register image: a form word and up to three data words; a control
// register is one plain word in the place of the form word.
enum {
  FpForm_Single = 0,
  FpForm_Double = 1,
  FpForm_Extended = 2,
  FpForm_Packed = 3,
  FpForm_Internal = 4,
  FpForm_NoValue = 5,
  FpImageWords = 4
};

// Value classes of registers (register_class).
enum { FpClass_Integer = 8, FpClass_Single = 10, FpClass_Double = 11, FpClass_Extended = 12 };

struct QorFpUnit {
  unsigned coprocessor;
  uint32_t mask;  // every register of the unit
  int register_count;
  const uint8_t *register_words;  // words of each coprocessor register, in register order
  int area_words;
  uint32_t *(*area)(QorRegisterCache *cache);
  QorFpState *(*status)(QorRegisterCache *cache);
};

extern const QorFpUnit kQorKynUnit;    // coprocessor 11: d0-d15, fpsid, fpscr, fpexc, fpinst
extern const QorFpUnit kQorOstraUnit;  // coprocessor 1: f0-f7, fpsr, fpcr

// Slot 21: 0 when no floating-point vector is installed; 1 at once when valid
// and not forced; otherwise the unit is read, and a failing read leaves the
// registers not valid.  Registers changed and not yet written back keep their
// values.  Answers 1 when valid, else 0.
int qor_fp_refresh(DbgProcessorState *state, const QorFpUnit &unit, int force);
// Slot 22: writes back the changed registers; a failing write keeps them
// changed and is the answer.
int qor_fp_flush(DbgProcessorState *state, const QorFpUnit &unit);
// Slot 23.
void qor_fp_invalidate(DbgProcessorState *state, const QorFpUnit &unit);
// The words of one coprocessor register in the cache.
uint32_t *qor_fp_register(DbgProcessorState *state, const QorFpUnit &unit, int index);
// Slot 37: 1 when two images have the same form, not above 3, and the same
// data words (one for a single, two for a double, three otherwise).
int qor_fp_equal(DbgProcessorState *state, const void *first, const void *second);
// Marks registers (a coprocessor register mask) changed.
void qor_fp_mark_changed(DbgProcessorState *state, const QorFpUnit &unit, uint32_t mask);

// The procedures of one floating-point vector, slots 21 to 39 in slot order.
struct QorFpVector {
  decltype(DbgOperationSlots::fp_refresh) refresh;
  decltype(DbgOperationSlots::fp_flush) flush;
  decltype(DbgOperationSlots::fp_invalidate) invalidate;
  decltype(DbgOperationSlots::fp_read_all) read_all;
  decltype(DbgOperationSlots::fp_read) read;
  decltype(DbgOperationSlots::fp_write) write;
  decltype(DbgOperationSlots::fp_registers) registers;
  decltype(DbgOperationSlots::fp_result) result;
  decltype(DbgOperationSlots::fp_zero) zero;
  decltype(DbgOperationSlots::fp_store) store;
  decltype(DbgOperationSlots::fp_load) load;
  decltype(DbgOperationSlots::fp_save_context) save_context;
  decltype(DbgOperationSlots::fp_restore_context) restore_context;
  decltype(DbgOperationSlots::fp_default_control) default_control;
  decltype(DbgOperationSlots::double_to_fp) from_double;
  decltype(DbgOperationSlots::fp_to_double) to_double;
  decltype(DbgOperationSlots::fp_equal) equal;
  decltype(DbgOperationSlots::fp_map_number) map_number;
  decltype(DbgOperationSlots::fp_number_for_type) number_for_type;
};

// Fills the floating-point slots from the vector and marks the vector installed.
void qor_fp_install_vector(DbgProcessorState *state, const QorFpVector &vector);

#endif
