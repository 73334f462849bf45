// The codes of the engine's errors.  A code's two low bits are its severity
// (1 warning, 2 error, 3 fatal), bit 6 marks it as the engine's, and the
// bits from 8 up are its number: a toolbox result r is carried as the number
// 0x10000 + r, so that the toolbox's text of it goes with it; the engine's
// own failures have numbers from 0x2000 on, and the few codes its callers
// compare keep the numbers they are given.
#ifndef ENGINE_ENGINE_CODES_H
#define ENGINE_ENGINE_CODES_H

#include <stdint.h>

namespace engine {

enum : uint32_t {
  EngineCode_Mark = 0x40,
  EngineCode_Warning = 1,
  EngineCode_Error = 2,
  EngineCode_Fatal = 3,
  EngineCode_SeverityMask = 3,
};

// The engine's own failures.
enum EngineFailure : uint32_t {
  EngineFailure_NotSupported = (0x2001u << 8) | EngineCode_Mark | EngineCode_Error,
  EngineFailure_NoSuchObject = (0x2002u << 8) | EngineCode_Mark | EngineCode_Error,
  EngineFailure_WrongObject = (0x2003u << 8) | EngineCode_Mark | EngineCode_Error,
  EngineFailure_NoTrace = (0x2004u << 8) | EngineCode_Mark | EngineCode_Error,
  EngineFailure_Running = (0x2005u << 8) | EngineCode_Mark | EngineCode_Error,
  EngineFailure_NotConnected = (0x2006u << 8) | EngineCode_Mark | EngineCode_Error,
  EngineFailure_ConnectFailed = (0x2007u << 8) | EngineCode_Mark | EngineCode_Error,
  EngineFailure_Internal = (0x2008u << 8) | EngineCode_Mark | EngineCode_Error,
  EngineFailure_NoPosition = (0x2009u << 8) | EngineCode_Mark | EngineCode_Error,
  EngineFailure_FileNotInImage = (0x200Au << 8) | EngineCode_Mark | EngineCode_Error,
  // A stop asked of a target that is not running: a warning the callers
  // pass over.
  EngineFailure_NotRunning = 4673,
  // Codes the engine's callers compare: a point already exists at the
  // position, and the owner still holds items (the list of them comes with
  // the error).
  EngineFailure_PointExists = 17730,
  EngineFailure_ItemsRemain = 0x20000543,
  // A load of an image the processor already has: one entry per loaded
  // image, naming it, then the load's own answer that nothing was loaded.
  EngineFailure_ImageAlreadyLoaded = 18498,
  EngineFailure_ImageNotLoaded = 18754,
  // A reload of an image whose file changed since it was loaded (rebuilt):
  // the caller asks the user and loads it as a new image instead.
  EngineFailure_ImageChanged = 8258,
};

// The code of a toolbox result (not 0): the toolbox's warnings are warnings.
uint32_t engine_code_of(int toolbox_result);
// The toolbox result an engine code carries; 0 for the engine's own codes.
int toolbox_result_of(uint32_t code);
// The engine's text of one of its own codes; null for any other code.
const char *engine_failure_text(uint32_t code);

}  // namespace engine

#endif
