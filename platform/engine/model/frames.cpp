// Call stacks, variables in scope and the debugger's own variables.
#include "frames.h"

#include <algorithm>
#include <set>

namespace engine {
namespace {

// The declaration flag of a parameter.
constexpr int kParameterFlag = 0x20000000;
// Storage classes as Dbg_StgClassOfDeclSpec answers them: 1 static, 2 at a
// static address; a variable of a frame or a register answers 3 or 0.
enum { ClassStatic = 1, ClassStaticAddress = 2 };

struct VariableWalk {
  const Session *session;
  std::vector<VariableFacts> locals, parameters, statics;
  std::set<std::string> seen;
};

int note_variable(DbgProcessorState *, Dbg_Environment *, Dbg_DeclSpec *decl, int kind, int, void *arg) {
  VariableWalk &walk = *static_cast<VariableWalk *>(arg);
  if (kind != DbgDecl_Variable) return 0;
  const ToolboxEntries &toolbox = walk.session->toolbox();
  const char *name = toolbox.get<Export::Dbg_NameOfDeclSpec>()(decl);
  if (!name || !name[0] || !walk.seen.insert(name).second) return 0;  // an inner name hides an outer one
  VariableFacts facts;
  facts.name = name;
  int storage = toolbox.get<Export::Dbg_StgClassOfDeclSpec>()(decl);
  if (toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(decl, kParameterFlag)) {
    facts.kind = VariableKind::parameter;
    walk.parameters.push_back(facts);
  } else if (storage == ClassStatic || storage == ClassStaticAddress) {
    facts.kind = VariableKind::file_static;
    walk.statics.push_back(facts);
  } else {
    walk.locals.push_back(facts);
  }
  return 0;
}

int note_name(DbgProcessorState *, Dbg_Environment *, Dbg_DeclSpec *decl, int kind, int, void *arg) {
  auto &walk = *static_cast<std::pair<const Session *, std::vector<std::string> *> *>(arg);
  if (kind != DbgDecl_Variable) return 0;
  const char *name = walk.first->toolbox().get<Export::Dbg_NameOfDeclSpec>()(decl);
  if (name && name[0]) walk.second->push_back(std::string("$") + name);
  return 0;
}

}  // namespace

int current_environment(const Session &session, DbgProcessorState *state, Dbg_Environment &env) {
  if (int missing = need(session, {Export::Dbg_CurrentEnvironment})) return missing;
  env = Dbg_Environment();
  return session.toolbox().get<Export::Dbg_CurrentEnvironment>()(state, &env);
}

int frame_position(const Session &session, DbgProcessorState *state, const Dbg_Environment &env, FrameFacts &out) {
  if (int missing = need(session, {Export::Dbg_EnvironmentToPos})) return missing;
  Dbg_Pos position = {};
  int result = session.toolbox().get<Export::Dbg_EnvironmentToPos>()(state, &env, &position);
  if (result != 0) return result;
  out.env = env;
  out.address = position.address;
  if (position.kind == DbgPos_Source && position.u.source.procedure_name) {
    out.procedure = position.u.source.procedure_name;
    if (position.u.source.file_name) out.file = position.u.source.file_name;
    out.line = position.u.source.line > 0 ? position.u.source.line : 0;
  } else if (position.kind == DbgPos_LowLevel && position.u.low_level.name) {
    out.symbol = position.u.low_level.name;
    out.offset = uint32_t(position.u.low_level.offset);
  }
  return 0;
}

int call_stack(const Session &session, DbgProcessorState *state, std::vector<FrameFacts> &out, size_t max_frames) {
  out.clear();
  if (int missing = need(session, {Export::Dbg_PrevFrame})) return missing;
  Dbg_Environment env;
  int result = current_environment(session, state, env);
  if (result != 0) return result;
  for (int32_t level = 0; size_t(level) < max_frames; ++level) {
    FrameFacts frame;
    frame.level = level;
    result = frame_position(session, state, env, frame);
    if (result != 0) return result;
    out.push_back(frame);
    result = session.toolbox().get<Export::Dbg_PrevFrame>()(state, &env);
    if (result == ErrMess_AtStackBase) return 0;
    // A frame the unwinder cannot go past ends the stack it could read.
    if (result != 0) return out.empty() ? result : 0;
  }
  return 0;
}

int scope_variables(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                    std::vector<VariableFacts> &out) {
  out.clear();
  if (int missing = need(session, {Export::Dbg_EnumerateDeclarationsEx, Export::Dbg_NameOfDeclSpec,
                                   Export::Dbg_StgClassOfDeclSpec, Export::Dbgcpp_AttrOfDeclSpec}))
    return missing;
  VariableWalk walk;
  walk.session = &session;
  Dbg_Environment copy = env;
  int result = session.toolbox().get<Export::Dbg_EnumerateDeclarationsEx>()(state, &copy, DbgEnum_Enclosing,
                                                                            note_variable, &walk);
  if (result != 0) return result;
  out.insert(out.end(), walk.locals.begin(), walk.locals.end());
  out.insert(out.end(), walk.parameters.begin(), walk.parameters.end());
  out.insert(out.end(), walk.statics.begin(), walk.statics.end());
  return 0;
}

int debugger_variables(const Session &session, DbgProcessorState *state, std::vector<std::string> &out) {
  out.clear();
  if (int missing =
          need(session, {Export::Dbg_StringToEnv, Export::Dbg_EnumerateDeclarationsEx, Export::Dbg_NameOfDeclSpec}))
    return missing;
  char scope[] = "$";
  Dbg_Environment env = {};
  int result = session.toolbox().get<Export::Dbg_StringToEnv>()(state, scope, &env, 0, nullptr);
  if (result != 0) return result;
  std::pair<const Session *, std::vector<std::string> *> walk{&session, &out};
  return session.toolbox().get<Export::Dbg_EnumerateDeclarationsEx>()(state, &env, DbgEnum_InnermostOnly, note_name,
                                                                      &walk);
}

}  // namespace engine
