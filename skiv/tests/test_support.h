// Support for the simulator tests: loading a library as a controller does,
// temporary configuration directories, configuration trees built in code, and
// a simulator opened on such a configuration through its exported vectors.
#ifndef SKIV_TESTS_TEST_SUPPORT_H
#define SKIV_TESTS_TEST_SUPPORT_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "capturing_hostif.h"
#include "rdi.h"
#include "rdi_info.h"
#include "sordi.h"
#include "toolconf.h"

namespace skivtest {

// A dynamic library loaded for the length of a test.
class Library {
 public:
  explicit Library(const char *name);
  ~Library();
  Library(const Library &) = delete;
  Library &operator=(const Library &) = delete;
  bool loaded() const { return handle_ != nullptr; }
  void *symbol(const char *name) const;
  const SORDIVector *sordi() const;

 private:
  void *handle_;
};

// A symbol of a module already loaded in the process (no reference taken),
// and whether the module is loaded at all.
void *loaded_symbol(const char *module, const char *name);
bool module_loaded(const char *module);
// The process's current directory.
std::string current_directory();
// The directory of the test program, with its separator at the end (the
// libraries the build makes lie there, whatever the current directory).
std::string program_directory();

// Whether text ends with end.
inline bool ends_with(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The last console line of a refused agent open (after the line that says why).
const char *const kFailedToGetState = "SKIV_OpenAgent: failed to get state\n";

// A directory of its own under the host's temporary directory, removed with
// everything in it at the end of the test.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory &) = delete;
  TempDirectory &operator=(const TempDirectory &) = delete;
  const std::string &path() const { return path_; }
  void write(const std::string &name, const std::string &text) const;
  std::string subdirectory(const std::string &name) const;

 private:
  std::string path_;
};

// Sets an environment variable for the length of a test, then restores it.
class ScopedVariable {
 public:
  ScopedVariable(const char *name, const char *value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

 private:
  std::string name_;
  std::string old_value_;
  bool had_value_;
};

// A configuration tree made from tag/value pairs ("" for a tag without a
// value); freed at the end of the test.
class Config {
 public:
  Config(std::initializer_list<std::pair<const char *, const char *>> entries = {});
  ~Config();
  Config(const Config &) = delete;
  Config &operator=(const Config &) = delete;
  ToolConf *tree() const { return tree_; }
  void set(const char *tag, const char *value);
  ToolConf *release();

 private:
  ToolConf *tree_;
};

// The text of a configuration file: the header line and the given lines.
std::string config_file(std::initializer_list<const char *> lines);

// The processor section most tests use: processor MYCORE, a Corvel-A without
// an MMU, with the extra lines given inside its table.
std::string processor_file(const char *core_type, std::initializer_list<const char *> extra_lines = {});

// The simulator DLL opened as a controller opens it: agent vector, cold open
// with a capturing host interface, the processor module found through
// RDIInfo_Modules.
class Simulator {
 public:
  Simulator();
  ~Simulator();
  Simulator(const Simulator &) = delete;
  Simulator &operator=(const Simulator &) = delete;

  const SORDIVector *sordi() const { return library_.sordi(); }
  const RDI_ProcVec *agent_vector() const { return agent_vector_; }
  int open_agent(ToolConf *config, unsigned type = 0);
  int close_agent();
  RDI_AgentHandle agent() const { return agent_; }
  testkit::CapturingHostIF &host() { return host_; }

  // The processor's module record (RDIInfo_Modules), valid after a good open.
  const RDIModuleEntry &processor() const { return processor_; }
  const RDI_ProcVec *processor_vector() const { return processor_.rdi; }
  RDI_ModuleHandle processor_handle() const { return processor_.handle; }
  int open_processor(unsigned type = 0, ToolConf *config = nullptr);
  int info(unsigned code, void *argument1, void *argument2);
  int info_value(unsigned code, uint32_t argument1, void *argument2);
  int cpu_read(unsigned mode, uint32_t mask, uint32_t *values);
  int cpu_write(unsigned mode, uint32_t mask, const uint32_t *values);
  uint32_t read_register(unsigned mode, unsigned bit);

 private:
  Library library_;
  const RDI_ProcVec *agent_vector_;
  testkit::CapturingHostIF host_;
  RDI_AgentHandle agent_;
  RDIModuleEntry processor_;
};

// A directory with a working processor configuration and a configuration tree
// that points at it.
struct WorkingSetup {
  explicit WorkingSetup(const std::string &processor_section,
                        std::initializer_list<std::pair<const char *, const char *>> extra = {});
  TempDirectory directory;
  Config config;
};

}  // namespace skivtest

#endif
