// The installed host of the target objects.
#include "object_host.h"

namespace {
ITargetObjectHost *installed_host = nullptr;
}  // namespace

void SetTargetObjectHost(ITargetObjectHost *host) { installed_host = host; }

ITargetObjectHost *GetTargetObjectHost() { return installed_host; }

CDumpLog *GetTargetObjectDumpLog() { return installed_host ? installed_host->GetDumpLog() : nullptr; }
