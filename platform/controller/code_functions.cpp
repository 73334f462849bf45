// The functions of a name, found as the toolbox's n-th procedure of the name
// for n = 1, 2, ... until it has no more (the toolbox counts a function's
// copies once), each with the entries of its copies.
#include "code_functions.h"

#include <algorithm>

#include "command_support.h"

namespace dbgctl {
// The file's helpers, in a namespace of its own (the controller is built in
// unity batches).
namespace code_functions {
namespace {

// More functions of one name than this are not looked for.
constexpr int kMostOverloads = 64;
// Flag bits of a declaration: a parameter, and a C++ reference.
constexpr int kParameterFlag = 0x20000000;
constexpr int kArtificialFlag = 0x40000000;
constexpr int kReferenceFlag = 0x8;
constexpr int kCProcedureAttribute = 0x4;  // answered for a procedure of a C unit
constexpr int kVariable = 2;               // the kind of a variable declaration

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

// "(int, int)": the parameters of the procedure of an environment; false
// when this build cannot list them.
bool parameter_list(CommandContext &context, const Dbg_Environment &env, std::string &list) {
  const ToolboxEntries &toolbox = context.session.toolbox();
  const Export needed[] = {Export::Dbg_EnumerateDeclarationsEx, Export::Dbgcpp_AttrOfDeclSpec,
                           Export::Dbgcpp_TypeToChars};
  for (Export e : needed)
    if (!toolbox.has(e)) return false;
  ParameterWalk walk;
  walk.toolbox = &toolbox;
  walk.procedure = env.procedure;
  Dbg_Environment copy = env;
  if (toolbox.get<Export::Dbg_EnumerateDeclarationsEx>()(context.session.state(), &copy, DbgEnum_Enclosing,
                                                         note_parameter, &walk) != 0)
    return false;
  list = "(";
  for (size_t i = 0; i < walk.types.size(); ++i) list += (i ? ", " : "") + walk.types[i];
  list += ")";
  return true;
}

bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A parameter list as it is compared: without blanks, without the keywords
// the toolbox spells a class's type with ("struct Vec" is Vec), and without
// const and volatile, which the toolbox's types do not carry (a parameter
// "const Vec &" reads back as "struct Vec &").
std::string compared_form(const std::string &text) {
  static const char *const kKeywords[] = {"struct", "class", "union", "enum", "const", "volatile"};
  std::string kept;
  for (size_t at = 0; at < text.size();) {
    if (!is_name_character(text[at])) {
      if (text[at] != ' ' && text[at] != '\t') kept += text[at];
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && is_name_character(text[end])) ++end;
    std::string word = text.substr(at, end - at);
    if (std::find(std::begin(kKeywords), std::end(kKeywords), word) == std::end(kKeywords)) kept += word;
    at = end;
  }
  return kept;
}

// Splits "geom::mix(int, int)" into the name and its parameter list; a
// name without one (or one that ends in "operator()") keeps its text.
void split_parameter_list(const std::string &text, std::string &name, std::string &list) {
  name = text;
  list.clear();
  if (text.empty() || text.back() != ')') return;
  int depth = 0;
  for (size_t at = text.size(); at-- > 0;) {
    if (text[at] == ')') ++depth;
    if (text[at] == '(' && --depth == 0) {
      std::string before = text.substr(0, at);
      if (before.size() >= 8 && before.compare(before.size() - 8, 8, "operator") == 0) return;
      name = before;
      list = text.substr(at);
      return;
    }
  }
}

void note_entry(void *arg, int error, uint32_t address) {
  if (error == 0) static_cast<std::vector<uint32_t> *>(arg)->push_back(address);
}

}  // namespace
}  // namespace code_functions

std::vector<NamedFunction> named_functions(CommandContext &context, const std::string &text) {
  std::vector<NamedFunction> functions;
  const ToolboxEntries &toolbox = context.session.toolbox();
  if (!toolbox.has(Export::Dbg_StringToEnvEx)) return functions;
  Dbg_Environment scope;
  if (current_environment(context, scope) != 0) return functions;
  // An address given by an expression ("@fill+8") names no function.
  if (text.empty() || text[0] == '@') return functions;
  std::string name, wanted;
  code_functions::split_parameter_list(text, name, wanted);
  if (name.empty()) return functions;
  for (int n = 1; n <= code_functions::kMostOverloads; ++n) {
    std::vector<char> copy(name.begin(), name.end());
    copy.push_back('\0');
    NamedFunction function;
    function.env = Dbg_Environment{};
    int result =
        toolbox.get<Export::Dbg_StringToEnvEx>()(context.session.state(), copy.data(), &function.env, 0, &scope, n);
    if (result != 0 || !function.env.procedure) break;
    auto same = [&](const NamedFunction &seen) { return seen.env.procedure == function.env.procedure; };
    if (std::any_of(functions.begin(), functions.end(), same)) break;
    if (toolbox.has(Export::Dbgcpp_EntriesOfDeclSpec)) {
      Dbg_DeclSpec decl = {function.env.procedure, {0, 0}};
      toolbox.get<Export::Dbgcpp_EntriesOfDeclSpec>()(&decl, code_functions::note_entry, &function.entries);
    }
    if (function.entries.empty()) function.entries.push_back(function.env.address);
    functions.push_back(std::move(function));
  }
  if (wanted.empty()) return functions;
  std::vector<NamedFunction> kept;
  for (NamedFunction &function : functions) {
    std::string list;
    if (code_functions::parameter_list(context, function.env, list) &&
        code_functions::compared_form(list) == code_functions::compared_form(wanted))
      kept.push_back(std::move(function));
  }
  return kept;
}

std::string overload_parameter_list(CommandContext &context, const Dbg_Environment &frame,
                                    const std::string &procedure, OverloadedNames &names) {
  if (procedure.empty()) return "";
  // C has no overloads: a C function is its name alone.
  const ToolboxEntries &toolbox = context.session.toolbox();
  Dbg_DeclSpec decl = {frame.procedure, {0, 0}};
  if (toolbox.has(Export::Dbgcpp_AttrOfDeclSpec) &&
      toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(&decl, code_functions::kCProcedureAttribute))
    return "";
  auto known = names.find(procedure);
  if (known == names.end()) known = names.emplace(procedure, named_functions(context, procedure).size() >= 2).first;
  if (!known->second) return "";
  std::string list;
  return code_functions::parameter_list(context, frame, list) ? list : "";
}

}  // namespace dbgctl
