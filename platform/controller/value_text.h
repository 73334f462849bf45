// A value as text: the toolbox prints scalars and hands the elements and
// members of aggregates one by one, which are shown as {a, b} or {x = 1}.
#ifndef DBGCTL_VALUE_TEXT_H
#define DBGCTL_VALUE_TEXT_H

#include <string>

#include "session.h"

namespace dbgctl {

// 0 with the text, or the toolbox's failure.
int value_text(Session &session, Dbg_Value &value, std::string &text);

}  // namespace dbgctl

#endif
