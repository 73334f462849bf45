// Evaluating expressions into value facts, their children, and writes.
#include "values.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "toolbox_results.h"
#include "value_text.h"

namespace engine {
namespace {

// The most bytes of an aggregate that are read into its facts.
constexpr uint32_t kMaxValueBytes = 65536;
// The most children a list holds (its count is a 16-bit number).
constexpr int32_t kMaxChildren = 65535;

// The sorts Dbg_TypeSortOfValue answers.
enum { SortScalar = 0, SortUnion = 1, SortStructure = 2, SortArray = 3 };

// The pushed zero ends the text for the toolbox, so even an empty expression gives a valid
// one-byte buffer.
std::vector<char> writable(const std::string &text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return copy;
}

// Tells whether a following "." or "[" binds to the text as a whole. It looks at characters, not
// grammar: "pt.x" and "table[1]" pass, while "&pt" and "table[i+1]" do not, the latter merely
// gaining parentheses it could do without.
bool postfix_operand(const std::string &text) {
  if (text.empty()) return false;
  // The cast matters because isalnum is undefined for the negative values a plain char can hold.
  for (char c : text)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '.' || c == '[' ||
          c == ']'))
      return false;
  return true;
}

// Keeps the precedence right when a child's expression is built on its parent's: member x of "*p"
// must be "(*p).x", since "*p.x" would take the member first.
std::string operand(const std::string &text) { return postfix_operand(text) ? text : "(" + text + ")"; }

std::string type_text(const Session &session, const Dbg_TypeSpec &type) {
  if (!session.toolbox().has(Export::Dbg_TypeToChars)) return std::string();
  ToolboxText buffer(session.toolbox(), 256);
  Dbg_Buf *out = buffer.empty();
  if (!out || session.toolbox().get<Export::Dbg_TypeToChars>()(&type, out) != 0) return std::string();
  return buffer.text();
}

// The symbol a pointer value designates: its name, with "+0x.." when it
// points inside it.
std::string designated(const Session &session, DbgProcessorState *state, uint32_t address) {
  // A null pointer designates nothing, and a missing export only costs the name.
  if (address == 0 || !session.toolbox().has(Export::Dbg_AddressToLLPos)) return std::string();
  Dbg_LLPos position = {};
  if (session.toolbox().get<Export::Dbg_AddressToLLPos>()(state, address, &position) != 0 || !position.name ||
      !position.name[0])
    return std::string();
  std::string text = position.name;
  // An offset of 8 into table gives "table+0x8". The longest offset, "+0x" with eight digits and
  // the final zero, takes 12 of the 16 bytes.
  if (position.offset != 0) {
    char offset[16];
    snprintf(offset, sizeof offset, "+0x%lx", static_cast<unsigned long>(uint32_t(position.offset)));
    text += offset;
  }
  return text;
}

// Works in two steps: the type decides the code, the children and whether the value is a scalar,
// then the contents are read accordingly. Several entries are fetched without a test, so
// evaluate_value, which checks for them, must have succeeded first. Name, expression and element
// are left to the caller. On a nonzero result the facts are only partly filled.
int describe(const Session &session, DbgProcessorState *state, Dbg_Value &value, ValueFacts &out) {
  const ToolboxEntries &toolbox = session.toolbox();
  Dbg_TypeSpec type = value.type;
  // The pruned type serves the checks of sort, detail and depth below; the size and the text are
  // taken from value.type as it came.
  toolbox.get<Export::Dbg_PruneType>()(&type, &value.type);
  int32_t count = 1;
  int sort = toolbox.get<Export::Dbg_TypeSortOfValue>()(state, &value, &count);
  int kind = toolbox.get<Export::Dbgcpp_VarTypeOfTypeSpec>()(&value.type);
  uint32_t byte_size = 0;
  toolbox.get<Export::Dbg_TypeSize>()(state, &value.type, &byte_size);
  out.type_text = type_text(session, value.type);
  // A value outside target memory, such as one in a register, gets address 0, so address_valid
  // must be asked before the address is used.
  out.address_valid = value.kind == DbgValue_TargetMemory;
  out.address = out.address_valid ? uint32_t(value.location[0]) : 0;
  bool scalar = true;
  switch (kind) {
    case DbgcppClass_Pointer: {
      // The depth has to be exactly 1: a void * has nothing to open, but a void ** points at a
      // pointer and does open.
      bool to_void = type.pointer_depth == 1 && type.sort == DbgSort_Primitive && type.detail == DbgPrim_Void;
      bool to_function = type.pointer_depth == 1 && type.sort == DbgSort_Function;
      bool to_characters = type.pointer_depth == 1 && type.sort == DbgSort_Primitive &&
                           (type.detail == DbgPrim_Char || type.detail == DbgPrim_SignedChar);
      out.type = to_characters ? ValueType_StringPointer : ValueType_Pointer;
      out.expandable = !to_void && !to_function;
      out.child_count = out.expandable ? 1 : 0;
      break;
    }
    case DbgcppClass_Aggregate:
      // The union is known by the value's sort, a class only by the pruned type's; what is neither
      // counts as a structure.
      out.type = sort == SortUnion            ? ValueType_Union
                 : type.sort == DbgSort_Class ? ValueType_Class
                                              : ValueType_Structure;
      out.expandable = count > 0;
      out.child_count = count;
      scalar = false;
      break;
    case DbgcppClass_Array:
      out.type = ValueType_Array;
      // The toolbox reads an array of plain characters as one string.
      out.char_string = sort == SortScalar;
      // Seen as one string, the array has no useful element count, so its size in bytes stands in:
      // a char[10] has 10 children.
      out.child_count = out.char_string ? int32_t(byte_size) : count;
      out.expandable = out.child_count > 0;
      scalar = false;
      break;
    case DbgcppClass_Single: out.type = ValueType_Single; break;
    case DbgcppClass_Double: out.type = ValueType_Double; break;
    case DbgcppClass_Enumeration: out.type = ValueType_Enumeration; break;
    case DbgcppClass_Signed:
    case DbgcppClass_Unsigned: {
      bool character = type.pointer_depth == 0 && type.sort == DbgSort_Primitive &&
                       (type.detail == DbgPrim_Char || type.detail == DbgPrim_SignedChar);
      out.type = character                    ? ValueType_Character
                 : kind == DbgcppClass_Signed ? ValueType_Signed
                                              : ValueType_Unsigned;
      break;
    }
    default:
      out.type = ValueType_Other;
      scalar = false;
      break;
  }
  // For arrays this is the number of elements, not of bytes.
  out.size = out.type == ValueType_Array ? uint32_t(out.child_count) : byte_size;
  if (scalar) {
    Dbg_ImmediateValue immediate = {};
    int result = toolbox.get<Export::Dbg_DereferenceValue>()(state, &value, &immediate);
    if (result != 0) return result;
    // Bounds the copy below to what the immediate value can hold.
    uint32_t kept = byte_size < sizeof immediate.contents ? byte_size : uint32_t(sizeof immediate.contents);
    out.bytes.assign(reinterpret_cast<const uint8_t *>(immediate.contents),
                     reinterpret_cast<const uint8_t *>(immediate.contents) + kept);
    // The second word counts only for values of more than 4 bytes.
    out.data = uint64_t(immediate.contents[0]) | (kept > 4 ? uint64_t(immediate.contents[1]) << 32 : 0);
    if (kept < 8 && kept > 0 && out.type == ValueType_Signed) {
      // A signed scalar narrower than the data word is sign-extended.
      uint64_t sign = uint64_t(1) << (kept * 8 - 1);
      // For (short)0x18000 kept is 2: the mask is 0xFFFF and the sign bit 0x8000, so data becomes
      // 0x8000 and then 0xFFFFFFFFFFFF8000. With kept at 8 the shift by 64 would be undefined,
      // hence the guard above.
      uint64_t mask = (uint64_t(1) << (kept * 8)) - 1;
      out.data &= mask;
      if (out.data & sign) out.data |= ~mask;
    } else if (kept < 8 && kept > 0) {
      // Every other scalar, characters included, has its upper bits cleared.
      out.data &= (uint64_t(1) << (kept * 8)) - 1;
    }
    // An immediate has no place in the target to write to.
    out.editable = value.kind != DbgValue_Immediate;
  } else if (out.address_valid && byte_size > 0 && toolbox.has(Export::Dbg_ReadBytes)) {
    uint32_t kept = byte_size < kMaxValueBytes ? byte_size : kMaxValueBytes;
    out.bytes.resize(kept);
    // A failed read is no error here: the value keeps its type, children and address, only without
    // bytes.
    if (toolbox.get<Export::Dbg_ReadBytes>()(state, out.bytes.data(), out.address, kept, 0) != 0) out.bytes.clear();
    out.data = out.address;
    out.editable = out.char_string;
  }
  if (out.type == ValueType_Pointer || out.type == ValueType_StringPointer)
    out.target_text = designated(session, state, uint32_t(out.data));
  // The text of the value as the toolbox prints it; a value that cannot be
  // printed keeps its other facts.
  std::string text;
  if (debug_session::value_text(session, value, text) == 0) out.text = text;
  return 0;
}

// Evaluates an expression into a toolbox value, for the public functions below. The list of
// exports also covers what describe and write_value fetch later, so an entry they come to need
// unconditionally belongs in it.
int evaluate_value(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                   const std::string &expression, Dbg_Value &value) {
  if (int missing = need(session, {Export::Dbg_EvalExpr, Export::Dbg_PruneType, Export::Dbg_TypeSortOfValue,
                                   Export::Dbgcpp_VarTypeOfTypeSpec, Export::Dbg_TypeSize,
                                   Export::Dbg_DereferenceValue, Export::Dbg_ValToChars}))
    return missing;
  std::vector<char> text = writable(expression);
  // The toolbox gets its own copy through a non-const pointer, so the caller's environment cannot
  // change.
  Dbg_Environment copy = env;
  value = Dbg_Value();
  return session.toolbox().get<Export::Dbg_EvalExpr>()(state, &copy, text.data(), 0, &value);
}

// A warning still comes with a value; only errors end the work.
bool usable(int result) { return result == 0 || debug_session::is_warning(result); }

}  // namespace

std::string member_expression(const std::string &parent, const std::string &member) {
  return operand(parent) + "." + member;
}

std::string element_expression(const std::string &parent, int32_t index) {
  return operand(parent) + "[" + std::to_string(index) + "]";
}

std::string pointee_expression(const std::string &parent) { return "*" + operand(parent); }

// A warning from the evaluation is handed back along with complete facts, so a nonzero result
// alone does not mean that out is unusable.
int evaluate(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
             const std::string &expression, ValueFacts &out) {
  out = ValueFacts();
  out.expression = expression;
  out.name = expression;
  Dbg_Value value;
  int result = evaluate_value(session, state, env, expression, value);
  if (!usable(result)) return result;
  int described = describe(session, state, value, out);
  return described != 0 ? described : result;
}

// Lists the children from first to last, counted from 0 and both included; only arrays heed this
// window. The parent is evaluated again from its expression, so the children show the target as it
// is now, while their number comes from the parent's facts.
int value_children(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                   const ValueFacts &parent, int32_t first, int32_t last, std::vector<ValueFacts> &out) {
  out.clear();
  if (!parent.expandable) return ErrMess_NoSuchElement;
  if (int missing = need(session, {Export::Dbg_NthElementEx})) return missing;
  Dbg_Value value;
  int result = evaluate_value(session, state, env, parent.expression, value);
  if (!usable(result)) return result;
  int32_t count = parent.child_count;
  if (parent.type == ValueType_Pointer || parent.type == ValueType_StringPointer) {
    // A pointer has one child, what it points at, whatever window was asked for.
    first = last = 0;
    count = 1;
  } else if (parent.type == ValueType_Array) {
    if (first < 0) first = 0;
    // A negative or too large last means the final element. A first beyond the end is not moved,
    // so the loop does not run and the list is empty.
    if (last < 0 || last >= count) last = count - 1;
  } else {
    first = 0;
    last = count - 1;
  }
  // With first at 10 and 100000 elements, last becomes 65544, which makes 65535 rows.
  if (last - first + 1 > kMaxChildren) last = first + kMaxChildren - 1;
  for (int32_t i = first; i <= last; ++i) {
    Dbg_Value child = {};
    const char *member = nullptr;
    int32_t member_flag = 0;
    // The toolbox counts elements from 1, the lists from 0: element [1] is asked for as 2.
    result = session.toolbox().get<Export::Dbg_NthElementEx>()(state, &value, i + 1, &member, &child, &member_flag);
    // An element that fails ends the listing, and out keeps those before it.
    if (result != 0) return result;
    ValueFacts facts;
    if (parent.type == ValueType_Pointer || parent.type == ValueType_StringPointer) {
      facts.expression = pointee_expression(parent.expression);
      facts.name = facts.expression;
    } else if (parent.type == ValueType_Array) {
      facts.expression = element_expression(parent.expression, i);
      facts.name = "[" + std::to_string(i) + "]";
    } else {
      // A member without a name is shown by its index.
      facts.name = member ? member : std::to_string(i);
      facts.expression = member_expression(parent.expression, facts.name);
    }
    facts.element = i;
    result = describe(session, state, child, facts);
    if (result != 0) return result;
    out.push_back(std::move(facts));
  }
  return 0;
}

// Assigns through an immediate of the destination's own type, so the toolbox stores only as much
// of data as that type takes.
int write_value(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                const std::string &expression, uint64_t data) {
  if (int missing = need(session, {Export::Dbg_Assign})) return missing;
  Dbg_Value destination;
  int result = evaluate_value(session, state, env, expression, destination);
  if (!usable(result)) return result;
  int kind = session.toolbox().get<Export::Dbgcpp_VarTypeOfTypeSpec>()(&destination.type);
  // These kinds cannot be given by one 64-bit number; write_text handles arrays element by
  // element.
  if (kind == DbgcppClass_Aggregate || kind == DbgcppClass_Array || kind == DbgcppClass_Function)
    return ErrMess_TypeNotSimple;
  Dbg_Value source = {};
  source.type = destination.type;
  source.kind = DbgValue_Immediate;
  memcpy(source.location, &data, sizeof data);
  return session.toolbox().get<Export::Dbg_Assign>()(state, &destination, &source);
}

// Writes the text over an array, one assignment per element, and fills the rest with zeros: "hi"
// in a char[4] gives h, i, 0, 0. Text as long as the array or longer is cut there and leaves no
// final zero.
int write_text(const Session &session, DbgProcessorState *state, const Dbg_Environment &env,
               const std::string &expression, const std::string &text) {
  ValueFacts facts;
  int result = evaluate(session, state, env, expression, facts);
  if (!usable(result)) return result;
  if (facts.type != ValueType_Array || facts.child_count <= 0) return ErrMess_TypeNotSimple;
  for (int32_t i = 0; i < facts.child_count; ++i) {
    char c = size_t(i) < text.size() ? text[size_t(i)] : '\0';
    // Going through signed char extends the sign the same way on every host: the byte 0xE9 is
    // passed as 0xFFFFFFFFFFFFFFE9.
    result = write_value(session, state, env, element_expression(expression, i),
                         uint64_t(int64_t(static_cast<signed char>(c))));
    // Elements written before a failure stay changed.
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace engine
