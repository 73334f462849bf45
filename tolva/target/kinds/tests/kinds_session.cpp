// The module-kind tests' controller.
#include "kinds_session.h"

#include "install_services.h"
#include "target_records.h"
#include "tolva/registers.h"

namespace kinds_test {

// A controller of RDI 1.51, which takes a module of a type it does not know
// for a core of the unknown kind.
KindsSession::KindsSession() {
  dbg_install_services();
  session.set("CONTROLLER_RDIVERSION", "151");
}
KindsSession::~KindsSession() { session.finish(); }

int KindsSession::add(const std::string &type) {
  testkit::ModuleSetup setup;
  setup.type = type;
  setup.grouped_registers = type == "XSTRACE" || type == "Prizm" || type == "Fiddock";
  return agent().add_module(setup);
}

DbgProcessorState *KindsSession::named(const std::string &name) const {
  DbgProcessorState *first = session.state();
  if (!first || !first->task) return nullptr;
  for (DbgProcessorState *state = first->task->first_state; state; state = state->next)
    if (name == state->name) return state;
  return nullptr;
}

std::string render(DbgProcessorState *state, const RegisterDescriptor &row, std::vector<uint32_t> words) {
  words.resize(4);
  char text[256] = {};
  int result = row.format(state, 1, text, sizeof text, words.data(), words.size(), row.format_arg);
  return result == 0 ? std::string(text) : "<error " + std::to_string(result) + ">";
}

}  // namespace kinds_test
