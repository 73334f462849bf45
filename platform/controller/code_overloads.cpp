// The procedures of an overloaded name, found as the toolbox's n-th
// procedure of the name for n = 1, 2, ... until it has no more.
#include "code_overloads.h"

#include <algorithm>

#include "command_support.h"

namespace dbgctl {
// The file's helpers, in a namespace of its own (the controller is built in
// unity batches).
namespace code_overloads {
namespace {

// More procedures of one name than this are not looked for.
constexpr int kMostOverloads = 64;
// Flag bits of a declaration: a parameter, and a C++ reference.
constexpr int kParameterFlag = 0x20000000;
constexpr int kArtificialFlag = 0x40000000;
constexpr int kReferenceFlag = 0x8;
constexpr int kVariable = 2;  // the kind of a variable declaration

struct ParameterWalk {
  const ToolboxEntries *toolbox;
  Dbg_DeclItem *procedure;
  std::vector<std::string> types;
};

// Each parameter of the frame's procedure (not the implicit 'this') as its type's text.
int note_parameter(DbgProcessorState *, Dbg_Environment *env, Dbg_DeclSpec *decl, int kind, int, void *arg) {
  ParameterWalk &walk = *static_cast<ParameterWalk *>(arg);
  const ToolboxEntries &toolbox = *walk.toolbox;
  if (kind != kVariable || !toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(decl, kParameterFlag)) return 0;
  if (toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(decl, kArtificialFlag)) return 0;
  if (env && env->procedure != walk.procedure) return 0;
  char text[256] = "";
  Dbg_Buf buffer = {text, int32_t(sizeof text), 0, nullptr, 0};
  toolbox.get<Export::Dbgcpp_TypeToChars>()(decl, "", &buffer);
  std::string shown = text;
  if (toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(decl, kReferenceFlag)) shown += " &";
  walk.types.push_back(shown);
  return 0;
}

}  // namespace
}  // namespace code_overloads

std::vector<uint32_t> overload_entries(CommandContext &context, const std::string &name) {
  std::vector<uint32_t> entries;
  if (!context.session.toolbox().has(Export::Dbg_StringToEnvEx)) return entries;
  Dbg_Environment scope;
  if (current_environment(context, scope) != 0) return entries;
  std::vector<Dbg_DeclItem *> seen;
  for (int n = 1; n <= code_overloads::kMostOverloads; ++n) {
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    Dbg_Environment env = {};
    int result = context.session.toolbox().get<Export::Dbg_StringToEnvEx>()(context.session.state(), text.data(),
                                                                            &env, 0, &scope, n);
    if (result != 0 || !env.procedure) break;
    if (std::find(seen.begin(), seen.end(), env.procedure) != seen.end()) break;
    seen.push_back(env.procedure);
    entries.push_back(env.address);
  }
  if (entries.size() < 2) entries.clear();
  return entries;
}

std::string overload_parameter_list(CommandContext &context, const Dbg_Environment &frame,
                                    const std::string &procedure) {
  const ToolboxEntries &toolbox = context.session.toolbox();
  const Export needed[] = {Export::Dbg_EnumerateDeclarationsEx, Export::Dbgcpp_AttrOfDeclSpec,
                           Export::Dbgcpp_TypeToChars};
  for (Export e : needed)
    if (!toolbox.has(e)) return "";
  if (procedure.empty() || overload_entries(context, procedure).empty()) return "";
  code_overloads::ParameterWalk walk;
  walk.toolbox = &toolbox;
  walk.procedure = frame.procedure;
  Dbg_Environment copy = frame;
  if (toolbox.get<Export::Dbg_EnumerateDeclarationsEx>()(context.session.state(), &copy, DbgEnum_Enclosing,
                                                         code_overloads::note_parameter, &walk) != 0)
    return "";
  std::string list = "(";
  for (size_t i = 0; i < walk.types.size(); ++i) list += (i ? ", " : "") + walk.types[i];
  return list + ")";
}

}  // namespace dbgctl
