// The installed maker of the higher automation objects (see
// automation_objects.h).
#include "automation_objects.h"

namespace {
IAutomationObjects *installed_objects = nullptr;
ILineObjects *installed_lines = nullptr;
}  // namespace

void SetAutomationObjects(IAutomationObjects *objects) { installed_objects = objects; }

IAutomationObjects *GetAutomationObjects() { return installed_objects; }

void SetLineObjects(ILineObjects *lines) { installed_lines = lines; }

ILineObjects *GetLineObjects() { return installed_lines; }
