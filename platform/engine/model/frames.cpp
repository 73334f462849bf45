// Call stacks, variables in scope and the debugger's own variables.
#include "frames.h"

#include <algorithm>
#include <set>

namespace engine {
namespace {

// Travels through the toolbox's enumeration as its void pointer argument. The set of seen names is
// shared by the three lists, so a name lands in one of them at most.
struct VariableWalk {
  const Session *session;
  std::vector<VariableFacts> locals, parameters, statics;
  std::set<std::string> seen;
};

// Sorts one declaration into the walk's lists. It answers 0 for skipped declarations too, so a
// skip is not reported as a failure.
int note_variable(DbgProcessorState *, Dbg_Environment *, Dbg_DeclSpec *decl, int kind, int, void *arg) {
  VariableWalk &walk = *static_cast<VariableWalk *>(arg);
  if (kind != DbgDecl_Variable) return 0;
  const ToolboxEntries &toolbox = walk.session->toolbox();
  const char *name = toolbox.get<Export::Dbg_NameOfDeclSpec>()(decl);
  // The empty name is tested before the insert, so nameless declarations never enter the set. If
  // an inner block and a file scope both declare i, the one enumerated first is kept and the
  // second insert fails.
  if (!name || !name[0] || !walk.seen.insert(name).second) return 0;  // an inner name hides an outer one
  VariableFacts facts;
  facts.name = name;
  int storage = toolbox.get<Export::Dbg_StgClassOfDeclSpec>()(decl);
  // The parameter flag is tested before the storage class, so a parameter is listed as one
  // whatever its storage.
  if (toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(decl, kParameterFlag)) {
    facts.kind = VariableKind::parameter;
    walk.parameters.push_back(facts);
  } else if (storage == ClassStatic || storage == ClassStaticAddress) {
    facts.kind = VariableKind::file_static;
    walk.statics.push_back(facts);
  } else {
    // The remaining storage classes end here, and facts.kind keeps its default of local.
    walk.locals.push_back(facts);
  }
  return 0;
}

// Flag bits of a declaration: an implicit one ('this'), and a C++ reference.
constexpr int kArtificialFlag = 0x40000000;
constexpr int kReferenceFlag = 0x8;

// The procedure item limits the walk to one procedure's parameters; the texts keep the order in
// which the toolbox enumerates them.
struct ParameterWalk {
  const Session *session;
  const Dbg_DeclItem *procedure;
  std::vector<std::string> texts;
};

// Each parameter of the walk's procedure as its type around its name.
int note_parameter(DbgProcessorState *, Dbg_Environment *env, Dbg_DeclSpec *decl, int kind, int, void *arg) {
  ParameterWalk &walk = *static_cast<ParameterWalk *>(arg);
  const ToolboxEntries &toolbox = walk.session->toolbox();
  // An enumeration of enclosing scopes can go beyond the procedure, so declarations whose
  // environment belongs to another procedure are skipped. A null environment is let through.
  if (kind != DbgDecl_Variable || (env && env->procedure != walk.procedure)) return 0;
  if (!toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(decl, kParameterFlag) ||
      toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(decl, kArtificialFlag))
    return 0;
  const char *name = toolbox.get<Export::Dbg_NameOfDeclSpec>()(decl);
  // A parameter without a name gets an empty declarator, which leaves its type alone in the text.
  std::string declarator = name ? name : "";
  // The reference mark is put on the declarator before the type is built around it: value becomes
  // &value.
  if (toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(decl, kReferenceFlag)) declarator = "&" + declarator;
  ToolboxText buffer(toolbox, 256);
  Dbg_Buf *out = buffer.empty();
  if (out) toolbox.get<Export::Dbgcpp_TypeToChars>()(decl, declarator.c_str(), out);
  // Without a buffer the bare declarator stands in, so the list still has one entry for the
  // parameter.
  walk.texts.push_back(out ? buffer.text() : declarator);
  return 0;
}

// The argument is a pair of the session and the caller's list; a variable named x is appended as
// $x.
int note_name(DbgProcessorState *, Dbg_Environment *, Dbg_DeclSpec *decl, int kind, int, void *arg) {
  auto &walk = *static_cast<std::pair<const Session *, std::vector<std::string> *> *>(arg);
  if (kind != DbgDecl_Variable) return 0;
  const char *name = walk.first->toolbox().get<Export::Dbg_NameOfDeclSpec>()(decl);
  if (name && name[0]) walk.second->push_back(std::string("$") + name);
  return 0;
}

}  // namespace

// A missing entry, a missing buffer and a toolbox failure all end in an empty string, which
// callers must read as no text available.
std::string declaration_type_text(const Session &session, const Dbg_DeclSpec *decl) {
  if (!session.toolbox().has(Export::Dbgcpp_TypeToChars)) return std::string();
  ToolboxText buffer(session.toolbox(), 256);
  Dbg_Buf *out = buffer.empty();
  if (!out || session.toolbox().get<Export::Dbgcpp_TypeToChars>()(decl, kSymbolMarker, out) != 0)
    return std::string();
  return buffer.text();
}

int procedure_texts(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                    ProcedureTexts &out) {
  out = ProcedureTexts();
  if (int missing = need(session, {Export::Dbgcpp_DeclSpecOfEnvironment, Export::Dbgcpp_TypeToChars,
                                   Export::Dbg_EnumerateDeclarationsEx, Export::Dbgcpp_AttrOfDeclSpec,
                                   Export::Dbg_NameOfDeclSpec}))
    return missing;
  const ToolboxEntries &toolbox = session.toolbox();
  Dbg_DeclSpec procedure = {};
  int result = toolbox.get<Export::Dbgcpp_DeclSpecOfEnvironment>()(&env, &procedure);
  if (result != 0) return result;
  std::string type = declaration_type_text(session, &procedure);
  // An empty type text is the one sign of failure declaration_type_text gives, so it is turned
  // into a result code here.
  if (type.empty()) return ErrMess_NotFound;
  ParameterWalk walk;
  walk.session = &session;
  // note_parameter compares this item with the procedure of the environment it is handed, so it
  // must be set before the enumeration starts.
  walk.procedure = procedure.item;
  // The enumeration works on a copy, which leaves the caller's const environment untouched.
  Dbg_Environment copy = env;
  result =
      toolbox.get<Export::Dbg_EnumerateDeclarationsEx>()(state, &copy, DbgEnum_Enclosing, note_parameter, &walk);
  if (result != 0) return result;
  out.params = "(";
  // The separator goes before every entry but the first: "int a" and "char b" give "(int a, char
  // b)", and an empty list gives "()".
  for (size_t i = 0; i < walk.texts.size(); ++i) out.params += (i ? ", " : "") + walk.texts[i];
  out.params += ")";
  out.type = type + out.params;
  return 0;
}

int current_environment(const Session &session, DbgProcessorState *state, Dbg_Environment &env) {
  if (int missing = need(session, {Export::Dbg_CurrentEnvironment})) return missing;
  env = Dbg_Environment();
  return session.toolbox().get<Export::Dbg_CurrentEnvironment>()(state, &env);
}

// Sets neither the level, which call_stack fills in beforehand, nor any other field of out when
// the toolbox cannot give a position.
int frame_position(const Session &session, DbgProcessorState *state, const Dbg_Environment &env, FrameFacts &out) {
  if (int missing = need(session, {Export::Dbg_EnvironmentToPos})) return missing;
  Dbg_Pos position = {};
  int result = session.toolbox().get<Export::Dbg_EnvironmentToPos>()(state, &env, &position);
  if (result != 0) return result;
  out.env = env;
  out.address = position.address;
  // A source position without a procedure name is not used as one. If neither branch applies, out
  // gets just the environment and the address, and the call still succeeds.
  if (position.kind == DbgPos_Source && position.u.source.procedure_name) {
    out.procedure = position.u.source.procedure_name;
    if (position.u.source.file_name) out.file = position.u.source.file_name;
    // Line numbers below 1 are stored as 0, the value for no line.
    out.line = position.u.source.line > 0 ? position.u.source.line : 0;
    ProcedureTexts texts;
    // The declaration is an extra: if it cannot be spelled, type_text stays empty and the frame is
    // still described.
    if (procedure_texts(session, state, env, texts) == 0) out.type_text = texts.type;
  } else if (position.kind == DbgPos_LowLevel && position.u.low_level.name) {
    out.symbol = position.u.low_level.name;
    out.offset = uint32_t(position.u.low_level.offset);
    out.type_text = kLowLevelSymbolType;
  }
  return 0;
}

namespace {

// Walks the frames from the current one outward, down to the stack base,
// handing each frame's environment to `visit` (which answers 0 or a
// failure that ends the walk); a frame the unwinder cannot go past ends
// the stack it could read.
template <typename Visit>
int walk_frames(const Session &session, DbgProcessorState *state, Visit visit) {
  if (int missing = need(session, {Export::Dbg_PrevFrame})) return missing;
  Dbg_Environment env;
  int result = current_environment(session, state, env);
  if (result != 0) return result;
  for (int32_t level = 0;; ++level) {
    // The visitor receives a reference to the environment that Dbg_PrevFrame then changes in
    // place, so a visitor that wants to keep it must copy it, as frame_position does into out.env.
    result = visit(env, level);
    if (result != 0) return result;
    result = session.toolbox().get<Export::Dbg_PrevFrame>()(state, &env);
    if (result == ErrMess_AtStackBase) return 0;
    if (result != 0) return 0;
  }
}

}  // namespace

// A frame whose position cannot be found ends the walk and its failure is returned; the frames
// gathered before it remain in out.
int call_stack(const Session &session, DbgProcessorState *state, std::vector<FrameFacts> &out) {
  out.clear();
  return walk_frames(session, state, [&](const Dbg_Environment &env, int32_t level) {
    FrameFacts frame;
    frame.level = level;
    int result = frame_position(session, state, env, frame);
    if (result == 0) out.push_back(frame);
    return result;
  });
}

// Asks for positions alone, which spares the enumeration of parameters that frame_position makes
// for a source frame.
int frame_addresses(const Session &session, DbgProcessorState *state, std::vector<uint32_t> &out) {
  out.clear();
  if (int missing = need(session, {Export::Dbg_EnvironmentToPos})) return missing;
  return walk_frames(session, state, [&](const Dbg_Environment &env, int32_t) {
    Dbg_Pos position = {};
    int result = session.toolbox().get<Export::Dbg_EnvironmentToPos>()(state, &env, &position);
    if (result == 0) out.push_back(position.address);
    return result;
  });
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
  // Reached only after a complete enumeration, so on failure the caller's list stays empty rather
  // than partly filled.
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
  // A local array rather than a string literal, so the toolbox is handed a writable buffer.
  char scope[] = "$";
  Dbg_Environment env = {};
  int result = session.toolbox().get<Export::Dbg_StringToEnv>()(state, scope, &env, 0, nullptr);
  if (result != 0) return result;
  std::pair<const Session *, std::vector<std::string> *> walk{&session, &out};
  // Limited to the innermost scope, so that the names come from the "$" environment itself and not
  // from scopes around it. The pair lives on this stack frame and is needed for the length of the
  // call alone.
  return session.toolbox().get<Export::Dbg_EnumerateDeclarationsEx>()(state, &env, DbgEnum_InnermostOnly, note_name,
                                                                      &walk);
}

}  // namespace engine
