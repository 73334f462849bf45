// A value as text: the toolbox prints scalars and hands the elements and
// members of aggregates one by one, which are shown as {a, b} or {x = 1}.
#ifndef DEBUG_SESSION_VALUE_TEXT_H
#define DEBUG_SESSION_VALUE_TEXT_H

#include <string>

#include "session.h"

namespace debug_session {

// 0 with the text, or the toolbox's failure.
int value_text(const Session &session, Dbg_Value &value, std::string &text);

}  // namespace debug_session

#endif
