// Failures of the expression parser: the offending token's text goes into
// the controller's error-detail buffer, and the parse is left with the code.
#include <stdlib.h>
#include <string.h>

#include "parse_internal.h"
#include "target_records.h"

namespace {

// Ends a failing parse: the text that explains the failure is copied into the controller's
// error-detail buffer, then an ExprParseFailure carrying just the code is thrown. The throwing
// helpers all pass through expr_fail_with_text, which records before it throws, so the detail is
// in place when the exception is caught.
enum { DetailStep = 32 };

}  // namespace

void expr_set_error_detail(DbgProcessorState *state, const char *text, size_t length) {
  DbgController *controller = state ? state->controller : nullptr;
  if (!controller) return;
  size_t capacity = controller->error_detail.text ? size_t(controller->error_detail.capacity) : 0;
  if (length + 1 > capacity) {
    // Rounds the size, terminator included, up to a multiple of 32: length 31 gives 32 and length
    // 32 gives 64.
    size_t grown = (length + 1 + DetailStep - 1) / DetailStep * DetailStep;
    char *bigger = static_cast<char *>(realloc(controller->error_detail.text, grown));
    if (bigger) {
      controller->error_detail.text = bigger;
      controller->error_detail.capacity = int32_t(grown);
      capacity = grown;
    } else {
      // A failed realloc leaves the old block valid, so the text is cut to fit it.
      length = capacity > 0 ? capacity - 1 : 0;
    }
  }
  if (controller->error_detail.text) {
    if (length > 0) memcpy(controller->error_detail.text, text, length);
    controller->error_detail.text[length] = '\0';
  }
  controller->error_detail.length = controller->error_detail.text ? int32_t(length) : 0;
}

void expr_fail_with_text(ExprParseState *ps, int code, const char *text, size_t length) {
  expr_set_error_detail(ps->state, text, length);
  throw ExprParseFailure{code};
}

void expr_fail_at_token(ExprParseState *ps, int code) {
  expr_fail_with_text(ps, code, ps->start, ps->length > 0 ? size_t(ps->length) : 0);
}

void expr_fail(ExprParseState *ps, int code) { expr_fail_with_text(ps, code, "", 0); }
