// The debugger-variable tests' controller: start-up over the scripted agent,
// the watched Info requests and the variables as a client reaches them.
#include "variables_session.h"

#include <string.h>

#include "dbg_buf.h"
#include "dbg_expr.h"
#include "decl_items.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "install_services.h"
#include "print_ops.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "type_records.h"
#include "value_ops.h"

namespace variables_test {

namespace {

// Reads the four bytes behind a request argument through memcpy, which makes no demand on the
// pointer's type or alignment. A null argument gives 0, so a 0 in a SeenInfo can mean either no
// pointer or a zero word.
uint32_t word_at(const void *pointer) {
  uint32_t word = 0;
  if (pointer) memcpy(&word, pointer, sizeof word);
  return word;
}

// start() registers this with the session as arg. The object is copied, so a notice can still be
// read after the call that reported it has returned.
void record_notice(DbgProcessorState *, void *arg, const Dbg_WrittenObject *object) {
  static_cast<VariablesSession *>(arg)->notices.push_back(*object);
}

}  // namespace

VariablesSession::VariablesSession() { dbg_install_services(); }

// Finishing in the body, before any member is destroyed, matters because the handlers hold this: a
// request or notice arriving during the shutdown still finds seen, notices and results_ alive.
VariablesSession::~VariablesSession() { session.finish(); }

void VariablesSession::answer(const std::vector<unsigned> &codes) {
  for (unsigned code : codes) agent().answer_info(code, 0);
}

// The handler keeps its own copies of the word lists but looks the result up in results_ when a
// request arrives, so a change made through result_of takes effect from the next request. Results
// are kept by code alone: watching one code for two modules leaves both with the result given
// last.
void VariablesSession::watch(unsigned code, int result, const std::vector<uint32_t> &arg1_out,
                             const std::vector<uint32_t> &arg2_out, int module) {
  results_[code] = result;
  agent().on_info(
      code,
      [this, code, arg1_out, arg2_out](const testkit::InfoRequest &request) {
        // Recorded before the answers are copied in, so the words are those the requester passed
        // and not the ones written below.
        seen.push_back({request.module, code, reinterpret_cast<uintptr_t>(request.arg1), word_at(request.arg1),
                        word_at(request.arg2)});
        // Four bytes go out for each word given, so three words need at least 12 bytes behind the
        // argument. An empty list leaves the requester's memory as it was.
        if (request.arg1 && !arg1_out.empty()) memcpy(request.arg1, arg1_out.data(), arg1_out.size() * 4);
        if (request.arg2 && !arg2_out.empty()) memcpy(request.arg2, arg2_out.data(), arg2_out.size() * 4);
        return results_[code];
      },
      module);
}

// A code not yet watched gets an entry of 0 here, and a later watch overwrites whatever was
// stored. The reference stays good while other codes are added, since map entries do not move.
int &VariablesSession::result_of(unsigned code) { return results_[code]; }

bool VariablesSession::start(bool variables) {
  if (session.agent.module_count() == 0) session.add_module();
  if (session.start() != 0 || !state()) return false;
  // Registered before the "$" table is asked for, so that object writes reported while it is made
  // also reach notices.
  Dbg_OnObjectWrite(state(), record_notice, this);
  return !variables || make_variables() != nullptr;
}

Dbg_SymTable *VariablesSession::make_variables() { return Dbg_NewSymTable(state(), "$"); }

// The environment is fetched afresh on each call, so the expression follows the current scope. If
// that fails, *value is left untouched.
int VariablesSession::value_of(const std::string &expression, Dbg_Value *value) {
  Dbg_Environment env;
  int result = Dbg_CurrentEnvironment(state(), &env);
  if (result != 0) return result;
  // The evaluator works on a private copy ended by a NUL, not on the caller's string.
  std::vector<char> text(expression.begin(), expression.end());
  text.push_back('\0');
  *value = Dbg_Value{};
  return Dbg_EvalExpr(state(), &env, text.data(), DbgParse_HeapNodes, value);
}

// Any failure counts as absent, including having no current environment. The value is not
// dereferenced here.
bool VariablesSession::exists(const std::string &name) {
  Dbg_Value value;
  return value_of("$" + name, &value) == 0;
}

// Evaluates first and dereferences second. Only the first content word is returned, and *word is
// written only on success.
int VariablesSession::read(const std::string &expression, uint32_t *word) {
  Dbg_Value value;
  int result = value_of(expression, &value);
  if (result != 0) return result;
  Dbg_ImmediateValue immediate;
  result = Dbg_DereferenceValue(state(), &value, &immediate);
  if (result == 0) *word = immediate.contents[0];
  return result;
}

int VariablesSession::read_text(const std::string &expression, std::string *text) {
  Dbg_Value value;
  int result = value_of(expression, &value);
  if (result != 0) return result;
  Dbg_ImmediateValue immediate;
  result = Dbg_DereferenceValue(state(), &value, &immediate);
  if (result != 0) return result;
  const char *address = dbg_contents_text(immediate.contents);
  *text = address ? address : "<null>";
  return 0;
}

// The destination stays undereferenced, because the assignment needs the place and not its
// contents.
int VariablesSession::write(const std::string &expression, uint32_t word) {
  Dbg_Value destination;
  int result = value_of(expression, &destination);
  if (result != 0) return result;
  Dbg_Value source = {};
  source.type = dbg_primitive_type(DbgPrim_UnsignedInt);
  source.kind = DbgValue_Immediate;
  source.location[0] = word;
  return Dbg_Assign(state(), &destination, &source);
}

int VariablesSession::write_text(const std::string &expression, const char *text) {
  Dbg_Value destination;
  int result = value_of(expression, &destination);
  if (result != 0) return result;
  Dbg_Value source = {};
  source.type = dbg_primitive_type(DbgPrim_String);
  source.kind = DbgValue_Immediate;
  // The text pointer is laid out in 32-bit words first and then copied one by one, so each word
  // lands in its own location element whatever the width of that element.
  uint32_t words[4] = {};
  dbg_set_contents_text(words, text);
  for (int k = 0; k < 4; ++k) source.location[k] = words[k];
  return Dbg_Assign(state(), &destination, &source);
}

int VariablesSession::store_through_accessor(const std::string &expression, uint32_t word) {
  Dbg_Value destination;
  int result = value_of(expression, &destination);
  if (result != 0) return result;
  // The -1 comes from this check, not from the toolbox: the expression was evaluated but is not
  // reached through an accessor.
  if (destination.kind != DbgValue_Accessor) return -1;
  Dbg_ImmediateValue immediate = {dbg_primitive_type(DbgPrim_UnsignedInt), {word, 0, 0, 0}};
  return dbg_call_accessor(state(), &destination, DbgAccess_Write, &immediate);
}

std::string VariablesSession::print(const std::string &expression) {
  Dbg_Value value;
  int result = value_of(expression, &value);
  if (result != 0) return "<error " + std::to_string(result) + ">";
  Dbg_Buf *buffer = nullptr;
  Dbg_NewBuf(&buffer, 256);
  result = Dbg_ValToChars(state(), &value, 0, nullptr, nullptr, nullptr, buffer);
  // The text is taken by the buffer's length rather than up to a NUL, and has to be copied out
  // before the buffer is freed.
  std::string text =
      result == 0 ? std::string(buffer->data, size_t(buffer->length)) : "<error " + std::to_string(result) + ">";
  Dbg_FreeBuf(buffer);
  return text;
}

std::vector<SeenInfo> VariablesSession::seen_of(unsigned code) const {
  std::vector<SeenInfo> found;
  for (const SeenInfo &info : seen)
    if (info.code == code) found.push_back(info);
  return found;
}

// Follows the scope links from the root's first declaration, passing over items that are not
// variables. A table without a root gives an empty list.
std::vector<std::string> variable_names(Dbg_SymTable *table) {
  std::vector<std::string> names;
  DbgProcItem *root = dbg_hl_root(table);
  for (Dbg_DeclItem *item = root ? root->block.declarations : nullptr; item; item = item->scope_link)
    if (item->kind == DbgDecl_Variable) names.push_back(item->name);
  return names;
}

}  // namespace variables_test
