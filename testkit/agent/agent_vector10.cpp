// The RDI 1.0 face of the scripted agent: 24 entries without handles, each
// acting on the first module of the newest agent alive.
#include <cstring>

#include "agent_vector.h"
#include "scripted_agent.h"

namespace testkit {

namespace {

// Adapts the handle-free procedure vector to the same agent methods that the handle-based one
// uses. Each entry calls first_module, which looks up the newest live agent and its default
// endpoint anew, then passes its arguments on and fills in fixed values for those this interface
// lacks. Nothing is kept between calls, so registering a newer agent redirects the very next call.
// With no agent alive, an entry returns an error, null or 0.
struct Target {
  ScriptedAgent *agent;
  AgentEndpoint *endpoint;
};

// Both members are null when no agent is alive. The registry lock is held only for the lookup, so
// the agent must outlive the call that follows.
Target first_module() {
  ScriptedAgent *agent = newest_scripted_agent();
  return {agent, agent ? agent->endpoint_for(nullptr) : nullptr};
}

// The only entry that makes two calls on the agent, because its configuration block has a type
// that serve_open does not accept.
int open(unsigned type, const RDI10ConfigBlock *config, const HostIF *hostif, void *) {
  Target t = first_module();
  if (!t.agent) return RDIError_UnableToInitialise;
  // Recorded before serve_open, which gets null in place of the configuration, so this is the one
  // point where the agent sees the block.
  t.agent->record_rdi10_open(type, config);
  return t.agent->serve_open(t.endpoint, type, nullptr, hostif);
}

int close() {
  Target t = first_module();
  return t.agent ? t.agent->serve_close(t.endpoint) : RDIError_NotInitialised;
}

int read(uint32_t source, void *destination, uint32_t *count) {
  Target t = first_module();
  // This interface has no access argument, so reads and writes pass 0 for it.
  return t.agent ? t.agent->serve_read(t.endpoint, source, destination, count, 0) : RDIError_NotInitialised;
}

int write(const void *source, uint32_t destination, uint32_t *count) {
  Target t = first_module();
  return t.agent ? t.agent->serve_write(t.endpoint, source, destination, count, 0) : RDIError_NotInitialised;
}

int cpu_read(unsigned mode, uint32_t mask, uint32_t *values) {
  Target t = first_module();
  return t.agent ? t.agent->serve_cpu_read(t.endpoint, mode, mask, values) : RDIError_NotInitialised;
}

int cpu_write(unsigned mode, uint32_t mask, const uint32_t *values) {
  Target t = first_module();
  return t.agent ? t.agent->serve_cpu_write(t.endpoint, mode, mask, values) : RDIError_NotInitialised;
}

int cp_read(unsigned coprocessor, uint32_t mask, uint32_t *values) {
  Target t = first_module();
  return t.agent ? t.agent->serve_cp_read(t.endpoint, coprocessor, mask, values) : RDIError_NotInitialised;
}

int cp_write(unsigned coprocessor, uint32_t mask, const uint32_t *values) {
  Target t = first_module();
  return t.agent ? t.agent->serve_cp_write(t.endpoint, coprocessor, mask, values) : RDIError_NotInitialised;
}

int set_break(uint32_t address, unsigned type, uint32_t bound, RDI_PointHandle *point) {
  Target t = first_module();
  // The arguments fixed here are false for a breakpoint, 0 for its data type and null for the
  // thread, which this interface cannot name.
  return t.agent ? t.agent->serve_set_point(t.endpoint, false, address, type, 0, bound, nullptr, point)
                 : RDIError_NotInitialised;
}

int clear_break(RDI_PointHandle point) {
  Target t = first_module();
  // False again, so a watchpoint that has the same handle is not cleared by mistake.
  return t.agent ? t.agent->serve_clear_point(t.endpoint, false, point) : RDIError_NotInitialised;
}

int set_watch(uint32_t address, unsigned type, unsigned data_type, uint32_t bound, RDI_PointHandle *point) {
  Target t = first_module();
  // True selects a watchpoint; the thread is null as for a breakpoint.
  return t.agent ? t.agent->serve_set_point(t.endpoint, true, address, type, data_type, bound, nullptr, point)
                 : RDIError_NotInitialised;
}

int clear_watch(RDI_PointHandle point) {
  Target t = first_module();
  return t.agent ? t.agent->serve_clear_point(t.endpoint, true, point) : RDIError_NotInitialised;
}

int execute(RDI_PointHandle *point) {
  Target t = first_module();
  // With no handles to pass, the module pointer is null and stop_others is 0; the last 0 is the
  // step count, which execute does not use.
  return t.agent ? t.agent->serve_run(t.endpoint, false, nullptr, 0, 0, point) : RDIError_NotInitialised;
}

int step(unsigned count, RDI_PointHandle *point) {
  Target t = first_module();
  // Differs from execute in the step flag and in passing the caller's count.
  return t.agent ? t.agent->serve_run(t.endpoint, true, nullptr, 0, count, point) : RDIError_NotInitialised;
}

int info(unsigned code, void *arg1, void *arg2) {
  Target t = first_module();
  return t.agent ? t.agent->serve_info(t.endpoint, code, arg1, arg2) : RDIError_NotInitialised;
}

int point_inquiry(uint32_t *address, unsigned type, unsigned data_type, uint32_t *bound) {
  Target t = first_module();
  return t.agent ? t.agent->serve_point_inquiry(t.endpoint, address, type, data_type, bound)
                 : RDIError_NotInitialised;
}

int add_config(uint32_t size) {
  Target t = first_module();
  // Configuration calls also go to the endpoint from first_module, although the handle-based
  // vector addresses them by agent handle.
  return t.agent ? t.agent->serve_add_config(t.endpoint, size) : RDIError_NotInitialised;
}

int load_config_data(uint32_t size, const char *data) {
  Target t = first_module();
  return t.agent ? t.agent->serve_load_config_data(t.endpoint, size, data) : RDIError_NotInitialised;
}

int select_config(unsigned aspect, const char *name, unsigned match_type, unsigned requested, unsigned *actual) {
  Target t = first_module();
  // match_type takes the position that the handle-based entry calls version_kind.
  return t.agent ? t.agent->serve_select_config(t.endpoint, aspect, name, match_type, requested, actual)
                 : RDIError_NotInitialised;
}

const RDI_NameList *driver_names() {
  Target t = first_module();
  // False asks for driver names and true, in cpu_names, for CPU names; null means that no agent is
  // alive.
  return t.agent ? t.agent->serve_names(t.endpoint, false) : nullptr;
}

const RDI_NameList *cpu_names() {
  Target t = first_module();
  return t.agent ? t.agent->serve_names(t.endpoint, true) : nullptr;
}

int err_mess(char *buffer, int length, int code) {
  Target t = first_module();
  // 0 without an agent, and the buffer is then not written.
  return t.agent ? t.agent->serve_err_mess(t.endpoint, buffer, length, code) : 0;
}

int load_agent(uint32_t destination, uint32_t size, RDI_GetBufferProc *read_piece, void *read_argument) {
  Target t = first_module();
  return t.agent ? t.agent->serve_load_agent(t.endpoint, destination, size, read_piece, read_argument)
                 : RDIError_NotInitialised;
}

int target_is_dead() {
  Target t = first_module();
  return t.agent ? t.agent->serve_target_is_dead(t.endpoint) : RDIError_NotInitialised;
}

}  // namespace

// The vector holds plain function pointers and no agent, so it can be built before any agent
// exists.
RDI10ProcVec scripted_agent_vector10() {
  RDI10ProcVec vector;
  std::memset(&vector, 0, sizeof vector);
  // Eleven bytes are the ten characters of the name plus its terminator.
  std::memcpy(vector.name, "SCRIPTED10", 11);
  // These unqualified names find the functions above before any global ones, such as the POSIX
  // open, close, read and write.
  vector.open = open;
  vector.close = close;
  vector.read = read;
  vector.write = write;
  vector.cpu_read = cpu_read;
  vector.cpu_write = cpu_write;
  vector.cp_read = cp_read;
  vector.cp_write = cp_write;
  vector.set_break = set_break;
  vector.clear_break = clear_break;
  vector.set_watch = set_watch;
  vector.clear_watch = clear_watch;
  vector.execute = execute;
  vector.step = step;
  vector.info = info;
  vector.point_inquiry = point_inquiry;
  vector.add_config = add_config;
  vector.load_config_data = load_config_data;
  vector.select_config = select_config;
  vector.driver_names = driver_names;
  vector.cpu_names = cpu_names;
  vector.err_mess = err_mess;
  vector.load_agent = load_agent;
  vector.target_is_dead = target_is_dead;
  return vector;
}

}  // namespace testkit
