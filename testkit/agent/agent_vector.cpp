// The RDI entries of the scripted agent: each finds the agent and endpoint
// behind its handle and hands the call to the agent.
#include "agent_vector.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "scripted_agent.h"

namespace testkit {

namespace {

// Routes C-style procedure calls to C++ agent objects. Agents enter and leave a mutex-guarded
// list, and each entry passes its handle to resolve, which searches that list and yields an agent
// and an endpoint for the matching serve_ method. The entry adds no checks of its own beyond the
// case of no live agent, so a bad handle arrives at the agent as a null endpoint. An agent has to
// be registered before calls can reach it, and must stay alive while a call runs, since the lock
// covers the list and not the call.
std::mutex registry_mutex;
std::vector<ScriptedAgent *> live_agents;  // oldest first

// Gives null when no agent is registered; the back of the list is the newest because registration
// appends.
ScriptedAgent *newest_agent() {
  std::lock_guard<std::mutex> lock(registry_mutex);
  return live_agents.empty() ? nullptr : live_agents.back();
}

// The agent and endpoint a handle leads to.  An unknown handle leads to the
// newest agent with no endpoint, so that the call is still logged there.
struct Target {
  // Null only when no agent is alive, which is the one case the entries answer themselves.
  ScriptedAgent *agent;
  // Null for a handle that no live agent knows; the serve_ methods receive it as it is.
  AgentEndpoint *endpoint;
};

// Works in two stages: a non-null handle is offered to every live agent until one knows it, and
// failing that the newest agent is taken. A null handle skips the search and asks the newest agent
// alone.
Target resolve(const void *handle) {
  std::vector<ScriptedAgent *> agents;
  {
    // The list is copied so that the lock is released before endpoint_for is called; agent code
    // therefore never runs under registry_mutex and may itself register, unregister or look up
    // agents without deadlock.
    std::lock_guard<std::mutex> lock(registry_mutex);
    agents = live_agents;
  }
  if (handle) {
    // Searched from newest to oldest, so if two agents recognised the same handle value the newer
    // one would get the call.
    for (auto it = agents.rbegin(); it != agents.rend(); ++it)
      if (AgentEndpoint *endpoint = (*it)->endpoint_for(handle)) return {*it, endpoint};
  }
  if (agents.empty()) return {nullptr, nullptr};
  ScriptedAgent *newest = agents.back();
  // The endpoint stays null for an unknown handle, which keeps it distinct from a null handle,
  // where the agent chooses the endpoint.
  return {newest, handle ? nullptr : newest->endpoint_for(nullptr)};
}

// Unlike the other entries, this one takes a pointer to the handle, since opening may have to fill
// it in. The final argument is ignored.
int entry_open_agent(RDI_AgentHandle *agent, unsigned type, ToolConf *config, const HostIF *hostif, void *) {
  ScriptedAgent *target = nullptr;
  // Bit 0 of type marks a reopen, and only then is the slot read; in a cold open its content may
  // be uninitialised. A stale handle still gives the newest agent, through the fallback in
  // resolve.
  if ((type & 1u) && agent && *agent) target = resolve(*agent).agent;  // reopen of a held handle
  // Taken for a cold open, a null slot pointer or a slot holding null.
  if (!target) target = newest_agent();
  // Opening without an agent has its own error; the other entries that return a status answer
  // RDIError_NotInitialised.
  if (!target) return RDIError_UnableToInitialise;
  return target->serve_open_agent(agent, type, config, hostif);
}

int entry_close_agent(RDI_AgentHandle agent) {
  Target t = resolve(agent);
  // An unknown handle does not end here: t.agent is then the newest agent and only t.endpoint is
  // null.
  return t.agent ? t.agent->serve_close_agent(t.endpoint) : RDIError_NotInitialised;
}

int entry_open(RDI_ModuleHandle module, unsigned type, ToolConf *config, const HostIF *hostif, void *) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_open(t.endpoint, type, config, hostif) : RDIError_NotInitialised;
}

int entry_close(RDI_ModuleHandle module) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_close(t.endpoint) : RDIError_NotInitialised;
}

int entry_read(RDI_ModuleHandle module, uint32_t source, void *destination, uint32_t *count, unsigned access) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_read(t.endpoint, source, destination, count, access) : RDIError_NotInitialised;
}

int entry_write(RDI_ModuleHandle module, const void *source, uint32_t destination, uint32_t *count,
                unsigned access) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_write(t.endpoint, source, destination, count, access) : RDIError_NotInitialised;
}

int entry_cpu_read(RDI_ModuleHandle module, unsigned mode, uint32_t mask, uint32_t *values) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_cpu_read(t.endpoint, mode, mask, values) : RDIError_NotInitialised;
}

int entry_cpu_write(RDI_ModuleHandle module, unsigned mode, uint32_t mask, const uint32_t *values) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_cpu_write(t.endpoint, mode, mask, values) : RDIError_NotInitialised;
}

int entry_cp_read(RDI_ModuleHandle module, unsigned number, uint32_t mask, uint32_t *values) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_cp_read(t.endpoint, number, mask, values) : RDIError_NotInitialised;
}

int entry_cp_write(RDI_ModuleHandle module, unsigned number, uint32_t mask, const uint32_t *values) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_cp_write(t.endpoint, number, mask, values) : RDIError_NotInitialised;
}

int entry_set_break(RDI_ModuleHandle module, uint32_t address, unsigned type, uint32_t bound,
                    RDI_ThreadHandle thread, RDI_PointHandle *point) {
  Target t = resolve(module);
  // Breakpoints and watchpoints share serve_set_point. The false selects a breakpoint, and the 0
  // fills the data type, which a breakpoint does not have.
  return t.agent ? t.agent->serve_set_point(t.endpoint, false, address, type, 0, bound, thread, point)
                 : RDIError_NotInitialised;
}

int entry_clear_break(RDI_ModuleHandle module, RDI_PointHandle point) {
  Target t = resolve(module);
  // The flag must agree with the one used when setting, because AgentPoints::clear matches the
  // kind as well as the handle.
  return t.agent ? t.agent->serve_clear_point(t.endpoint, false, point) : RDIError_NotInitialised;
}

int entry_set_watch(RDI_ModuleHandle module, uint32_t address, unsigned type, unsigned data_type, uint32_t bound,
                    RDI_ThreadHandle thread, RDI_PointHandle *point) {
  Target t = resolve(module);
  // The true selects a watchpoint, and here the caller's data type is passed through.
  return t.agent ? t.agent->serve_set_point(t.endpoint, true, address, type, data_type, bound, thread, point)
                 : RDIError_NotInitialised;
}

int entry_clear_watch(RDI_ModuleHandle module, RDI_PointHandle point) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_clear_point(t.endpoint, true, point) : RDIError_NotInitialised;
}

int entry_execute(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, RDI_PointHandle *point) {
  Target t = resolve(agent);
  // Execute and step share serve_run; false means no stepping, so the step count is passed as 0.
  return t.agent ? t.agent->serve_run(t.endpoint, false, module, stop_others, 0, point) : RDIError_NotInitialised;
}

int entry_step(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, unsigned count,
               RDI_PointHandle *point) {
  Target t = resolve(agent);
  // The same path as execute, with the step flag set and the caller's count.
  return t.agent ? t.agent->serve_run(t.endpoint, true, module, stop_others, count, point) : RDIError_NotInitialised;
}

int entry_info(RDI_ModuleHandle module, unsigned code, void *arg1, void *arg2) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_info(t.endpoint, code, arg1, arg2) : RDIError_NotInitialised;
}

int entry_point_inquiry(RDI_ModuleHandle module, uint32_t *address, unsigned type, unsigned data_type,
                        uint32_t *bound) {
  Target t = resolve(module);
  return t.agent ? t.agent->serve_point_inquiry(t.endpoint, address, type, data_type, bound)
                 : RDIError_NotInitialised;
}

int entry_add_config(RDI_AgentHandle agent, uint32_t size) {
  Target t = resolve(agent);
  return t.agent ? t.agent->serve_add_config(t.endpoint, size) : RDIError_NotInitialised;
}

int entry_load_config_data(RDI_AgentHandle agent, uint32_t size, const char *data) {
  Target t = resolve(agent);
  return t.agent ? t.agent->serve_load_config_data(t.endpoint, size, data) : RDIError_NotInitialised;
}

int entry_select_config(RDI_AgentHandle agent, unsigned aspect, const char *name, unsigned version_kind,
                        unsigned requested, unsigned *actual) {
  Target t = resolve(agent);
  return t.agent ? t.agent->serve_select_config(t.endpoint, aspect, name, version_kind, requested, actual)
                 : RDIError_NotInitialised;
}

const RDI_NameList *entry_driver_names(RDI_AgentHandle agent) {
  Target t = resolve(agent);
  // This entry returns a pointer, so null stands in for an error code when no agent is alive. The
  // flag picks the list: false for driver names, true for CPU names.
  return t.agent ? t.agent->serve_names(t.endpoint, false) : nullptr;
}

const RDI_NameList *entry_cpu_names(RDI_AgentHandle agent) {
  Target t = resolve(agent);
  return t.agent ? t.agent->serve_names(t.endpoint, true) : nullptr;
}

int entry_err_mess(RDI_AgentHandle agent, char *buffer, int length, int code) {
  Target t = resolve(agent);
  // With no agent the result is 0 and the buffer is left untouched, so a caller must not read it
  // then.
  return t.agent ? t.agent->serve_err_mess(t.endpoint, buffer, length, code) : 0;
}

int entry_load_agent(RDI_AgentHandle agent, uint32_t destination, uint32_t size, RDI_GetBufferProc *read_piece,
                     void *read_argument) {
  Target t = resolve(agent);
  return t.agent ? t.agent->serve_load_agent(t.endpoint, destination, size, read_piece, read_argument)
                 : RDIError_NotInitialised;
}

int entry_target_is_dead(RDI_AgentHandle agent) {
  Target t = resolve(agent);
  return t.agent ? t.agent->serve_target_is_dead(t.endpoint) : RDIError_NotInitialised;
}

}  // namespace

// Builds a fresh vector by value on each call; the entries in it hold no agent, so one vector
// serves agents registered before or after it was made.
RDI_ProcVec scripted_agent_vector() {
  RDI_ProcVec vector;
  // Zeroing first leaves any field not assigned below null, including one added to RDI_ProcVec
  // later.
  std::memset(&vector, 0, sizeof vector);
  // Copies the eight letters without a terminator; any name bytes after them stay 0 from the
  // memset.
  std::memcpy(vector.name, "SCRIPTED", 8);
  vector.open_agent = entry_open_agent;
  vector.close_agent = entry_close_agent;
  vector.open = entry_open;
  vector.close = entry_close;
  vector.read = entry_read;
  vector.write = entry_write;
  vector.cpu_read = entry_cpu_read;
  vector.cpu_write = entry_cpu_write;
  vector.cp_read = entry_cp_read;
  vector.cp_write = entry_cp_write;
  vector.set_break = entry_set_break;
  vector.clear_break = entry_clear_break;
  vector.set_watch = entry_set_watch;
  vector.clear_watch = entry_clear_watch;
  vector.execute = entry_execute;
  vector.step = entry_step;
  vector.info = entry_info;
  vector.point_inquiry = entry_point_inquiry;
  vector.add_config = entry_add_config;
  vector.load_config_data = entry_load_config_data;
  vector.select_config = entry_select_config;
  vector.driver_names = entry_driver_names;
  vector.cpu_names = entry_cpu_names;
  vector.err_mess = entry_err_mess;
  vector.load_agent = entry_load_agent;
  vector.target_is_dead = entry_target_is_dead;
  return vector;
}

ScriptedAgent *newest_scripted_agent() { return newest_agent(); }

void register_scripted_agent(ScriptedAgent *agent) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  // Appending keeps the list oldest first, which newest_agent and resolve rely on. Registering an
  // agent twice would list it twice.
  live_agents.push_back(agent);
}

void unregister_scripted_agent(ScriptedAgent *agent) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  // Removes every occurrence and keeps the order of the rest, so the previous agent becomes the
  // newest again. An agent that is not listed changes nothing.
  live_agents.erase(std::remove(live_agents.begin(), live_agents.end(), agent), live_agents.end());
}

}  // namespace testkit
