// The automation library's maker of the automation objects that the target
// objects hand out (IAutomationObjects), and its installation.
#ifndef VYX_ENGINE_AUTOMATION_AUTO_OBJECTS_H
#define VYX_ENGINE_AUTOMATION_AUTO_OBJECTS_H

#include "automation_objects.h"

class CAutomationObjects : public IAutomationObjects {
 public:
  // -- memory block (memory.h, memory.cpp)
  IDispatch *NewMemory(CDBE_Memory *memory) override;
};

// Installs the one maker (SetAutomationObjects); the program's start-up and
// the test fixtures that need the automation objects call it.
void InstallAutomationObjects();

#endif
