// The installed host of the automation root (see automation_host.h).
#include "automation_host.h"

namespace {
IAutomationHost *installed_host = nullptr;
}  // namespace

void SetAutomationHost(IAutomationHost *host) { installed_host = host; }

IAutomationHost *GetAutomationHost() { return installed_host; }
