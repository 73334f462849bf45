// The expression parser and evaluator over the sample program stopped in
// scale: the input is one expression text, parsed alone, then evaluated in
// the stop's environment and printed with its type.
#include <string.h>

#include <string>

#include "dbg_environment.h"
#include "fuzz_support.h"
#include "tolva/declarations.h"
#include "tolva/values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  std::string text = qorfuzz::text_of(data, size);

  static qorfuzz::ScratchFile file(".elf");
  const qorfuzz::Bytes &elf = qorfuzz::sample().elf;
  if (!file.write(elf.data(), elf.size())) return 0;
  qorfuzz::StoppedToolbox stopped;
  if (!stopped.read_image(file.path()) || !stopped.toolbox().use_core_kind()) return 0;
  DbgProcessorState *state = stopped.state();
  if (dbg_env_set_current(state, stopped.toolbox().pc) != 0) return 0;
  Dbg_Environment env;
  if (Dbg_CurrentEnvironment(state, &env) != 0) return 0;

  std::string copy = text;
  char *end = nullptr;
  Dbg_Expr *tree = nullptr;
  // A tree of heap nodes, as a client keeps one (a watchpoint's condition);
  // with a warning (an assignment operator ends the text) it is kept too.
  int parsed = Dbg_ParseExpr(state, &env, &copy[0], &end, &tree, DbgParse_HeapNodes);
  if (parsed == 0 && tree) {
    Dbg_TypeSpec type;
    Dbg_TypeOfExpr(state, tree, &type);
  }
  Dbg_FreeExpr(tree);
  stopped.evaluate(&env, text.c_str());
  return 0;
}
