// The maker of the automation objects (see auto_objects.h).
#include "auto_objects.h"

void InstallAutomationObjects() {
  static CAutomationObjects objects;
  SetAutomationObjects(&objects);
}
