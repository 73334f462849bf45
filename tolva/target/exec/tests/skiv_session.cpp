// The simulator-backed controller of the execution tests.
#include "skiv_session.h"

#include "assembler.h"
#include "breakpoints.h"
#include "controller_services.h"
#include "exec_session.h"
#include "module_kind_setups.h"
#include "rdi_info.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Every exception a program raises by itself ends its run.
enum : uint32_t { CatchProgramExceptions = 0x1E };

}  // namespace

// The two fakes are linked by a plain pointer into this object, which is why a session cannot be
// copied.
SkivSession::SkivSession() : setup_(skivtest::processor_file("Corvel-B", {})), library_("skiv.dll") {
  exec.kinds = &services;
}

// The state is null if start failed or was never called. Finalising happens in the destructor
// body, while the library, host interface and setup members it was started with still exist.
SkivSession::~SkivSession() {
  if (state_) Dbg_Finalise(state_, 0);
}

// Must succeed before any other method is used, since they all go through state_. On failure
// state_ stays null and the destructor has nothing to finalise.
bool SkivSession::start() {
  const SORDIVector *table = library_.sordi();
  if (!table || !table->GetRDIVector) {
    errors = "skiv.dll offers no agent vector";
    return false;
  }
  // The controller's services from the areas this program links (no image
  // readers: an agent file would be a plain agent image).
  const DbgControllerServices controller_services = {dbg_kind_setup, dbg_register_point_free_list,
                                                     Dbg_ProgramStateToChars, nullptr};
  dbg_install_controller_services(&controller_services);
  uintptr_t inout = 0;
  int result = Dbg_Initialise(setup_.config.tree(), host_.hostif(), nullptr, table->GetRDIVector(), &inout, nullptr);
  if (result != 0) {
    errors = "start-up answered " + std::to_string(result) + ": " + host_.text();
    return false;
  }
  // Dbg_Initialise hands the new processor state back through the in-out word.
  state_ = reinterpret_cast<DbgProcessorState *>(inout);
  uint32_t catches = CatchProgramExceptions;
  Dbg_RDIInfo(state_, RDIVector_Catch, &catches, nullptr);
  // As after a load: the program may run.
  state_->program_state = DbgState_StepDone;
  return true;
}

// Nothing is written unless the whole text assembles. Sections are then written one by one at
// their own addresses, so a failed write leaves the earlier ones in memory.
bool SkivSession::load(const std::string &source, uint32_t origin) {
  testkit::asm_::Options options;
  options.origin = origin;
  testkit::asm_::Result result = testkit::asm_::assemble(source, options);
  errors.clear();
  for (const auto &error : result.errors) errors += std::to_string(error.line) + ": " + error.message + "\n";
  if (!result.ok()) return false;
  for (const auto &section : result.sections)
    if (Dbg_WriteBytes(state_, section.address, section.bytes.data(), uint32_t(section.bytes.size()), 0) != 0) {
      errors = "could not write " + section.name;
      return false;
    }
  return true;
}

int SkivSession::set_register(int reg, uint32_t value) {
  return state_->ops.write_current_register(state_, reg, &value);
}

// Reads the whole register block and picks one word from it, so reg must be between 0 and 17.
uint32_t SkivSession::get_register(int reg) {
  uint32_t block[18] = {};
  state_->ops.read_registers(state_, block, 255, 255);
  return block[reg];
}

uint32_t SkivSession::pc() { return state_->ops.current_pc(state_); }
