// A simulator instance record set up by hand for the tests of the core's
// processor state and run control: the core operations, the status-register
// masks of the default variant and the register reset, with no configuration.
#ifndef SKIV_TESTS_BARE_STATE_H
#define SKIV_TESTS_BARE_STATE_H

#include "capturing_hostif.h"
#include "event_queue.h"
#include "hook_lists.h"
#include "processor_state.h"
#include "run_control.h"
#include "skiv_state.h"

namespace skivtest {

class BareState {
 public:
  BareState() : state_(new SkivState()) {
    state_->Tag = SkivState_Tag;
    state_->UpdateCheckLevelOp = Skiv_UpdateCheckLevel;
    state_->StopOp = Skiv_StopRun;
    state_->ApplyCPSROp = Skiv_ApplyCPSR;
    state_->Host = host_.hostif();
    state_->CPSRWriteMask = SkivCPSR_DefaultWriteMask;
    state_->CPSRFixedBits = SkivCPSR_FixedBits;
    state_->NextEventDue = ~0ull;
    state_->Buses.ExternalBus.clock_ratio = 1;
    state_->AbortEnable = state_->FIQEnable = state_->IRQEnable = 1;
    Skiv_ResetRegisters(state_);
  }
  ~BareState() {
    Skiv_FreeEventQueue(state_);
    Skiv_FreeHookLists(state_);
    Skiv_FreeInfoChain(state_);
    delete state_;
  }
  BareState(const BareState &) = delete;
  BareState &operator=(const BareState &) = delete;

  SkivState *operator->() const { return state_; }
  SkivState *get() const { return state_; }
  testkit::CapturingHostIF &host() { return host_; }

 private:
  testkit::CapturingHostIF host_;
  SkivState *state_;
};

}  // namespace skivtest

#endif
