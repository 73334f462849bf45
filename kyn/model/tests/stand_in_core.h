// A stand-in for the simulator core as the Kyn model sees it: a module entry
// whose vector answers the time, the processor mode and the coprocessor-bus
// request, and records the coprocessor handler pairs and the event handler
// the model installs.  The model is opened on it as the core would open it.
#ifndef KYN_MODEL_TESTS_STAND_IN_CORE_H
#define KYN_MODEL_TESTS_STAND_IN_CORE_H

#include <stdint.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "coprocessor.h"
#include "core_bus.h"
#include "hostif.h"
#include "kyn_state.h"
#include "rdi.h"
#include "toolconf.h"

namespace kyn_model_test {

struct InstalledPair {
  uint32_t tag;
  CoprocessorHandler *handler;
};

class StandInCore {
 public:
  StandInCore();

  // What the core answers.
  uint64_t time = 0;
  bool answers_time = true;
  uint32_t cpsr = 0x13;  // a privileged mode
  int bus_answer = RDIError_NoError;
  CoreBus bus = {};

  // What the model installed.
  std::vector<InstalledPair> pairs[16];
  void *contexts[16] = {};
  uint32_t install_count = 0;
  CoreEventHandler *event_handler = nullptr;
  void *event_data = nullptr;
  uint32_t event_class = 0;

  const RDIModuleEntry *entry() const { return &entry_; }
  CoprocessorHandler *handler(uint32_t coprocessor, uint32_t tag) const;

 private:
  static int info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2);
  static int cpu_read(RDI_ModuleHandle handle, unsigned mode, uint32_t mask, uint32_t *values);
  RDI_ProcVec vector_;
  RDIModuleEntry entry_;
};

// A host interface that collects everything written to the console.
class CollectingHost {
 public:
  CollectingHost();
  const HostIF *host() const { return &host_; }
  std::string text;

 private:
  static void print(void *handle, const char *format, va_list args);
  static void pause(void *handle);
  static void write_char(void *handle, int character);
  HostIF host_;
};

// A configuration tree of tag = value pairs.
class Config {
 public:
  Config(std::initializer_list<std::pair<const char *, const char *>> entries = {});
  ~Config();
  ToolConf *tree() const { return tree_; }

 private:
  ToolConf *tree_;
};

// The model opened on a stand-in core, closed at the end.
class OpenModel {
 public:
  explicit OpenModel(std::initializer_list<std::pair<const char *, const char *>> config = {});
  ~OpenModel();
  StandInCore core;
  CollectingHost host;
  Config config;
  KynState *state = nullptr;
  int open_result = -1;

  // Calls the installed handler of the instruction's coprocessor (bit 8:
  // 10 or 11) for the kind, phase 0, then repeats while it answers busy,
  // one cycle at a time; answers the last answer, with the number of busy
  // answers in *busy.
  int run(CoprocessorKind kind, uint32_t instruction, uint32_t *data = nullptr, uint32_t *busy = nullptr);
  // One call of the installed handler with the given phase.
  int call(CoprocessorKind kind, unsigned phase, uint32_t instruction, uint32_t *data = nullptr);
  // A debugger or description request of one coprocessor's installed handler.
  int request(uint32_t coprocessor, CoprocessorKind kind, unsigned request, uint32_t number, uint32_t *data);
};

// Instruction words (condition "always").  Single registers are S indices,
// double registers D indices.
uint32_t cdp_single(uint32_t opcode, uint32_t sd, uint32_t sn, uint32_t sm);
uint32_t cdp_double(uint32_t opcode, uint32_t dd, uint32_t dn, uint32_t dm);
uint32_t extension_single(uint32_t extension, uint32_t sd, uint32_t sm);
uint32_t extension_double(uint32_t extension, uint32_t dd, uint32_t dm);
uint32_t fmrx(uint32_t system_register, uint32_t rd);
uint32_t fmxr(uint32_t system_register, uint32_t rd);
uint32_t fmsr(uint32_t sn, uint32_t rd);  // also FMRS: the handler kind decides the direction
uint32_t fmdlr(uint32_t dn, uint32_t rd);
uint32_t fmdhr(uint32_t dn, uint32_t rd);
// LDC/STC with the P U D W bits (24:21) given, the first register as an S
// index (its low bit in bit 22) and the 8-bit offset.
uint32_t transfer(bool dbl, uint32_t pudw, uint32_t first_s, uint32_t offset);

CoprocessorKind kind_of_tag(uint32_t tag);

}  // namespace kyn_model_test

#endif
