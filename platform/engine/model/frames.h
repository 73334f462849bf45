// Where the program is: the environments of the call stack from the current
// frame outward, the variables in scope of an environment (locals, then
// parameters, then statics, as the Variables view lists them), and the
// debugger's own "$" variables.
#ifndef ENGINE_FRAMES_H
#define ENGINE_FRAMES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model_support.h"

namespace engine {

struct FrameFacts {
  Dbg_Environment env = {};
  int32_t level = 0;      // 0 the current frame, 1 its caller, ...
  uint32_t address = 0;   // where the frame executes (a caller: its return address)
  std::string procedure;  // the procedure holding the address, or empty
  std::string file;
  int32_t line = 0;
  std::string symbol;     // without a procedure: the nearest low-level symbol
  uint32_t offset = 0;    // and the distance from it
  std::string type_text;  // the procedure's declaration around "$SYMBOL";
                          // "$LLSYMBOL" for a frame known by its symbol alone
};

// The current environment of the processor.
int current_environment(const Session &session, DbgProcessorState *state, Dbg_Environment &env);
// The frames from the current one outward, down to the stack base or to the
// toolbox's fixed depth (beyond which the stack may go on).
int call_stack(const Session &session, DbgProcessorState *state, std::vector<FrameFacts> &out);
// Where each frame executes, from the current one outward (a caller: its
// return address): the call stack's addresses alone.
int frame_addresses(const Session &session, DbgProcessorState *state, std::vector<uint32_t> &out);
// The facts of one environment's position.
int frame_position(const Session &session, DbgProcessorState *state, const Dbg_Environment &env, FrameFacts &out);

enum class VariableKind { local, parameter, file_static };

struct VariableFacts {
  std::string name;
  VariableKind kind = VariableKind::local;
};

// The variables of an environment's procedure: locals (innermost block
// first), then parameters, then statics.
int scope_variables(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                    std::vector<VariableFacts> &out);

// The declaration flag of a parameter.
constexpr int kParameterFlag = 0x20000000;
// Storage classes as Dbg_StgClassOfDeclSpec answers them: 1 static, 2 at a
// static address; a variable of a frame or a register answers 3 or 0.
enum { ClassStatic = 1, ClassStaticAddress = 2 };

// A procedure's declaration as text.  The name's place is marked
// "$SYMBOL": "int $SYMBOL(int value)"; the parameters alone, each with its
// type, in their order: "(int value)", "()" for none.
struct ProcedureTexts {
  std::string type;
  std::string params;
};

// The marker of the declared name's place in a type text, and the type text
// of a frame known only by a low-level symbol.
constexpr const char *kSymbolMarker = "$SYMBOL";
constexpr const char *kLowLevelSymbolType = "$LLSYMBOL";

// The texts of the procedure of an environment: 0, or the toolbox's failure
// (an environment without a procedure is not found).
int procedure_texts(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                    ProcedureTexts &out);

// The type text of a declaration around the marker ("int $SYMBOL[4]");
// empty when the toolbox cannot spell it.
std::string declaration_type_text(const Session &session, const Dbg_DeclSpec *decl);

// The names of the debugger's own variables ("$" prefixed), in the
// toolbox's order.
int debugger_variables(const Session &session, DbgProcessorState *state, std::vector<std::string> &out);

}  // namespace engine

#endif
