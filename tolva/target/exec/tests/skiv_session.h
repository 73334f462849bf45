// A debug controller over skiv.dll: tolva started on the simulator's agent
// vector with the core kind, stand-ins for the symbol and value areas, and
// programs from the test kit's assembler written through the toolbox.
#ifndef TOLVA_SKIV_SESSION_H
#define TOLVA_SKIV_SESSION_H

#include <stdint.h>

#include <string>

#include "capturing_hostif.h"
#include "core_session.h"
#include "fake_exec_services.h"
#include "test_support.h"

class SkivSession {
 public:
  SkivSession();
  ~SkivSession();
  SkivSession(const SkivSession &) = delete;
  SkivSession &operator=(const SkivSession &) = delete;

  CoreKindInUse kind;
  FakeKindServices services;
  FakeExecServices exec;

  // Starts the toolbox on the simulator; true on success (the reason in
  // `errors` otherwise).
  bool start();
  DbgProcessorState *state() const { return state_; }

  // Assembles the text at the origin and writes it through the toolbox;
  // false with the reason in `errors`.
  bool load(const std::string &source, uint32_t origin);
  int set_register(int reg, uint32_t value);
  uint32_t get_register(int reg);
  uint32_t pc();

  std::string errors;

 private:
  skivtest::WorkingSetup setup_;
  skivtest::Library library_;
  testkit::CapturingHostIF host_;
  DbgProcessorState *state_ = nullptr;
};

#endif
