// The one host of the action points (see action_point_host.h).
#include "action_point_host.h"

namespace {
IActionPointHost *the_host = nullptr;
}  // namespace

void SetActionPointHost(IActionPointHost *host) { the_host = host; }

IActionPointHost *GetActionPointHost() { return the_host; }
