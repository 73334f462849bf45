// An RDI target library (the simulator by default) found through its one
// export QuerySORDI: the library is loaded, its entry table checked and
// configured, and its agent procedure vector taken from it.
#ifndef DEBUG_SESSION_TARGET_LIBRARY_H
#define DEBUG_SESSION_TARGET_LIBRARY_H

#include <string>

#include "library_host.h"
#include "rdi.h"
#include "sordi.h"
#include "toolconf.h"

namespace debug_session {

class TargetLibrary {
 public:
  TargetLibrary() = default;
  ~TargetLibrary();
  TargetLibrary(const TargetLibrary &) = delete;
  TargetLibrary &operator=(const TargetLibrary &) = delete;

  // Loads the library and checks its entry table: it must have one, say it
  // is valid and offer its agent vector; it is told the RDI version.
  bool open(const std::string &name, std::string &error);
  // Hands the target the configuration tree (when it takes one); false with
  // the target's own text when it refuses it.
  bool configure(ToolConf *config, std::string &error);
  // The agent procedure vector; null with a text when the target gives none.
  const RDI_ProcVec *agent_vector(std::string &error) const;

  const SORDIVector *sordi() const { return sordi_; }
  // The directory the library was loaded from.
  std::string directory() const;
  void close();

 private:
  host::LibraryHandle library_ = nullptr;
  const SORDIVector *sordi_ = nullptr;
  std::string name_;
};

}  // namespace debug_session

#endif
