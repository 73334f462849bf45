// A scripted in-process RDI agent for tests: agent and module vectors over
// memory, banked registers, coprocessor registers and points, with stops, Info
// answers and refusals scripted by the test, and a log of every call.
#ifndef TESTKIT_AGENT_SCRIPTED_AGENT_H
#define TESTKIT_AGENT_SCRIPTED_AGENT_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "agent_coprocessors.h"
#include "agent_memory.h"
#include "agent_points.h"
#include "agent_registers.h"
#include "call_log.h"
#include "hostif.h"
#include "rdi.h"
#include "rdi10.h"
#include "rdi_info.h"

namespace testkit {

class ScriptedAgent;

// Where a handle leads: the agent itself (module kAgentTarget) or a module.
// Agent and module handles point at one of these.
struct AgentEndpoint {
  ScriptedAgent *agent;
  int module;
};

// Info table entries may be limited to one module, to the agent handle
// (kAgentTarget), or apply to every handle.
constexpr int kAnyTarget = -3;

struct ModuleSetup {
  std::string type = "Qor";            // the 8-byte type field
  std::string name;                    // the 8-byte name field (cut to 8 characters)
  std::string long_name;               // when set: the name field is "'" and its second word points here
  bool own_vector = true;              // false: the record's vector word is NULL (the agent's vector)
  int open_result = RDIError_NoError;  // what RDI_Open answers
  // Registers kept by (mode, number 0-31), each mode a group of its own, as
  // modules other than a Qor core name them; unset registers read 0.
  bool grouped_registers = false;
};

// One stop, used by the next RDI_Execute or RDI_Step.
struct ScriptedStop {
  int result = RDIError_NoError;              // what the call returns
  std::optional<uint32_t> pc;                 // the stopping module's new program counter
  RDI_PointHandle point = RDI_NoPointHandle;  // stored through the point-handle pointer
  int module = kAgentTarget;                  // the module reported as stopped; kAgentTarget: the one named
  bool wait_for_stop_request = false;         // block until RDI_Info(RDIInfo_Signal, 147)
  // While it waits for the stop request: writes "." through the host
  // interface the agent was opened with this often (0: never), as a running
  // target prints.
  unsigned print_every_ms = 0;

  static ScriptedStop with(int result, std::optional<uint32_t> pc = std::nullopt,
                           RDI_PointHandle point = RDI_NoPointHandle);
  // Runs until another thread sends the stop request, then stops with 147.
  static ScriptedStop until_stop_request(std::optional<uint32_t> pc = std::nullopt);
};

struct InfoRequest {
  int module;  // module index, or kAgentTarget
  unsigned code;
  void *arg1;
  void *arg2;
};
using InfoHandler = std::function<int(const InfoRequest &)>;

// What an RDI 1.0 open was handed: the block's words, its texts copied
// (a null text word as an empty optional).
struct Rdi10Open {
  unsigned type = 0;
  RDI10ConfigBlock block{};  // the text words as they were handed over
  std::optional<std::string> ethernet_target, config_to_load, mem_config_to_load, target_name;
};

struct ConfigBlock {
  uint32_t declared_size = 0;  // the RDI_AddConfig size
  std::vector<uint8_t> data;   // every RDI_LoadConfigData piece, in order
};

class ScriptedAgent {
 public:
  ScriptedAgent();
  ~ScriptedAgent();
  ScriptedAgent(const ScriptedAgent &) = delete;
  ScriptedAgent &operator=(const ScriptedAgent &) = delete;

  // The agent vector to hand to a controller.  RDI_OpenAgent without the
  // reopen bit opens the newest ScriptedAgent alive.
  const RDI_ProcVec *vector() const { return &agent_vector_; }
  RDI_AgentHandle handle() { return &agent_endpoint_; }
  void set_open_result(int result);
  bool opened() const;
  unsigned open_type() const;
  ToolConf *opened_config() const;
  const HostIF *opened_hostif() const;

  // Modules, listed by RDIInfo_Modules in the order added.
  int add_module(const ModuleSetup &setup);
  size_t module_count() const;
  RDI_ModuleHandle module_handle(int module);
  RDIModuleEntry module_entry(int module) const;
  bool module_opened(int module) const;
  // Leaves an entry null in the agent vector (kAgentTarget) or a module's vector.
  void withhold_entry(RDI_EntryIndex entry, int module = kAgentTarget);

  // Memory, shared by all modules; bytes are in target order.
  void set_big_endian(bool big_endian);
  void add_unreadable_range(uint32_t low, uint32_t size);
  void add_unwritable_range(uint32_t low, uint32_t size);
  void set_memory_fault_result(int result);  // the answer of a refused transfer (5 at start)
  void store_bytes(uint32_t address, const std::vector<uint8_t> &bytes);
  std::vector<uint8_t> load_bytes(uint32_t address, uint32_t count) const;
  void store_word(uint32_t address, uint32_t value);
  uint32_t load_word(uint32_t address) const;
  void store_half(uint32_t address, uint16_t value);
  uint16_t load_half(uint32_t address) const;

  // Registers of a module (AgentRegister numbers; mode 255 the current mode).
  void set_register(int module, unsigned mode, unsigned reg, uint32_t value);
  uint32_t register_value(int module, unsigned mode, unsigned reg) const;
  // The next RDI_CPURead of the mode on a module with grouped registers
  // answers `result` and reads nothing (one failure per call, in order).
  void fail_register_read(int module, unsigned mode, int result);

  // Coprocessor registers of a module.
  void define_coprocessor(int module, unsigned number, const std::vector<unsigned> &sizes_in_words);
  void set_coprocessor_register(int module, unsigned number, unsigned reg, const std::vector<uint32_t> &words);
  std::vector<uint32_t> coprocessor_register(int module, unsigned number, unsigned reg) const;

  // Points.
  void set_point_handles(RDI_PointHandle first, uint32_t step);
  void refuse_point_at(uint32_t address, int result);
  std::vector<AgentPoint> points() const;

  // Execution: each RDI_Execute or RDI_Step takes the next scripted stop; with
  // none left it answers 0 and changes nothing.
  void script_stop(const ScriptedStop &stop);
  size_t scripted_stops_left() const;
  // Blocks the calling thread until an RDI_Execute or RDI_Step is waiting for
  // the stop request.
  void wait_until_running();

  // Info answers, looked up by code: a module's own entry first, then one for
  // kAnyTarget.  A fixed answer writes its words through the two arguments;
  // answer_info_pointer writes one pointer, a pointer-sized word, through
  // argument 1.
  void answer_info(unsigned code, int result, const std::vector<uint32_t> &arg1_words = {},
                   const std::vector<uint32_t> &arg2_words = {}, int module = kAnyTarget);
  void answer_info_pointer(unsigned code, int result, const void *pointer, int module = kAnyTarget);
  void on_info(unsigned code, InfoHandler handler, int module = kAnyTarget);

  // The next call of the entry answers `result` and does nothing else.
  void refuse_next(RDI_EntryIndex entry, int result);
  // The next RDI_Read or RDI_CPURead fails inside the target: with a
  // language exception, or with a store to an address no program owns (an
  // access violation on hosts that report one as a structured exception).
  enum class Fault { language, access_violation };
  void fault_next(RDI_EntryIndex entry, Fault fault);

  void set_cpu_names(const std::vector<std::string> &names);
  void set_driver_names(const std::vector<std::string> &names);
  void set_error_text(int code, const std::string &text);
  std::vector<ConfigBlock> config_blocks() const;
  // The blocks of the RDI 1.0 opens, oldest first.
  std::vector<Rdi10Open> rdi10_opens() const;
  void record_rdi10_open(unsigned type, const RDI10ConfigBlock *block);
  std::vector<uint8_t> loaded_agent() const;

  CallLog &log() { return log_; }
  const CallLog &log() const { return log_; }

  // The entries' work, called by the vector with the endpoint a handle led to
  // (null for an unknown handle).
  int serve_open_agent(RDI_AgentHandle *agent, unsigned type, ToolConf *config, const HostIF *hostif);
  int serve_close_agent(AgentEndpoint *target);
  int serve_open(AgentEndpoint *target, unsigned type, ToolConf *config, const HostIF *hostif);
  int serve_close(AgentEndpoint *target);
  int serve_read(AgentEndpoint *target, uint32_t source, void *destination, uint32_t *count, unsigned access);
  int serve_write(AgentEndpoint *target, const void *source, uint32_t destination, uint32_t *count, unsigned access);
  int serve_cpu_read(AgentEndpoint *target, unsigned mode, uint32_t mask, uint32_t *values);
  int serve_cpu_write(AgentEndpoint *target, unsigned mode, uint32_t mask, const uint32_t *values);
  int serve_cp_read(AgentEndpoint *target, unsigned number, uint32_t mask, uint32_t *values);
  int serve_cp_write(AgentEndpoint *target, unsigned number, uint32_t mask, const uint32_t *values);
  int serve_set_point(AgentEndpoint *target, bool watch, uint32_t address, unsigned type, unsigned data_type,
                      uint32_t bound, RDI_ThreadHandle thread, RDI_PointHandle *point);
  int serve_clear_point(AgentEndpoint *target, bool watch, RDI_PointHandle point);
  int serve_run(AgentEndpoint *target, bool step, RDI_ModuleHandle *module, unsigned stop_others, unsigned count,
                RDI_PointHandle *point);
  int serve_info(AgentEndpoint *target, unsigned code, void *arg1, void *arg2);
  int serve_point_inquiry(AgentEndpoint *target, uint32_t *address, unsigned type, unsigned data_type,
                          uint32_t *bound);
  int serve_add_config(AgentEndpoint *target, uint32_t size);
  int serve_load_config_data(AgentEndpoint *target, uint32_t size, const char *data);
  int serve_select_config(AgentEndpoint *target, unsigned aspect, const char *name, unsigned version_kind,
                          unsigned requested, unsigned *actual);
  const RDI_NameList *serve_names(AgentEndpoint *target, bool cpu);
  int serve_err_mess(AgentEndpoint *target, char *buffer, int length, int code);
  int serve_load_agent(AgentEndpoint *target, uint32_t destination, uint32_t size, RDI_GetBufferProc *read_piece,
                       void *read_argument);
  int serve_target_is_dead(AgentEndpoint *target);

  // The endpoint behind a handle of this agent, or null.  A null handle leads
  // to the first module (or the agent when it has none).
  AgentEndpoint *endpoint_for(const void *handle);

 private:
  struct Module;
  struct InfoEntry {
    InfoHandler handler;  // set, or else the fixed answer below
    int result = 0;
    std::vector<uint8_t> arg1_bytes;  // written through argument 1 as they are
    std::vector<uint8_t> arg2_bytes;
  };
  struct NameTable {
    std::vector<std::string> texts;
    std::vector<const char *> pointers;
    RDI_NameList list{0, nullptr};
  };

  Module &module_at(int module);
  const Module &module_at(int module) const;
  // The module whose registers a call on this endpoint uses, or null.
  Module *module_of(AgentEndpoint *target);
  bool take_forced(RDI_EntryIndex entry, int *result);
  // Raises the fault scripted for the entry, if any (without the lock held).
  void raise_fault(RDI_EntryIndex entry);
  int module_number(AgentEndpoint *target) const;
  static void set_names(NameTable &table, const std::vector<std::string> &names);
  int answer_modules(void *arg1, void *arg2);
  const InfoEntry *info_entry(int module, unsigned code) const;

  mutable std::mutex mutex_;
  std::condition_variable run_state_;
  AgentEndpoint agent_endpoint_;
  RDI_ProcVec agent_vector_;
  std::vector<std::unique_ptr<Module>> modules_;

  int open_result_ = RDIError_NoError;
  bool opened_ = false;
  unsigned open_type_ = 0;
  ToolConf *opened_config_ = nullptr;
  const HostIF *opened_hostif_ = nullptr;

  AgentMemory memory_;
  int memory_fault_result_ = RDIError_DataAbort;
  AgentPoints points_;
  std::deque<ScriptedStop> stops_;
  bool waiting_for_stop_ = false;
  bool stop_requested_ = false;
  std::map<std::pair<int, unsigned>, InfoEntry> info_table_;
  std::map<RDI_EntryIndex, std::deque<int>> forced_;
  std::map<RDI_EntryIndex, std::deque<Fault>> faults_;
  NameTable cpu_names_;
  NameTable driver_names_;
  std::map<int, std::string> error_texts_;
  std::vector<ConfigBlock> config_blocks_;
  std::vector<Rdi10Open> rdi10_opens_;
  std::vector<uint8_t> loaded_agent_;
  CallLog log_;
};

}  // namespace testkit

#endif
