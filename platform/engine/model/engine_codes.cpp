// The engine's codes and the texts of its own failures.
#include "engine_codes.h"

#include "toolbox_results.h"

namespace engine {
namespace {

struct FailureText {
  uint32_t code;
  const char *text;
};

// Codes are matched whole, severity and mark included. A new EngineFailure needs a row here, or
// engine_failure_text returns null for it.
const FailureText kFailureTexts[] = {
    {EngineFailure_NotSupported, "The debug engine does not support this method"},
    {EngineFailure_NoSuchObject, "The object passed to the debug engine no longer exists"},
    {EngineFailure_WrongObject, "The debug engine was passed an object of another kind than the method takes"},
    {EngineFailure_NoTrace, "The target has no trace"},
    {EngineFailure_Running, "The target is running"},
    {EngineFailure_NotConnected, "No target is connected"},
    {EngineFailure_ConnectFailed, "The target could not be connected"},
    {EngineFailure_Internal, "The debug engine failed inside"},
    {EngineFailure_NoPosition, "There is no code on this line"},
    {EngineFailure_FileNotInImage, "The image names no such source file"},
    {EngineFailure_NotRunning, "The target is not running"},
    {EngineFailure_PointExists, "A point already exists at that position"},
    {EngineFailure_ImageAlreadyLoaded, "The image is already loaded on the processor"},
    {EngineFailure_ImageNotLoaded, "The image was not loaded"},
    {EngineFailure_ImageChanged, "The image file has changed since it was loaded"},
    {EngineFailure_ItemsRemain, "The owner still holds items of the debug engine"},
};

// The numbers of toolbox results: the results (1-255 RDI status, 256-4095
// the agent's, then the toolbox's own) above this base.
constexpr uint32_t kToolboxBase = 0x10000;
// One past the highest number engine_code_of can build, 0x10000 + 0x1FFF, so it has to change
// together with that mask.
constexpr uint32_t kToolboxLimit = 0x12000;

}  // namespace

// Only the low 13 bits of the result are carried, while the severity is judged from the whole
// result. An error result of 5 becomes number 0x10005 and code 0x1000542.
uint32_t engine_code_of(int toolbox_result) {
  uint32_t number = kToolboxBase + (uint32_t(toolbox_result) & 0x1FFF);
  uint32_t severity = debug_session::is_warning(toolbox_result) ? EngineCode_Warning : EngineCode_Error;
  return (number << 8) | EngineCode_Mark | severity;
}

// The mark alone does not tell a toolbox result, since the engine's own codes carry it too. Both
// bounds are needed: EngineFailure_NotSupported has number 0x2001, below the base, and
// EngineFailure_ItemsRemain has 0x200005, above the limit. 0x1000542 gives back 5.
int toolbox_result_of(uint32_t code) {
  uint32_t number = code >> 8;
  if ((code & EngineCode_Mark) == 0 || number < kToolboxBase || number >= kToolboxLimit) return 0;
  return int(number - kToolboxBase);
}

// The text is a string literal, so callers may keep the pointer and must not free it.
const char *engine_failure_text(uint32_t code) {
  for (const FailureText &entry : kFailureTexts)
    if (entry.code == code) return entry.text;
  return nullptr;
}

}  // namespace engine
