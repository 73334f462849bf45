// The "RDI150t100" vector: an RDI 1.5 agent with one "Qor" module over an
// RDI 1.0 target, the "Conv:" log lines, the opening through CONVERTERSTATE,
// and the exports that make, update and free a converter.
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "rdi_conv_state.h"
#include "rdi_info.h"
#include "toolconf.h"

namespace {

// Presents an RDI 1.0 target as an RDI 1.5 agent with a single module. One state pointer serves as
// both agent and module handle, and each entry looks it up in the list of live states before using
// it, then logs the call and forwards it to the matching target function, or returns a fixed code
// when the target has none. The closed field links the open and close entries, so that the target
// is not opened or closed twice in the usual sequence. A converter is made first, its address
// stored in the tree, and the agent opened with that tree.
enum : int {
  NoState = 128,
  NoTarget = 129,
  NotOffered = 254,
  NoBreakpoints = 148,
  NoSuchPoint = 145,
  LittleEndianOpened = 240,
  BigEndianOpened = 241
};
enum : unsigned { Reopen = 1 };

// The live states.  The converter's entries run on the caller's thread, as
// every RDI call of one agent does, so the list takes no lock.
RDIConvState *live_states = nullptr;

// Not gated by the log mask; that test is in CONV_LOG. Without a host interface or a print
// function the text is dropped.
void print(const RDIConvState *state, const char *format, ...) {
  const HostIF *hostif = state->hostif;
  if (!hostif || !hostif->print) return;
  va_list args;
  va_start(args, format);
  hostif->print(hostif->print_handle, format, args);
  va_end(args);
}

// The do-while makes the macro one statement, so it can follow an if without braces. The format
// arguments are evaluated only when the mask has the calls bit, so they must not carry side
// effects the entry depends on.
#define CONV_LOG(state, ...)                                               \
  do {                                                                     \
    if ((state)->log_mask & RDIConvLog_Calls) print((state), __VA_ARGS__); \
  } while (0)

// The handle is compared with the live states before the cast, so a null or foreign value gives
// null without being dereferenced.
RDIConvState *state_of(void *handle) {
  return rdiconv_is_live(handle) ? static_cast<RDIConvState *>(handle) : nullptr;
}

// Three results count as success: 0, 240 and 241. The callers pass the code on unchanged, so a
// plain test against 0 would mistake the last two for failures.
bool opened(int result) { return result == 0 || result == LittleEndianOpened || result == BigEndianOpened; }

// The target receives the address of the state's own block, so it sees the values of the latest
// read. A failed open leaves closed as it was: 1 after a fresh open_agent, but still 0 when
// reopening a target that was open.
int open_target(RDIConvState *state, unsigned type, const HostIF *hostif, void *open_argument) {
  if (!state->target || !state->target->open) return NoTarget;
  int result = state->target->open(type, &state->block, hostif, open_argument);
  if (opened(result)) state->closed = 0;
  return result;
}

// Modes 0 to 3 pass unchanged and higher ones gain bit 4: 3 stays 3, while 4 becomes 0x14.
unsigned target_mode(unsigned mode) { return mode < 4 ? mode : mode | 0x10u; }

// ---- entries ----

int open_agent(RDI_AgentHandle *agent, unsigned type, ToolConf *config, const HostIF *hostif, void *open_argument) {
  RDIConvState *state;
  // A reopen relies on the handle the caller already holds and does not consult the tree. A first
  // open takes the state from the tree and hands it back through agent, which is set to null when
  // the lookup fails.
  if (type & Reopen) {
    state = agent ? state_of(*agent) : nullptr;
  } else {
    // The tree's value is accepted only when it names a live state: it may
    // come from a configuration file.
    state = state_of(config ? ToolConf_DLookupPtr(config, "CONVERTERSTATE", nullptr) : nullptr);
    if (agent) *agent = state;
    // Marked closed before the target is tried, so that if the open fails a later close_agent
    // returns 0 without calling the target's close.
    if (state) state->closed = 1;
  }
  if (!state) return NoTarget;
  // Kept for later use: print writes through this interface, and open falls back on it when its
  // caller gives none.
  if (hostif) state->hostif = hostif;
  CONV_LOG(state, "Conv: RDI_OpenAgent: type=%d\n", int(type));
  // Goes straight to print, so the banner appears whatever the log mask says, but only on a first
  // open.
  if (!(type & Reopen)) print(state, "RDI 1.5->1.0 Protocol converter vsn %s [%s]\n", "0.1", "Aug 12 2003");
  int result = open_target(state, type, state->hostif, open_argument);
  if (!opened(result)) CONV_LOG(state, "Conv: RDI_Open returned %d\n", result);
  return result;
}

int close_agent(RDI_AgentHandle agent) {
  RDIConvState *state = state_of(agent);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_CloseAgent (closed=%d)\n", int(state->closed));
  // After close has run, closed is 1 and the target's close is not called a second time. If the
  // module was never closed, the target is closed here; closed itself is not changed.
  if (state->closed) return 0;
  return state->target && state->target->close ? state->target->close() : 0;
}

int open(RDI_ModuleHandle module, unsigned type, ToolConf *, const HostIF *hostif, void *open_argument) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_Open: type=%d (closed=%d)\n", int(type), int(state->closed));
  if (!state->target || !state->target->open) return NoTarget;
  // After a successful open_agent the target is already open, so a plain module open has nothing
  // left to do. Once close has run, closed is 1 and the same call opens the target again. A reopen
  // always goes through to the target.
  if (!(type & Reopen) && !state->closed) return 0;
  // An interface passed here goes to the target for this open only; the one stored in the state
  // stays, and log lines still use it.
  int result = open_target(state, type, hostif ? hostif : state->hostif, open_argument);
  if (!opened(result)) CONV_LOG(state, "Conv: Open returned %d\n", result);
  return result;
}

int close(RDI_ModuleHandle module) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_Close (closed=%d)\n", int(state->closed));
  // Set before the target is called and whatever it returns, so a close that reports an error
  // still counts as closed for close_agent and open.
  state->closed = 1;
  return state->target && state->target->close ? state->target->close() : 0;
}

// The access argument reaches the log line only, as the 1.0 call has no place for it. The count
// pointer is handed on as it is, so the target deals with a null or updates the word itself.
int read(RDI_ModuleHandle module, uint32_t source, void *destination, uint32_t *count, unsigned access) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_Read(0x%08x, %d, %d)\n", unsigned(source), count ? int(*count) : 0, int(access));
  return state->target && state->target->read ? state->target->read(source, destination, count) : NotOffered;
}

int write(RDI_ModuleHandle module, const void *source, uint32_t destination, uint32_t *count, unsigned access) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_Write(0x%08x, %d, %d)\n", unsigned(destination), count ? int(*count) : 0, int(access));
  return state->target && state->target->write ? state->target->write(source, destination, count) : NotOffered;
}

int cpu_read(RDI_ModuleHandle module, unsigned mode, uint32_t mask, uint32_t *values) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_CPURead(0x%02x, 0x%08x)\n", mode, unsigned(mask));
  return state->target && state->target->cpu_read ? state->target->cpu_read(target_mode(mode), mask, values)
                                                  : NotOffered;
}

int cpu_write(RDI_ModuleHandle module, unsigned mode, uint32_t mask, const uint32_t *values) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_CPUWrite(0x%02x, 0x%08x)\n", mode, unsigned(mask));
  return state->target && state->target->cpu_write ? state->target->cpu_write(target_mode(mode), mask, values)
                                                   : NotOffered;
}

int cp_read(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, uint32_t *values) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_CPRead(%d, 0x%08x)\n", int(coprocessor), unsigned(mask));
  return state->target && state->target->cp_read ? state->target->cp_read(coprocessor, mask, values) : NotOffered;
}

int cp_write(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, const uint32_t *values) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_CPWrite(%d, 0x%08x)\n", int(coprocessor), unsigned(mask));
  return state->target && state->target->cp_write ? state->target->cp_write(coprocessor, mask, values) : NotOffered;
}

// The thread handle is dropped, since the target's call takes none. A target without the function
// yields 148 here, whereas the clear entries yield 145.
int set_break(RDI_ModuleHandle module, uint32_t address, unsigned type, uint32_t bound, RDI_ThreadHandle,
              RDI_PointHandle *point) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_SetBreak(0x%08x, %d, 0x%08x)\n", unsigned(address), int(type), unsigned(bound));
  return state->target && state->target->set_break ? state->target->set_break(address, type, bound, point)
                                                   : NoBreakpoints;
}

int clear_break(RDI_ModuleHandle module, RDI_PointHandle point) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_ClearBreak(0x%08x)\n", unsigned(point));
  return state->target && state->target->clear_break ? state->target->clear_break(point) : NoSuchPoint;
}

int set_watch(RDI_ModuleHandle module, uint32_t address, unsigned type, unsigned data_type, uint32_t bound,
              RDI_ThreadHandle, RDI_PointHandle *point) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_SetWatch(0x%08x, %d, %d, 0x%08x)\n", unsigned(address), int(type), int(data_type),
           unsigned(bound));
  return state->target && state->target->set_watch ? state->target->set_watch(address, type, data_type, bound, point)
                                                   : NoBreakpoints;
}

int clear_watch(RDI_ModuleHandle module, RDI_PointHandle point) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_ClearWatch(0x%08x)\n", unsigned(point));
  return state->target && state->target->clear_watch ? state->target->clear_watch(point) : NoSuchPoint;
}

int execute(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, RDI_PointHandle *point) {
  RDIConvState *state = state_of(agent);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_Execute(%c)\n", stop_others ? 'T' : 'F');
  // The converter has one module, so the answer is known before the run and is stored even if the
  // target then fails or offers no execute. stop_others is only logged.
  if (module) *module = state;
  return state->target && state->target->execute ? state->target->execute(point) : NotOffered;
}

int step(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, unsigned count,
         RDI_PointHandle *point) {
  RDIConvState *state = state_of(agent);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_Step(%c, %d)\n", stop_others ? 'T' : 'F', int(count));
  if (module) *module = state;
  return state->target && state->target->step ? state->target->step(count, point) : NotOffered;
}

int ask_target(RDIConvState *state, unsigned code, void *argument1, void *argument2) {
  return state->target && state->target->info ? state->target->info(code, argument1, argument2) : NotOffered;
}

int info(RDI_ModuleHandle module, unsigned code, void *argument1, void *argument2) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  // Has no line end on purpose: each case below logs the rest of the line, so a new case should do
  // so too.
  CONV_LOG(state, "Conv: RDI_Info: ");
  switch (code) {
    case RDIInfo_Modules: {
      CONV_LOG(state, "RDIInfo_Modules\n");
      // The one module, written only when the count word leaves room for it.
      uint32_t room = 0;
      if (argument1) memcpy(&room, argument1, sizeof room);
      // With a count word of 0, or no buffer, the entry is left out, yet the count is still set to
      // 1 below. A caller can thus ask for the number first and fetch the entry in a second call.
      if (argument1 && argument2 && room >= 1) {
        RDIModuleEntry entry;
        memset(&entry, 0, sizeof entry);
        // The lengths 4 and 5 include the terminating zero of each text.
        memcpy(entry.type, "Qor", 4);
        memcpy(entry.name, "Qor1", 5);
        entry.rdi = nullptr;
        // The module handle is the state itself, which is what lets the module entries find it
        // through state_of.
        entry.handle = state;
        memcpy(argument2, &entry, sizeof entry);
      }
      if (argument1) {
        uint32_t count = 1;
        memcpy(argument1, &count, sizeof count);
      }
      return 0;
    }
    case RDIInfo_Modifiable: CONV_LOG(state, "RDIInfo_Modifiable\n"); return 0;
    case RDIInfo_Log: CONV_LOG(state, "RDIInfo_Log\n"); return ask_target(state, code, argument1, argument2);
    case RDIInfo_SetLog: {
      uint32_t mask = state->log_mask;
      // A null argument keeps the current mask. The word is copied bytewise, so the caller's
      // pointer needs no particular alignment.
      if (argument1) memcpy(&mask, argument1, sizeof mask);
      CONV_LOG(state, "RDIInfo_SetLog: 0x%08x\n", unsigned(mask));
      // Changed only after the line above was logged, so the old mask decides whether this request
      // shows up in the log.
      state->log_mask = mask;
      return ask_target(state, code, argument1, argument2);
    }
    // Codes not listed here still reach the target, whose answer is returned; the log wording does
    // not mean a refusal.
    default:
      CONV_LOG(state, "Unknown RDI code %d\n", int(code));
      return ask_target(state, code, argument1, argument2);
  }
}

int point_inquiry(RDI_ModuleHandle module, uint32_t *address, unsigned type, unsigned data_type, uint32_t *bound) {
  RDIConvState *state = state_of(module);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_PointInquiry(0x%08x, %d, %d, 0x%08x)\n", address ? unsigned(*address) : 0u, int(type),
           int(data_type), bound ? unsigned(*bound) : 0u);
  return state->target && state->target->point_inquiry
             ? state->target->point_inquiry(address, type, data_type, bound)
             : NoSuchPoint;
}

int add_config(RDI_AgentHandle agent, uint32_t size) {
  RDIConvState *state = state_of(agent);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_AddConfig(%d)\n", int(size));
  return state->target && state->target->add_config ? state->target->add_config(size) : NotOffered;
}

int load_config_data(RDI_AgentHandle agent, uint32_t size, const char *data) {
  RDIConvState *state = state_of(agent);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_LoadConfigData(%d)\n", int(size));
  return state->target && state->target->load_config_data ? state->target->load_config_data(size, data) : NotOffered;
}

int select_config(RDI_AgentHandle agent, unsigned aspect, const char *name, unsigned match_type, unsigned requested,
                  unsigned *actual) {
  RDIConvState *state = state_of(agent);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_SelectConfig\n");
  return state->target && state->target->select_config
             ? state->target->select_config(aspect, name, match_type, requested, actual)
             : NotOffered;
}

const RDI_NameList *driver_names(RDI_AgentHandle agent) {
  RDIConvState *state = state_of(agent);
  if (!state) return nullptr;
  CONV_LOG(state, "Conv: RDI_DriverNames\n");
  return RDIConv_DriverNames(state->target);
}

const RDI_NameList *cpu_names(RDI_AgentHandle agent) {
  RDIConvState *state = state_of(agent);
  if (!state) return nullptr;
  CONV_LOG(state, "Conv: RDI_CPUNames\n");
  return RDIConv_CPUNames(state->target);
}

int err_mess(RDI_AgentHandle agent, char *buffer, int length, int code) {
  RDIConvState *state = state_of(agent);
  // Returns 0 rather than NoState, the same result as for a target without err_mess.
  if (!state) return 0;
  CONV_LOG(state, "Conv: RDI_ErrMess(errnum=%d)\n", code);
  return state->target && state->target->err_mess ? state->target->err_mess(buffer, length, code) : 0;
}

int load_agent(RDI_AgentHandle agent, uint32_t destination, uint32_t size, RDI_GetBufferProc *read_piece,
               void *read_argument) {
  RDIConvState *state = state_of(agent);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_LoadAgent\n");
  return state->target && state->target->load_agent
             ? state->target->load_agent(destination, size, read_piece, read_argument)
             : NotOffered;
}

int target_is_dead(RDI_AgentHandle agent) {
  RDIConvState *state = state_of(agent);
  if (!state) return NoState;
  CONV_LOG(state, "Conv: RDI_TargetIsDead\n");
  return state->target && state->target->target_is_dead ? state->target->target_is_dead() : 0;
}

// Filled by position, so the order must follow the members of RDI_ProcVec; neighbours with the
// same signature, such as clear_break and clear_watch, could be swapped without a compile error.
const RDI_ProcVec kConverterVector = {
    "RDI150t100",  open_agent,   close_agent, open,     close,         read,           write,
    cpu_read,      cpu_write,    cp_read,     cp_write, set_break,     clear_break,    set_watch,
    clear_watch,   execute,      step,        info,     point_inquiry, add_config,     load_config_data,
    select_config, driver_names, cpu_names,   err_mess, load_agent,    target_is_dead,
};

}  // namespace

// Each state may be registered only once. Adding the head a second time would make its next_live
// point to itself, and rdiconv_is_live would then loop forever on any other address.
void rdiconv_register(RDIConvState *state) {
  state->next_live = live_states;
  live_states = state;
}

void rdiconv_unregister(RDIConvState *state) {
  // Walks the links rather than the states, so removing the head needs no special case. A state
  // that is not in the list changes nothing.
  for (RDIConvState **link = &live_states; *link; link = &(*link)->next_live)
    if (*link == state) {
      *link = state->next_live;
      return;
    }
}

bool rdiconv_is_live(const void *state) {
  if (!state) return false;
  // Only addresses are compared and the argument is never read, so any value taken from a tree or
  // a caller may be tested.
  for (const RDIConvState *each = live_states; each; each = each->next_live)
    if (each == state) return true;
  return false;
}

extern "C" {

RDIConvState *RDIConv_150To100(const RDI10ProcVec *target, const RDI_ProcVec **vector, ToolConf *config) {
  // Zeroed memory matters: the first rdiconv_read_block frees the four texts before filling them,
  // and free accepts null but not a stray value.
  RDIConvState *state = static_cast<RDIConvState *>(calloc(1, sizeof(RDIConvState)));
  if (!state) return nullptr;
  state->closed = 1;
  state->target = target;
  rdiconv_register(state);
  // Without a tree the block stays all zero, which differs from reading an empty tree: there fpe
  // becomes 1 and byte_order 2. The address is not stored either, so open_agent needs a tree
  // filled by a later RDIConv_UpdateConfig or RDIConv_GetToolconf.
  if (config) {
    rdiconv_read_block(state, config);
    rdiconv_store_state(state, config);
  }
  if (vector) *vector = &kConverterVector;
  return state;
}

void *RDIConv_GetConfig(void *value) { return value; }

ToolConf *RDIConv_GetToolconf(RDIConvState *state, ToolConf *config) {
  // A state that is not live leaves the tree untouched, and the caller gets its own pointer back
  // in every case.
  if (!rdiconv_is_live(state) || !config) return config;
  rdiconv_store_state(state, config);
  rdiconv_write_block(state, config);
  return config;
}

void RDIConv_UpdateConfig(RDIConvState *state, ToolConf *config) {
  if (!rdiconv_is_live(state) || !config) return;
  // Replaces the whole block: a tag missing from this tree returns to its default instead of
  // keeping the former value. The address is stored afterwards so that this tree, too, can be used
  // to open the agent.
  rdiconv_read_block(state, config);
  rdiconv_store_state(state, config);
}

void RDIConv_Free(RDIConvState *state) {
  if (!rdiconv_is_live(state)) return;
  // The state leaves the list first, while its next_live can still be read; after that no handle
  // lookup can reach the memory about to be freed.
  rdiconv_unregister(state);
  rdiconv_free_texts(state);
  free(state);
}

const RDI_NameList *RDIConv_DriverNames(const RDI10ProcVec *target) {
  return target && target->driver_names ? target->driver_names() : nullptr;
}

const RDI_NameList *RDIConv_CPUNames(const RDI10ProcVec *target) {
  return target && target->cpu_names ? target->cpu_names() : nullptr;
}

}  // extern "C"

#undef CONV_LOG
