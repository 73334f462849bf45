// The scripted agent's state and the work of each RDI entry: memory,
// registers, coprocessors, points, scripted stops, the Info table and the
// call log.
#include "scripted_agent.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "agent_vector.h"

namespace testkit {

namespace {

// A pointer argument as a log word: the whole pointer.
uintptr_t word_of(const void *pointer) { return reinterpret_cast<uintptr_t>(pointer); }

// Copies size raw bytes in host order, so a scripted answer no longer depends on the memory it was
// built from. A size of zero gives an empty vector.
std::vector<uint8_t> bytes_of(const void *data, size_t size) {
  const uint8_t *bytes = static_cast<const uint8_t *>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

// Reads a 32-bit word that the caller may have left out: null gives 0, so the log can show a count
// before the arguments are checked. memcpy makes no demand on the pointer's alignment.
uint32_t word_at(const void *pointer) {
  uint32_t word = 0;
  if (pointer) std::memcpy(&word, pointer, sizeof word);
  return word;
}

// An open may succeed with a result other than RDIError_NoError, because some codes also report
// byte order or a target that is executing. Comparing with NoError alone would leave such agents
// and modules marked as not opened.
bool is_open_success(int result) {
  return result == RDIError_NoError || result == RDIError_LittleEndian || result == RDIError_BigEndian ||
         result == RDIError_Executing || result == RDIError_ExecutingLittleEndian ||
         result == RDIError_ExecutingBigEndian || result == RDIError_SoftInitialiseError;
}

// Last register number that a mask can select in a module with banked registers; the loops ignore
// mask bits above it. Modules with grouped registers use all 32 mask bits instead.
constexpr unsigned kHighestMaskBit = AgentReg_SPSR;
constexpr unsigned kHighestGroupBit = 31;

}  // namespace

// One module of the agent with all its scripted state. Its entry and the handles given to callers
// point into this object, so it is held through a pointer in modules_ and must keep its address
// when that vector grows.
struct ScriptedAgent::Module {
  AgentEndpoint endpoint;  // the module handle points here
  ModuleSetup setup;
  RDI_ProcVec vector;
  RDIModuleEntry entry;
  // Used by modules without grouped_registers; the others keep their values in groups, and
  // setup.grouped_registers decides which store the register reads and writes go to.
  BankedRegisters registers;
  std::map<std::pair<unsigned, unsigned>, uint32_t> groups;  // grouped registers by (mode, number)
  std::map<unsigned, std::deque<int>> group_failures;        // scripted read failures by mode
  AgentCoprocessors coprocessors;
  bool opened = false;
};

ScriptedStop ScriptedStop::with(int result, std::optional<uint32_t> pc, RDI_PointHandle point) {
  ScriptedStop stop;
  stop.result = result;
  stop.pc = pc;
  stop.point = point;
  return stop;
}

// Builds a stop that blocks the run until serve_info receives the Stop signal, and then reports
// RDIError_UserInterrupt with the optional pc.
ScriptedStop ScriptedStop::until_stop_request(std::optional<uint32_t> pc) {
  ScriptedStop stop = with(RDIError_UserInterrupt, pc);
  stop.wait_for_stop_request = true;
  return stop;
}

// The agent's own endpoint carries a pointer back to this object, and the object registers itself,
// so it must stay at one address until the destructor unregisters it.
ScriptedAgent::ScriptedAgent() : agent_endpoint_{this, kAgentTarget}, agent_vector_(scripted_agent_vector()) {
  register_scripted_agent(this);
}

ScriptedAgent::~ScriptedAgent() { unregister_scripted_agent(this); }

// ---- set-up and inspection -------------------------------------------------

void ScriptedAgent::set_open_result(int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  open_result_ = result;
}

bool ScriptedAgent::opened() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_;
}

unsigned ScriptedAgent::open_type() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_type_;
}

ToolConf *ScriptedAgent::opened_config() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_config_;
}

const HostIF *ScriptedAgent::opened_hostif() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_hostif_;
}

// Appends a module and returns its index, which is also the number stored in its endpoint. The
// index is taken before the push: with two modules present, the new one gets 2 in both places.
int ScriptedAgent::add_module(const ModuleSetup &setup) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto module = std::make_unique<Module>();
  module->endpoint = {this, static_cast<int>(modules_.size())};
  module->setup = setup;
  module->vector = scripted_agent_vector();
  // Zeroing first means that a type or name shorter than eight characters is followed by zero
  // bytes. One of eight or more is cut to eight and gets no terminator from the copy.
  std::memset(&module->entry, 0, sizeof module->entry);
  std::memcpy(module->entry.type, setup.type.data(), std::min<size_t>(setup.type.size(), 8));
  // The long name is passed from the module's own copy of the set-up, not from the caller's
  // argument, so its characters live as long as the module does. The short name is used only when
  // there is no long one.
  if (!module->setup.long_name.empty())
    RDIModuleEntry_SetLongName(&module->entry, module->setup.long_name.c_str());
  else
    std::memcpy(module->entry.name, setup.name.data(), std::min<size_t>(setup.name.size(), 8));
  // Without own_vector the entry carries a null vector pointer. With it, the entry points at the
  // module's vector itself, so a later withhold_entry shows through entries that were already
  // copied out.
  module->entry.rdi = setup.own_vector ? &module->vector : nullptr;
  module->entry.handle = &module->endpoint;
  modules_.push_back(std::move(module));
  return static_cast<int>(modules_.size() - 1);
}

size_t ScriptedAgent::module_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return modules_.size();
}

// Bounds check shared by the set-up and inspection calls: a negative or too large index throws
// std::out_of_range. It takes no lock itself, so the caller must hold mutex_; the caller's lock
// guard releases it when this throws.
ScriptedAgent::Module &ScriptedAgent::module_at(int module) {
  if (module < 0 || static_cast<size_t>(module) >= modules_.size())
    throw std::out_of_range("scripted agent: no module " + std::to_string(module));
  return *modules_[module];
}

const ScriptedAgent::Module &ScriptedAgent::module_at(int module) const {
  // Casting const away lets both overloads share one check; the result is const again, so a const
  // caller still cannot change the module.
  return const_cast<ScriptedAgent *>(this)->module_at(module);
}

RDI_ModuleHandle ScriptedAgent::module_handle(int module) {
  std::lock_guard<std::mutex> lock(mutex_);
  return &module_at(module).endpoint;
}

RDIModuleEntry ScriptedAgent::module_entry(int module) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return module_at(module).entry;
}

bool ScriptedAgent::module_opened(int module) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return module_at(module).opened;
}

// Clears one function pointer in the agent's or a module's vector, so the entry appears as not
// provided. An entry index out of range is ignored, but an unknown module throws before that test
// is reached.
void ScriptedAgent::withhold_entry(RDI_EntryIndex entry, int module) {
  std::lock_guard<std::mutex> lock(mutex_);
  RDI_ProcVec &vector = module == kAgentTarget ? agent_vector_ : module_at(module).vector;
  if (static_cast<int>(entry) < 0 || static_cast<int>(entry) >= RDIEntry_Count) return;
  // Treats the vector as a row of pointer-sized slots that starts at open_agent and follows the
  // order of RDI_EntryIndex. With 8-byte pointers, index 3 lies 24 bytes past open_agent. Adding
  // or moving a vector member must keep the two orders in step.
  char *slot = reinterpret_cast<char *>(&vector) + offsetof(RDI_ProcVec, open_agent) + entry * sizeof(void *);
  std::memset(slot, 0, sizeof(void *));
}

void ScriptedAgent::set_big_endian(bool big_endian) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.set_big_endian(big_endian);
}

void ScriptedAgent::add_unreadable_range(uint32_t low, uint32_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.add_unreadable_range(low, size);
}

void ScriptedAgent::add_unwritable_range(uint32_t low, uint32_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.add_unwritable_range(low, size);
}

void ScriptedAgent::set_memory_fault_result(int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_fault_result_ = result;
}

void ScriptedAgent::store_bytes(uint32_t address, const std::vector<uint8_t> &bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.store_bytes(address, bytes);
}

std::vector<uint8_t> ScriptedAgent::load_bytes(uint32_t address, uint32_t count) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_.load_bytes(address, count);
}

void ScriptedAgent::store_word(uint32_t address, uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.store_word(address, value);
}

uint32_t ScriptedAgent::load_word(uint32_t address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_.load_word(address);
}

void ScriptedAgent::store_half(uint32_t address, uint16_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.store_half(address, value);
}

uint16_t ScriptedAgent::load_half(uint32_t address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_.load_half(address);
}

// Stores into whichever register store serve_cpu_read will use for this module, so a value set
// here is the one a later read returns.
void ScriptedAgent::set_register(int module, unsigned mode, unsigned reg, uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Module &target = module_at(module);
  if (target.setup.grouped_registers)
    target.groups[{mode, reg}] = value;
  else
    target.registers.write(mode, reg, value);
}

// Queues one failure for a mode; several are used up in the order added, one for each read. Only
// modules with grouped registers take from this queue, as serve_cpu_read does not consult it for
// banked ones.
void ScriptedAgent::fail_register_read(int module, unsigned mode, int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  module_at(module).group_failures[mode].push_back(result);
}

uint32_t ScriptedAgent::register_value(int module, unsigned mode, unsigned reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Module &target = module_at(module);
  if (!target.setup.grouped_registers) return target.registers.read(mode, reg);
  // Uses find, since operator[] would insert and cannot be called on a const map. A register that
  // was never set reads as 0, the same as in serve_cpu_read.
  auto it = target.groups.find({mode, reg});
  return it == target.groups.end() ? 0 : it->second;
}

void ScriptedAgent::define_coprocessor(int module, unsigned number, const std::vector<unsigned> &sizes_in_words) {
  std::lock_guard<std::mutex> lock(mutex_);
  module_at(module).coprocessors.define(number, sizes_in_words);
}

void ScriptedAgent::set_coprocessor_register(int module, unsigned number, unsigned reg,
                                             const std::vector<uint32_t> &words) {
  std::lock_guard<std::mutex> lock(mutex_);
  module_at(module).coprocessors.set(number, reg, words);
}

std::vector<uint32_t> ScriptedAgent::coprocessor_register(int module, unsigned number, unsigned reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return module_at(module).coprocessors.get(number, reg);
}

void ScriptedAgent::set_point_handles(RDI_PointHandle first, uint32_t step) {
  std::lock_guard<std::mutex> lock(mutex_);
  points_.set_handles(first, step);
}

void ScriptedAgent::refuse_point_at(uint32_t address, int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  points_.refuse_at(address, result);
}

std::vector<AgentPoint> ScriptedAgent::points() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return points_.points();
}

// Adds to one queue shared by Execute and Step. Each run that is not refused takes the front stop,
// so the stops must be scripted in the order in which the runs will happen.
void ScriptedAgent::script_stop(const ScriptedStop &stop) {
  std::lock_guard<std::mutex> lock(mutex_);
  stops_.push_back(stop);
}

size_t ScriptedAgent::scripted_stops_left() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stops_.size();
}

// Blocks the calling thread until a run is waiting at a stop with wait_for_stop_request. Runs that
// answer at once do not raise the flag, so script such a stop first. The wait releases mutex_,
// which lets the run go ahead.
void ScriptedAgent::wait_until_running() {
  std::unique_lock<std::mutex> lock(mutex_);
  run_state_.wait(lock, [this] { return waiting_for_stop_; });
}

// Scripts a fixed answer. The words become raw bytes that serve_info copies out: two words write 8
// bytes, and an empty list leaves that argument untouched. A second answer for the same module and
// code replaces the first, handler included.
void ScriptedAgent::answer_info(unsigned code, int result, const std::vector<uint32_t> &arg1_words,
                                const std::vector<uint32_t> &arg2_words, int module) {
  std::lock_guard<std::mutex> lock(mutex_);
  InfoEntry entry;
  entry.result = result;
  entry.arg1_bytes = bytes_of(arg1_words.data(), arg1_words.size() * sizeof(uint32_t));
  entry.arg2_bytes = bytes_of(arg2_words.data(), arg2_words.size() * sizeof(uint32_t));
  info_table_[{module, code}] = entry;
}

void ScriptedAgent::answer_info_pointer(unsigned code, int result, const void *pointer, int module) {
  std::lock_guard<std::mutex> lock(mutex_);
  InfoEntry entry;
  entry.result = result;
  // Stores the bytes of the pointer itself, not what it points to, so the full pointer width
  // reaches the caller. The object pointed to must stay alive for as long as the answer can be
  // read.
  entry.arg1_bytes = bytes_of(&pointer, sizeof pointer);
  info_table_[{module, code}] = entry;
}

// Scripts a function in place of fixed bytes. serve_info prefers the handler whenever one is set,
// and the handler's return value becomes the result of the call.
void ScriptedAgent::on_info(unsigned code, InfoHandler handler, int module) {
  std::lock_guard<std::mutex> lock(mutex_);
  InfoEntry entry;
  entry.handler = std::move(handler);
  info_table_[{module, code}] = entry;
}

// Queues a result that the next call of this entry returns instead of doing its work; take_forced
// uses the queue in order. RDIError_NoError can be queued too, and then the call reports success
// without having any effect.
void ScriptedAgent::refuse_next(RDI_EntryIndex entry, int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  forced_[entry].push_back(result);
}

// Rebuilds a name table from its own copies of the strings. The order matters: the texts must be
// in place before pointers to them are taken, and the pointer array must be complete before its
// address goes into the list, as growth could move it. Pointers from an earlier list no longer
// hold afterwards.
void ScriptedAgent::set_names(NameTable &table, const std::vector<std::string> &names) {
  table.texts = names;
  table.pointers.clear();
  for (const std::string &text : table.texts) table.pointers.push_back(text.c_str());
  table.list.count = static_cast<int32_t>(table.pointers.size());
  table.list.names = table.pointers.data();
}

void ScriptedAgent::set_cpu_names(const std::vector<std::string> &names) {
  std::lock_guard<std::mutex> lock(mutex_);
  set_names(cpu_names_, names);
}

void ScriptedAgent::set_driver_names(const std::vector<std::string> &names) {
  std::lock_guard<std::mutex> lock(mutex_);
  set_names(driver_names_, names);
}

void ScriptedAgent::set_error_text(int code, const std::string &text) {
  std::lock_guard<std::mutex> lock(mutex_);
  error_texts_[code] = text;
}

std::vector<Rdi10Open> ScriptedAgent::rdi10_opens() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rdi10_opens_;
}

// Keeps the strings as copies, because the pointers inside the block belong to the caller and may
// not last beyond the call. The copying needs no shared state, so the lock is taken just for the
// push.
void ScriptedAgent::record_rdi10_open(unsigned type, const RDI10ConfigBlock *block) {
  Rdi10Open open;
  open.type = type;
  if (block) {
    open.block = *block;
    // Keeps a null pointer (nullopt) apart from an empty string, so a test can tell whether a word
    // was supplied at all.
    auto text = [](const char *word) { return word ? std::optional<std::string>(word) : std::nullopt; };
    open.ethernet_target = text(block->ethernet_target);
    open.config_to_load = text(block->config_to_load);
    open.mem_config_to_load = text(block->mem_config_to_load);
    open.target_name = text(block->target_name);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  rdi10_opens_.push_back(open);
}

std::vector<ConfigBlock> ScriptedAgent::config_blocks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_blocks_;
}

std::vector<uint8_t> ScriptedAgent::loaded_agent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loaded_agent_;
}

// ---- handles ----------------------------------------------------------------

AgentEndpoint *ScriptedAgent::endpoint_for(const void *handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!handle) return modules_.empty() ? &agent_endpoint_ : &modules_[0]->endpoint;
  if (handle == &agent_endpoint_) return &agent_endpoint_;
  for (auto &module : modules_)
    if (handle == &module->endpoint) return &module->endpoint;
  return nullptr;
}

// Finds the module an entry works on; null for an unknown handle, or for the agent handle when no
// module exists. The caller must hold mutex_.
ScriptedAgent::Module *ScriptedAgent::module_of(AgentEndpoint *target) {
  if (!target) return nullptr;
  if (target->module >= 0) return modules_[target->module].get();
  return modules_.empty() ? nullptr : modules_[0].get();  // the agent handle stands for the first module
}

// Gives the number the log shows for a handle. An agent handle keeps its own number here and is
// not shown as the first module, unlike in module_of.
int ScriptedAgent::module_number(AgentEndpoint *target) const { return target ? target->module : kUnknownTarget; }

// Queues a fault for an entry; serve_read and serve_cpu_read each use up one per call through
// raise_fault.
void ScriptedAgent::fault_next(RDI_EntryIndex entry, Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_[entry].push_back(fault);
}

// Raises the next queued fault for the entry, or returns when there is none. It locks mutex_
// itself, so entries call it before taking the lock. A call that faults has begun in the log but
// does not reach its finish.
void ScriptedAgent::raise_fault(RDI_EntryIndex entry) {
  Fault fault;
  {
    // The inner block ends the lock before the fault is raised: a bad memory access need not
    // unwind the stack, and a lock still held then could stay locked for good.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = faults_.find(entry);
    if (it == faults_.end() || it->second.empty()) return;
    fault = it->second.front();
    it->second.pop_front();
  }
  if (fault == Fault::language) throw std::runtime_error("scripted agent: a fault inside the target");
  // An address in the first page, which no program owns (read from a
  // volatile word, so that the compiler sees no constant address).
  volatile uintptr_t address = 0x10;
  *reinterpret_cast<volatile uint32_t *>(address) = 1;
}

// Takes the oldest forced result for the entry, if there is one. *result is written only when this
// returns true, so callers keep their default otherwise. The caller must hold mutex_.
bool ScriptedAgent::take_forced(RDI_EntryIndex entry, int *result) {
  auto it = forced_.find(entry);
  if (it == forced_.end() || it->second.empty()) return false;
  *result = it->second.front();
  it->second.pop_front();
  return true;
}

// ---- entries ----------------------------------------------------------------

int ScriptedAgent::serve_open_agent(RDI_AgentHandle *agent, unsigned type, ToolConf *config, const HostIF *hostif) {
  uint64_t call = log_.begin("RDI_OpenAgent", kAgentTarget, {type, word_of(config), word_of(hostif)});
  int result;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!take_forced(RDIEntry_OpenAgent, &result)) {
      // The handle is handed out only when bit 0 of type is clear; with the bit set, the caller's
      // handle word is left alone.
      if (!(type & 1u) && agent) *agent = &agent_endpoint_;
      open_type_ = type;
      opened_config_ = config;
      opened_hostif_ = hostif;
      result = open_result_;
      opened_ = is_open_success(result);
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_close_agent(AgentEndpoint *target) {
  uint64_t call = log_.begin("RDI_CloseAgent", module_number(target), {});
  // This default stands when the handle matched no endpoint; a forced result then also stays
  // queued for a later call.
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!take_forced(RDIEntry_CloseAgent, &result)) {
      opened_ = false;
      result = RDIError_NoError;
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_open(AgentEndpoint *target, unsigned type, ToolConf *config, const HostIF *hostif) {
  uint64_t call = log_.begin("RDI_Open", module_number(target), {type, word_of(config), word_of(hostif)});
  int result = RDIError_NotInitialised;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Module *module = module_of(target);
    // The test for a module comes first, so an open that finds none returns
    // RDIError_NotInitialised and does not use up a forced result.
    if (module && !take_forced(RDIEntry_Open, &result)) {
      result = module->setup.open_result;
      // Set from the result on every unforced open, so a failing open also clears the mark left by
      // an earlier success.
      module->opened = is_open_success(result);
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_close(AgentEndpoint *target) {
  uint64_t call = log_.begin("RDI_Close", module_number(target), {});
  int result = RDIError_NotInitialised;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Module *module = module_of(target);
    if (module && !take_forced(RDIEntry_Close, &result)) {
      module->opened = false;
      result = RDIError_NoError;
    }
  }
  log_.finish(call, result);
  return result;
}

// Count is both input and output: the bytes wanted on entry, the bytes moved on return. If 16 are
// asked for and the memory stops after 10, *count becomes 10 and the result is
// memory_fault_result_.
int ScriptedAgent::serve_read(AgentEndpoint *target, uint32_t source, void *destination, uint32_t *count,
                              unsigned access) {
  uint64_t call = log_.begin("RDI_Read", module_number(target), {source, word_at(count), access});
  // Must come before the lock below, because raise_fault locks the same mutex.
  raise_fault(RDIEntry_Read);
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The empty branch is deliberate: take_forced has already stored the result, and neither
    // memory nor *count may change.
    if (take_forced(RDIEntry_Read, &result)) {
    } else if (!count || (*count && !destination)) {
      result = RDIError_BadValue;
    } else {
      uint32_t moved = memory_.read(source, static_cast<uint8_t *>(destination), *count);
      result = moved == *count ? RDIError_NoError : memory_fault_result_;
      *count = moved;
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_write(AgentEndpoint *target, const void *source, uint32_t destination, uint32_t *count,
                               unsigned access) {
  uint64_t call = log_.begin("RDI_Write", module_number(target), {destination, word_at(count), access});
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A forced result ends the work here, before anything is stored. Otherwise a null source
    // passes only when zero bytes are asked for.
    if (take_forced(RDIEntry_Write, &result)) {
    } else if (!count || (*count && !source)) {
      result = RDIError_BadValue;
    } else {
      uint32_t moved = memory_.write(destination, static_cast<const uint8_t *>(source), *count);
      result = moved == *count ? RDIError_NoError : memory_fault_result_;
      *count = moved;
    }
  }
  log_.finish(call, result);
  return result;
}

// Returns the selected registers packed in rising order, one value for each set mask bit. Mask
// 0x8005 fills values[0] to values[2] with registers 0, 2 and 15.
int ScriptedAgent::serve_cpu_read(AgentEndpoint *target, unsigned mode, uint32_t mask, uint32_t *values) {
  uint64_t call = log_.begin("RDI_CPURead", module_number(target), {mode, mask});
  raise_fault(RDIEntry_CPURead);
  int result = RDIError_NotInitialised;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Module *module = module_of(target);
    if (module && !take_forced(RDIEntry_CPURead, &result)) {
      auto &failures = module->group_failures[mode];
      // Checked before the scripted failures, so a call without a buffer does not use one up. An
      // empty mask needs no buffer.
      if (!values && mask) {
        result = RDIError_BadValue;
      } else if (module->setup.grouped_registers && !failures.empty()) {
        result = failures.front();
        failures.pop_front();
      } else if (module->setup.grouped_registers) {
        // A grouped register that was never set is created here with the value 0, so the read
        // still succeeds.
        for (unsigned reg = 0; reg <= kHighestGroupBit; ++reg)
          if (mask & (1u << reg)) *values++ = module->groups[{mode, reg}];
        result = RDIError_NoError;
      } else {
        for (unsigned reg = 0; reg <= kHighestMaskBit; ++reg)
          if (mask & (1u << reg)) *values++ = module->registers.read(mode, reg);
        result = RDIError_NoError;
      }
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_cpu_write(AgentEndpoint *target, unsigned mode, uint32_t mask, const uint32_t *values) {
  std::vector<uintptr_t> args{mode, mask};
  // Adds the written values to the log arguments, unpacked as the write loops below do it: k moves
  // on only at a set bit, so mask 0x5 logs values[0] for register 0 and values[1] for register 2.
  if (values)
    for (unsigned reg = 0, k = 0; reg <= kHighestGroupBit; ++reg)
      if (mask & (1u << reg)) args.push_back(values[k++]);
  uint64_t call = log_.begin("RDI_CPUWrite", module_number(target), args);
  int result = RDIError_NotInitialised;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Module *module = module_of(target);
    if (module && !take_forced(RDIEntry_CPUWrite, &result)) {
      // A null buffer is refused before any register changes; with an empty mask it is accepted
      // and nothing is written.
      if (!values && mask) {
        result = RDIError_BadValue;
      } else if (module->setup.grouped_registers) {
        for (unsigned reg = 0; reg <= kHighestGroupBit; ++reg)
          if (mask & (1u << reg)) module->groups[{mode, reg}] = *values++;
        result = RDIError_NoError;
      } else {
        for (unsigned reg = 0; reg <= kHighestMaskBit; ++reg)
          if (mask & (1u << reg)) module->registers.write(mode, reg, *values++);
        result = RDIError_NoError;
      }
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_cp_read(AgentEndpoint *target, unsigned number, uint32_t mask, uint32_t *values) {
  uint64_t call = log_.begin("RDI_CPRead", module_number(target), {number, mask});
  int result = RDIError_NotInitialised;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Module *module = module_of(target);
    if (module && !take_forced(RDIEntry_CPRead, &result)) {
      // The coprocessor must be defined before its register sizes mean anything, so an unknown
      // number is reported first. A null buffer is an error only if the mask selects at least one
      // word.
      if (!module->coprocessors.defined(number))
        result = RDIError_UnknownCoPro;
      else if (!values && module->coprocessors.words_for(number, mask))
        result = RDIError_BadValue;
      else
        result = module->coprocessors.read(number, mask, values) ? RDIError_NoError : RDIError_UnknownCoPro;
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_cp_write(AgentEndpoint *target, unsigned number, uint32_t mask, const uint32_t *values) {
  std::vector<uintptr_t> args{number, mask};
  {
    // This first lock only measures the data for the log, since a coprocessor register can span
    // several words. It ends before the log call, and the module is looked up again under the
    // second lock because the state may have changed in between.
    std::lock_guard<std::mutex> lock(mutex_);
    Module *module = module_of(target);
    size_t words = module && values ? module->coprocessors.words_for(number, mask) : 0;
    args.insert(args.end(), values, values + words);
  }
  uint64_t call = log_.begin("RDI_CPWrite", module_number(target), args);
  int result = RDIError_NotInitialised;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Module *module = module_of(target);
    if (module && !take_forced(RDIEntry_CPWrite, &result)) {
      if (!module->coprocessors.defined(number))
        result = RDIError_UnknownCoPro;
      else if (!values && module->coprocessors.words_for(number, mask))
        result = RDIError_BadValue;
      else
        result = module->coprocessors.write(number, mask, values) ? RDIError_NoError : RDIError_UnknownCoPro;
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_set_point(AgentEndpoint *target, bool watch, uint32_t address, unsigned type,
                                   unsigned data_type, uint32_t bound, RDI_ThreadHandle thread,
                                   RDI_PointHandle *point) {
  // The log shows data_type for watchpoints only, because a breakpoint call has no such argument.
  std::vector<uintptr_t> args = watch ? std::vector<uintptr_t>{address, type, data_type, bound, word_of(thread)}
                                      : std::vector<uintptr_t>{address, type, bound, word_of(thread)};
  uint64_t call = log_.begin(watch ? "RDI_SetWatch" : "RDI_SetBreak", module_number(target), args);
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!take_forced(watch ? RDIEntry_SetWatch : RDIEntry_SetBreak, &result)) {
      AgentPoint wanted;
      wanted.watch = watch;
      // A point set through the agent handle is recorded against module 0, in line with module_of.
      wanted.module = target->module < 0 ? 0 : target->module;
      wanted.address = address;
      wanted.type = type;
      wanted.data_type = data_type;
      wanted.bound = bound;
      // The point table picks the handle and may refuse the address; its result is passed on as it
      // is.
      result = points_.set(wanted, point);
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_clear_point(AgentEndpoint *target, bool watch, RDI_PointHandle point) {
  uint64_t call = log_.begin(watch ? "RDI_ClearWatch" : "RDI_ClearBreak", module_number(target), {point});
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A forced result leaves the point in the table, so it can still be cleared by a later call.
    if (!take_forced(watch ? RDIEntry_ClearWatch : RDIEntry_ClearBreak, &result))
      result = points_.clear(watch, point);
  }
  log_.finish(call, result);
  return result;
}

// Serves both Execute and Step by playing the next scripted stop. The step count is only logged: a
// step of 5 still uses up one stop. A run in a waiting stop blocks its own thread and gives up
// mutex_ while it waits, so that another thread can send the Stop signal.
int ScriptedAgent::serve_run(AgentEndpoint *target, bool step, RDI_ModuleHandle *module, unsigned stop_others,
                             unsigned count, RDI_PointHandle *point) {
  // The module the call names through its in/out word; the log shows it.
  AgentEndpoint *named = module ? endpoint_for(*module) : nullptr;
  // The agent handle counts as module 0, and a handle that matches nothing as kUnknownTarget.
  // endpoint_for takes mutex_ itself, so this has to be settled before the lock below.
  int named_module = named ? (named->module < 0 ? 0 : named->module) : kUnknownTarget;
  if (target && !module) named_module = 0;
  std::vector<uintptr_t> args =
      step ? std::vector<uintptr_t>{stop_others, count} : std::vector<uintptr_t>{stop_others};
  uint64_t call = log_.begin(step ? "RDI_Step" : "RDI_Execute", named_module, args);
  int result = RDIError_NotInitialised;
  if (target) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A forced result leaves *module, *point and the queued stops untouched, so the next run still
    // finds its stop.
    if (take_forced(step ? RDIEntry_Step : RDIEntry_Execute, &result)) {
    } else if (stops_.empty()) {
      // With no stop scripted, the run ends at once with success and reports that no point caused
      // it.
      if (point) *point = RDI_NoPointHandle;
      result = RDIError_NoError;
    } else {
      ScriptedStop stop = stops_.front();
      stops_.pop_front();
      if (stop.wait_for_stop_request) {
        // The flag is set before the notify, both under the lock, so a thread in
        // wait_until_running sees it when it wakes.
        waiting_for_stop_ = true;
        run_state_.notify_all();
        if (stop.print_every_ms == 0) {
          // The predicate is tested before sleeping, so a stop request that came in before this
          // run ends the wait at once.
          run_state_.wait(lock, [this] { return stop_requested_; });
        } else {
          // Prints as a running target does, without the lock: the host
          // interface may call back into the agent.
          while (!run_state_.wait_for(lock, std::chrono::milliseconds(stop.print_every_ms),
                                      [this] { return stop_requested_; })) {
            // The pointer is read while the lock is held, as an open on another thread may replace
            // it; the local copy is then used without the lock.
            const HostIF *hostif = opened_hostif_;
            lock.unlock();
            if (hostif && hostif->write_text) hostif->write_text(hostif->console_handle, ".", 1);
            // The wait needs the lock held on entry and tests stop_requested_ under it, so it is
            // taken again before the next round.
            lock.lock();
          }
        }
        // Uses up the request; left set, it would end the next waiting stop before anyone asked
        // for one.
        stop_requested_ = false;
        waiting_for_stop_ = false;
      }
      // The script may name the module that stops; otherwise it is the one the call named. With
      // stop.module 1 and a call for module 0, the pc goes to module 1 and *module is changed to
      // its handle.
      int stopping = stop.module >= 0 ? stop.module : named_module;
      // A number outside the module list skips the pc and handle updates, while the point and the
      // result are still delivered.
      if (stopping >= 0 && static_cast<size_t>(stopping) < modules_.size()) {
        if (stop.pc) modules_[stopping]->registers.write(RDIMode_Current, AgentReg_PC, *stop.pc);
        if (stop.module >= 0 && module) *module = &modules_[stopping]->endpoint;
      }
      if (point) *point = stop.point;
      result = stop.result;
    }
  }
  log_.finish(call, result);
  return result;
}

// Looks for an answer scripted for this very module first and then for one under kAnyTarget, so a
// specific answer overrides the general one. The pointer leads into info_table_ and is good only
// while the caller holds mutex_.
const ScriptedAgent::InfoEntry *ScriptedAgent::info_entry(int module, unsigned code) const {
  auto own = info_table_.find({module, code});
  if (own != info_table_.end()) return &own->second;
  auto any = info_table_.find({kAnyTarget, code});
  return any != info_table_.end() ? &any->second : nullptr;
}

// *count is the room in the array on entry and the full number of modules on return. With room for
// 2 and 3 modules present, two entries are copied and 3 comes back, so a caller can ask with 0
// first to learn the size. The caller must hold mutex_.
int ScriptedAgent::answer_modules(void *arg1, void *arg2) {
  uint32_t *count = static_cast<uint32_t *>(arg1);
  RDIModuleEntry *array = static_cast<RDIModuleEntry *>(arg2);
  if (count && *count && array) {
    size_t copy = std::min<size_t>(*count, modules_.size());
    for (size_t i = 0; i < copy; ++i) array[i] = modules_[i]->entry;
  }
  if (count) *count = static_cast<uint32_t>(modules_.size());
  return RDIError_NoError;
}

// Answers in a fixed order of preference: a forced result, the Stop signal, a scripted entry, the
// built-in module list, and at last RDIError_UnimplementedMessage. A script for RDIInfo_Modules
// therefore replaces the built-in list.
int ScriptedAgent::serve_info(AgentEndpoint *target, unsigned code, void *arg1, void *arg2) {
  // The code is tested first because arg1 may be read as a word only for a signal; for other codes
  // it can be something else.
  bool stop_request = code == RDIInfo_Signal && word_at(arg1) == RDISignal_Stop;
  // A stop request is logged by its signal value instead of by addresses, which change from run to
  // run, so a test can compare it directly.
  std::vector<uintptr_t> args = stop_request ? std::vector<uintptr_t>{code, RDISignal_Stop}
                                             : std::vector<uintptr_t>{code, word_of(arg1), word_of(arg2)};
  uint64_t call = log_.begin("RDI_Info", module_number(target), args);
  int result = RDIError_NotInitialised;
  InfoHandler handler;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (take_forced(RDIEntry_Info, &result)) {
    } else if (stop_request) {
      // Remembered as a flag, so a request is not lost when no run is waiting yet. notify_all is
      // needed because wait_until_running sleeps on the same condition variable and might
      // otherwise take the only wake-up.
      stop_requested_ = true;
      run_state_.notify_all();
      result = RDIError_NoError;
    } else if (const InfoEntry *entry = info_entry(target->module, code)) {
      if (entry->handler) {
        handler = entry->handler;  // called below, without the lock
      } else {
        // Copies as many bytes as were scripted, whatever the caller expected, so the argument
        // must have room for the whole answer.
        if (arg1 && !entry->arg1_bytes.empty())
          std::memcpy(arg1, entry->arg1_bytes.data(), entry->arg1_bytes.size());
        if (arg2 && !entry->arg2_bytes.empty())
          std::memcpy(arg2, entry->arg2_bytes.data(), entry->arg2_bytes.size());
        result = entry->result;
      }
    } else if (code == RDIInfo_Modules && target->module == kAgentTarget) {
      // Only the agent handle gets the built-in list; the same code on a module handle needs a
      // scripted answer.
      result = answer_modules(arg1, arg2);
    } else {
      result = RDIError_UnimplementedMessage;
    }
  }
  // Runs on a copy of the handler and without mutex_, so the handler may use the agent's own
  // methods, which lock it, and may even replace its own entry in the table.
  if (handler) result = handler(InfoRequest{target->module, code, arg1, arg2});
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_point_inquiry(AgentEndpoint *target, uint32_t *address, unsigned type, unsigned data_type,
                                       uint32_t *bound) {
  uint64_t call =
      log_.begin("RDI_PointInquiry", module_number(target), {word_at(address), type, data_type, word_at(bound)});
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The inquiry accepts every point and leaves *address and *bound as the caller set them; only
    // a forced result makes it refuse.
    if (!take_forced(RDIEntry_PointInquiry, &result)) result = RDIError_NoError;
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_add_config(AgentEndpoint *target, uint32_t size) {
  uint64_t call = log_.begin("RDI_AddConfig", module_number(target), {size});
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!take_forced(RDIEntry_AddConfig, &result)) {
      // Starts a new block, and data loaded from now on goes into it. The declared size is only
      // recorded, so a test can compare it with the bytes that arrive.
      ConfigBlock block;
      block.declared_size = size;
      config_blocks_.push_back(block);
      result = RDIError_NoError;
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_load_config_data(AgentEndpoint *target, uint32_t size, const char *data) {
  uint64_t call = log_.begin("RDI_LoadConfigData", module_number(target), {size});
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (take_forced(RDIEntry_LoadConfigData, &result)) {
    } else if (size && !data) {
      result = RDIError_BadValue;
    } else {
      if (config_blocks_.empty()) config_blocks_.emplace_back();  // data without a declared block
      // Appends to the newest block, so data sent in several calls ends up joined: calls of 4 and
      // 6 bytes leave 10 in one block.
      config_blocks_.back().data.insert(config_blocks_.back().data.end(), data, data + size);
      result = RDIError_NoError;
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_select_config(AgentEndpoint *target, unsigned aspect, const char *name,
                                       unsigned version_kind, unsigned requested, unsigned *actual) {
  uint64_t call =
      log_.begin("RDI_SelectConfig", module_number(target), {aspect, version_kind, requested}, name ? name : "");
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!take_forced(RDIEntry_SelectConfig, &result)) {
      // Grants exactly the version asked for; after a forced result *actual stays as it was.
      if (actual) *actual = requested;
      result = RDIError_NoError;
    }
  }
  log_.finish(call, result);
  return result;
}

// Returns the agent's own table, not a copy, so the list holds until the names are set again.
// Without names the answer is null, not a list with a count of 0.
const RDI_NameList *ScriptedAgent::serve_names(AgentEndpoint *target, bool cpu) {
  uint64_t call = log_.begin(cpu ? "RDI_CPUNames" : "RDI_DriverNames", module_number(target), {});
  const RDI_NameList *list = nullptr;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    const NameTable &table = cpu ? cpu_names_ : driver_names_;
    if (!table.texts.empty()) list = &table.list;
  }
  log_.finish(call, list ? list->count : 0);  // the log shows the number of names
  return list;
}

// Copies the text scripted for the code and returns the number of characters, terminator not
// counted. An unknown code returns 0 and leaves the buffer alone.
int ScriptedAgent::serve_err_mess(AgentEndpoint *target, char *buffer, int length, int code) {
  uint64_t call =
      log_.begin("RDI_ErrMess", module_number(target), {static_cast<uint32_t>(length), static_cast<uint32_t>(code)});
  int written = 0;
  if (target && buffer && length > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto text = error_texts_.find(code);
    if (text != error_texts_.end()) {
      written = static_cast<int>(std::min<size_t>(text->second.size(), static_cast<size_t>(length)));
      std::memcpy(buffer, text->second.data(), written);
      // The terminator is added only if there is room: "abc" with length 8 gives 3 characters and
      // a zero byte, with length 3 just the characters. Callers must go by the returned count.
      if (written < length) buffer[written] = '\0';
    }
  }
  log_.finish(call, written);
  return written;
}

int ScriptedAgent::serve_load_agent(AgentEndpoint *target, uint32_t destination, uint32_t size,
                                    RDI_GetBufferProc *read_piece, void *read_argument) {
  uint64_t call = log_.begin("RDI_LoadAgent", module_number(target), {destination, size});
  int result = RDIError_NotInitialised;
  bool forced = false;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The forced result is taken under a short lock of its own, because the download below has to
    // run without one.
    forced = take_forced(RDIEntry_LoadAgent, &result);
  }
  if (target && !forced) {
    if (!read_piece) {
      result = RDIError_BadValue;
    } else {
      // The supplier is the caller's code: call it without holding the lock.
      std::vector<uint8_t> received;
      // Asks for pieces until the announced size is reached; a null or empty piece ends the
      // download early, which also keeps the loop from running for ever.
      while (received.size() < size) {
        uint32_t piece_length = 0;
        const char *piece = read_piece(read_argument, &piece_length);
        if (!piece || piece_length == 0) break;
        // Cuts off what goes beyond the announced size: for size 10 and pieces of 4, the third
        // piece gives only 2 bytes.
        size_t take = std::min<size_t>(piece_length, size - received.size());
        received.insert(received.end(), piece, piece + take);
      }
      std::lock_guard<std::mutex> lock(mutex_);
      loaded_agent_ = received;
      // What arrived is stored even if the download is incomplete, so loaded_agent and the memory
      // show the same bytes.
      memory_.store_bytes(destination, received);
      // A supplier that runs dry before the announced size leaves the download incomplete.
      result = received.size() == size ? RDIError_NoError : RDIError_NotInDownload;
    }
  }
  log_.finish(call, result);
  return result;
}

int ScriptedAgent::serve_target_is_dead(AgentEndpoint *target) {
  uint64_t call = log_.begin("RDI_TargetIsDead", module_number(target), {});
  int result = RDIError_NotInitialised;
  if (target) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The target counts as alive unless a forced result says otherwise; no other state is
    // consulted.
    if (!take_forced(RDIEntry_TargetIsDead, &result)) result = RDIError_NoError;
  }
  log_.finish(call, result);
  return result;
}

}  // namespace testkit
