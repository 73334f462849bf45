// Register values: reads and writes through the processor's frame
// operations, floating registers in the processor's register image form.
#include "value_registers.h"

#include <string.h>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "target_records.h"

namespace {

// Classes of register_class: single, double and extended floating point.
enum { Class_Single = 10, Class_Extended = 12 };
// A register image: a form word and up to three data words (room for more).
enum { ImageWords = 8 };
// The class asked of read_frame_register_as: a double.
enum { Class_Double = 11 };

// The environment handed to the frame operations: just its frame.
Dbg_Environment frame_of(uint32_t frame_address) {
  Dbg_Environment frame = {};
  frame.frame_known = 1;
  frame.frame_address = frame_address;
  return frame;
}

}  // namespace

bool dbg_register_is_floating(DbgProcessorState *state, int number) {
  if (!state || !state->ops.register_class) return false;
  int value_class = state->ops.register_class(number);
  return value_class >= Class_Single && value_class <= Class_Extended;
}

int dbg_value_read_register(DbgProcessorState *state, int number, uint32_t frame_address, uint32_t *contents) {
  if (!state) return ErrMess_DeviceNotFound;
  Dbg_Environment frame = frame_of(frame_address);
  if (dbg_register_is_floating(state, number)) {
    if (!state->ops.read_frame_register_as) return ErrMess_BadReg;
    double value = 0;
    int result = state->ops.read_frame_register_as(state, &frame, number, Class_Double, &value);
    if (result != 0) return result;
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    contents[0] = uint32_t(bits);
    contents[1] = uint32_t(bits >> 32);
    return 0;
  }
  if (!state->ops.read_frame_register) return ErrMess_BadReg;
  // Registers above the core's are answered in the image form, a plain word
  // in the place of the form word.
  uint32_t image[ImageWords] = {};
  int result = state->ops.read_frame_register(state, &frame, number, image);
  if (result != 0) return result;
  contents[0] = image[0];
  return 0;
}

int dbg_value_write_register(DbgProcessorState *state, int number, uint32_t frame_address,
                             const uint32_t *contents) {
  if (!state) return ErrMess_DeviceNotFound;
  if (!state->ops.write_frame_register) return ErrMess_BadReg;
  Dbg_Environment frame = frame_of(frame_address);
  uint32_t image[ImageWords] = {};
  if (dbg_register_is_floating(state, number)) {
    if (!state->ops.double_to_fp) return ErrMess_NoFP;
    uint64_t bits = uint64_t(contents[0]) | (uint64_t(contents[1]) << 32);
    double value;
    memcpy(&value, &bits, sizeof value);
    int result = state->ops.double_to_fp(state, image, value);
    if (result != 0) return result;
  } else {
    image[0] = contents[0];
  }
  return state->ops.write_frame_register(state, &frame, number, image);
}
