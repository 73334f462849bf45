// The test controller: start-up and shut-down of the toolbox over a
// scripted agent, and the recording result hook.
#include "target_session.h"

#include <stdarg.h>

#include "breakpoints.h"
#include "controller_services.h"
#include "dbg_buf.h"
#include "module_kind_setups.h"

HookRecorder hook_recorder;

extern "C" int recording_result_hook(int result, ...) {
  ++hook_recorder.seen;
  if (hook_recorder.kinds) {
    HookCall call{result, {}};
    va_list args;
    va_start(args, result);
    auto take = [&call, &args](const char *kinds) {
      for (const char *kind = kinds; kind && *kind; ++kind) {
        if (*kind == 'p')
          call.words.push_back(reinterpret_cast<uintptr_t>(va_arg(args, void *)));
        else if (*kind == 'h')
          call.words.push_back(va_arg(args, RDI_PointHandle));
        else
          call.words.push_back(va_arg(args, uint32_t));
      }
    };
    take(hook_recorder.kinds);
    if (hook_recorder.then && !call.words.empty()) take(hook_recorder.then(call.words.back()));
    va_end(args);
    hook_recorder.calls.push_back(call);
  }
  return hook_recorder.change ? hook_recorder.change(result) : result;
}

TargetSession::TargetSession() : config(ToolConf_New(-1)) { hook_recorder.reset(); }

TargetSession::~TargetSession() {
  finish();
  hook_recorder.reset();
  ToolConf_Reset(config);
}

int TargetSession::add_module(const std::string &type, const std::string &name) {
  testkit::ModuleSetup setup;
  setup.type = type;
  if (!name.empty() && name[0] == '\'' && name.size() > 8)
    setup.long_name = name.substr(1);
  else
    setup.name = name;
  return agent.add_module(setup);
}

std::string TargetSession::setting(const char *tag) const {
  const char *value = ToolConf_Lookup(config, tag);
  return value ? value : "<none>";
}

int TargetSession::start(unsigned open_bits, void *extra) {
  // What the controller asks of the layers above it: the module kinds the
  // program links (the test kinds or the toolbox's own), and the end of the
  // breakpoint records and the last stop's text, from the breakpoint and
  // execution areas every target test links; a program that installs the
  // whole service list installs the same, and the image readers besides,
  // which recognise agent images (without them every agent file is a plain
  // agent image).
  const DbgControllerServices controller_services = {dbg_kind_setup, dbg_register_point_free_list,
                                                     Dbg_ProgramStateToChars, nullptr};
  dbg_install_controller_services(&controller_services);
  inout_ = uintptr_t(open_bits) << 8;
  int result = Dbg_Initialise(config, host.hostif(), recording_result_hook, agent.vector(), &inout_, extra);
  state_ = reinterpret_cast<DbgProcessorState *>(inout_);
  return result;
}

void TargetSession::finish(int target_dead) {
  if (state_) Dbg_Finalise(state_, target_dead);
  state_ = nullptr;
  inout_ = 0;
}

std::vector<std::string> TargetSession::calls_of(const std::string &entry) const {
  std::vector<std::string> texts;
  for (const testkit::CallRecord &record : agent.log().records_of(entry)) texts.push_back(record.text());
  return texts;
}

std::vector<uint32_t> TargetSession::info_codes(size_t from) const {
  std::vector<uint32_t> codes;
  std::vector<testkit::CallRecord> records = agent.log().records();
  for (size_t i = from; i < records.size(); ++i)
    if (records[i].entry == "RDI_Info" && !records[i].args.empty()) codes.push_back(records[i].args[0]);
  return codes;
}

std::string error_text(DbgProcessorState *state, int code) {
  Dbg_Buf *buffer = nullptr;
  Dbg_NewBuf(&buffer, 256);
  Dbg_ErrorToChars(state, code, buffer);
  std::string text(buffer->data, size_t(buffer->length));
  Dbg_FreeBuf(buffer);
  return text;
}
