// Values of the program being debugged: an expression evaluated in an
// environment, described the way the engine's value records show it (type
// code, type text, size, data bytes, address, text, what a pointer
// designates, whether it can be expanded and into how many children,
// whether it can be written), its members, elements or pointee, and writes
// of new data into it.
#ifndef ENGINE_VALUES_H
#define ENGINE_VALUES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model_support.h"
#include "value_types.h"

namespace engine {

struct ValueFacts {
  std::string expression;  // the text it is evaluated from again
  std::string name;        // a member's name, "[i]" of an element, else the expression
  int32_t type = ValueType_Other;
  std::string type_text;
  uint32_t size = 0;           // bytes of a scalar, elements of an array
  uint64_t data = 0;           // a scalar's bytes, low first (a float's bits)
  std::vector<uint8_t> bytes;  // the object's bytes (at most 64 KB), low address first
  bool address_valid = false;
  uint32_t address = 0;
  std::string text;         // the toolbox's text of the value
  std::string target_text;  // pointers: the symbol they point at, when they point at one
  bool expandable = false;
  int32_t child_count = 0;
  bool editable = false;
  bool char_string = false;  // a character array, shown as a string
  int32_t element = 0;       // elements: the index; members: the member's number from 0
};

// Evaluates the expression in the environment: 0 (or a toolbox warning)
// with its facts, else the toolbox's failure.
int evaluate(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
             const std::string &expression, ValueFacts &out);

// The children of a value: members, elements first to last (from 0; -1 for
// the last element there is), or the one thing a pointer points at.
int value_children(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                   const ValueFacts &parent, int32_t first, int32_t last, std::vector<ValueFacts> &out);

// Writes data (a scalar's bytes, low first, as many as the value holds)
// into the value of the expression.
int write_value(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                const std::string &expression, uint64_t data);

// Writes a text into a character array, one character per element (cut to
// the array, the rest filled with NUL characters).
int write_text(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
               const std::string &expression, const std::string &text);

// The expression text of a member, an element and the pointee of a value.
std::string member_expression(const std::string &parent, const std::string &member);
std::string element_expression(const std::string &parent, int32_t index);
std::string pointee_expression(const std::string &parent);

}  // namespace engine

#endif
