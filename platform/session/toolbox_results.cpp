// The toolbox's warnings.
#include "toolbox_results.h"

#include "tolva/records.h"

namespace debug_session {
namespace {

// Tells warnings from other toolbox results by searching one fixed list, so a code counts as a
// warning only once it is entered here.
const int kWarnings[] = {ErrMess_DbgTable_Corrupt, ErrMess_TypeWarn,        ErrMess_BoundViolation,
                         ErrMess_FileInfo_Corrupt, ErrMess_DwarfForwardRef, ErrMess_EmptyStatement,
                         ErrMess_NoEntryPoint,     ErrMess_MixedImage};

}  // namespace

bool is_warning(int code) {
  for (int warning : kWarnings)
    if (code == warning) return true;
  return false;
}

}  // namespace debug_session
