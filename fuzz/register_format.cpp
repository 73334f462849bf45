// Register-format texts: text read into register words by the format lists
// the register tables use (flag letters, mode names, fields, IEEE values,
// conditionals, groups), and the words written back as text.  The input's
// first byte chooses the list and the target's byte order; the rest is the
// text.
#include <string.h>

#include <string>

#include "target_records.h"
#include "fuzz_support.h"
#include "regfmt.h"
#include "regfmt_test_lists.h"

namespace {

using namespace regfmt_test;

const Dbg_RegFormatItem *const kLists[] = {
    kStatusList,    kVectorCatchList,    kFpscrList,       kFpsidList, kDoubleList,   kSingleList,
    kRawDoubleList, kProcessorFloatList, kConditionalList, kGroupList, kFlagNameList, kEmptyList,
};
const size_t kListCount = sizeof kLists / sizeof kLists[0];

// A converter of register images that keeps the first two words as the double.
int image_to_double(DbgProcessorState *, double *value, const void *image) {
  memcpy(value, image, sizeof *value);
  return 0;
}
int double_to_image(DbgProcessorState *, void *image, double value) {
  memcpy(image, &value, sizeof value);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const Dbg_RegFormatItem *chosen = kLists[(data[0] & 0x0F) % kListCount];
  DbgController controller = {};
  controller.byte_order = (data[0] & 0x10) ? DbgOrder_Big : DbgOrder_Little;
  DbgProcessorState state = {};
  state.controller = &controller;
  state.ops.fp_to_double = image_to_double;
  state.ops.double_to_fp = double_to_image;
  DbgProcessorState *with = (data[0] & 0x20) ? &state : nullptr;
  std::string text = qorfuzz::text_of(data + 1, size - 1);

  uint32_t words[4] = {0x12345678u, 0x9ABCDEF0u, 0, 0};
  const char *cursor = text.c_str();
  const Dbg_RegFormatItem *list = chosen;
  regfmt_from_text(with, &cursor, words, 4, &list);

  char rendered[512];
  char *out = rendered;
  list = chosen;
  regfmt_to_text(with, &out, rendered + sizeof rendered, words, 4, &list);
  char tight[5];
  out = tight;
  list = chosen;
  regfmt_to_text(with, &out, tight + sizeof tight, words, 2, &list);
  return 0;
}
