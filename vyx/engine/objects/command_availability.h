// ICommandAvailability: what the engine asks of the command availability
// object (CCommandState): whether an action (command_actions.h) is allowed
// now, and whether an engine processor has any of the capabilities that make
// the main frame's capability flag.
#ifndef VYX_ENGINE_OBJECTS_COMMAND_AVAILABILITY_H
#define VYX_ENGINE_OBJECTS_COMMAND_AVAILABILITY_H

#include "command_actions.h"
#include "quillet.h"

class CTargetObj;

class ICommandAvailability {
 public:
  virtual ~ICommandAvailability() = default;
  // Nonzero when the action is allowed for the target object (or none) and
  // the engine processor (or none).
  virtual int IsActionEnabled(int action, CTargetObj *object, CDBE_Processor *processor) = 0;
  // 1 when any of the processor's capability words 4, 5, 6, 12 to 15 and 30
  // to 33 is 1; 0 without a capability record.
  virtual int HasAnyCapabilitySet(CDBE_Processor *processor) = 0;
};

#endif
