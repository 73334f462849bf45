// Breakpoints and watchpoints set at the scripted agent: the handles it gives
// out (a configurable sequence), the addresses it refuses, and the points in
// force.
#ifndef TESTKIT_AGENT_POINTS_H
#define TESTKIT_AGENT_POINTS_H

#include <cstdint>
#include <map>
#include <vector>

#include "rdi.h"

namespace testkit {

struct AgentPoint {
  bool watch = false;
  int module = 0;
  uint32_t address = 0;
  unsigned type = 0;
  unsigned data_type = 0;  // watchpoints only
  uint32_t bound = 0;
  RDI_PointHandle handle = RDI_NoPointHandle;
};

class AgentPoints {
 public:
  // Handles are given out as first, first + step, ...
  void set_handles(RDI_PointHandle first, uint32_t step);
  // A set at this address (break or watch) answers `result` and sets nothing.
  void refuse_at(uint32_t address, int result);

  // Sets the point and writes its handle; answers 0 or the refusal.
  int set(AgentPoint point, RDI_PointHandle *handle);
  // Clears the point of that kind with that handle: 0, or 145 (no such point).
  int clear(bool watch, RDI_PointHandle handle);

  const std::vector<AgentPoint> &points() const { return points_; }

 private:
  std::vector<AgentPoint> points_;
  std::map<uint32_t, int> refusals_;
  RDI_PointHandle next_ = 1;
  uint32_t step_ = 1;
};

}  // namespace testkit

#endif
