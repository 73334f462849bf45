// The module-kind tests' controller: the toolbox with its own services and
// module kinds over the scripted agent, whose modules of kinds other than
// the Qor core keep their registers by group.
#ifndef TOLVA_KINDS_TESTS_KINDS_SESSION_H
#define TOLVA_KINDS_TESTS_KINDS_SESSION_H

#include <stdint.h>

#include <string>
#include <vector>

#include "target_session.h"

namespace kinds_test {

class KindsSession {
 public:
  KindsSession();
  ~KindsSession();
  KindsSession(const KindsSession &) = delete;
  KindsSession &operator=(const KindsSession &) = delete;

  TargetSession session;
  testkit::ScriptedAgent &agent() { return session.agent; }

  // Adds a module of the type; modules of any type but "Qor" and the
  // unknown ones ("Foo", "Bar", ...) keep their registers by group.
  int add(const std::string &type);
  // Starts the toolbox: its result.
  int start() { return session.start(); }
  // The processor state of a default name, or null.
  DbgProcessorState *named(const std::string &name) const;
  std::vector<std::string> calls_of(const std::string &entry) const { return session.calls_of(entry); }
  void clear_log() { session.agent.log().clear(); }
};

// A descriptor's value printed through its format.
std::string render(DbgProcessorState *state, const RegisterDescriptor &row, std::vector<uint32_t> words);

}  // namespace kinds_test

#endif
