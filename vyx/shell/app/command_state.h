// The command availability object as far as the engine router and the
// watch-only list use it: whether an action is allowed now, and whether an
// engine processor has any of the capabilities that make the main frame's
// capability flag.
#ifndef VYX_SHELL_APP_COMMAND_STATE_H
#define VYX_SHELL_APP_COMMAND_STATE_H

#include "quillet.h"

class CTargetObj;

class CCommandState {
 public:
  // Nonzero when the action is allowed for the target object (or none) and
  // the engine processor (or none).
  int IsActionEnabled(int action, CTargetObj *object, CDBE_Processor *processor);
  // 1 when any of the processor's capability words 4, 5, 6, 12 to 15 and 30
  // to 33 is 1; 0 without a capability record.
  int HasAnyCapabilitySet(CDBE_Processor *processor);
};

#endif
