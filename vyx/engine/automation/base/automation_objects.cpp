// The installed maker of the higher automation objects (see
// automation_objects.h).
#include "automation_objects.h"

namespace {
IAutomationObjects *installed_objects = nullptr;
}  // namespace

void SetAutomationObjects(IAutomationObjects *objects) { installed_objects = objects; }

IAutomationObjects *GetAutomationObjects() { return installed_objects; }
