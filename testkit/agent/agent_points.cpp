// Point bookkeeping of the scripted agent.
#include "agent_points.h"

namespace testkit {

// Hands out handles from a running sequence and keeps the points in force in the order they were
// set.
void AgentPoints::set_handles(RDI_PointHandle first, uint32_t step) {
  next_ = first;
  step_ = step;
}

void AgentPoints::refuse_at(uint32_t address, int result) { refusals_[address] = result; }

int AgentPoints::set(AgentPoint point, RDI_PointHandle *handle) {
  // Checked before a handle is taken, so a refused set leaves no gap in the sequence.
  auto refused = refusals_.find(point.address);
  if (refused != refusals_.end()) return refused->second;
  point.handle = next_;
  next_ += step_;
  points_.push_back(point);
  if (handle) *handle = point.handle;
  return RDIError_NoError;
}

int AgentPoints::clear(bool watch, RDI_PointHandle handle) {
  for (auto it = points_.begin(); it != points_.end(); ++it) {
    // Kind and handle must both match; if handles repeat, as with a step of 0, the oldest match
    // goes.
    if (it->watch != watch || it->handle != handle) continue;
    points_.erase(it);
    return RDIError_NoError;
  }
  return RDIError_NoSuchPoint;
}

}  // namespace testkit
