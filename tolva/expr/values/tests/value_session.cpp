// The value tests' controller: start-up in a chosen word order, the test
// register file behind the frame operations, the notice recorder and the
// builders of types and values.
#include "value_session.h"

#include <string.h>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "install_services.h"
#include "register_exports.h"
#include "target_records.h"
#include "tolva/target.h"

namespace values_test {

// Starts a toolbox session over the scripted agent in a chosen byte and word order and swaps some
// of its register operations for functions over a map held in ValueSession. Those functions find
// the map through one file-wide pointer, which the constructor sets and the destructor clears.
// Writes announced by the toolbox are copied into the session's notices, where tests read them.
// The type builders store records and return specs that point at them, so a Types object must
// outlive its specs; the value builders then join a spec to a location.
const WordOrder kWordOrders[8] = {
    {"little", false, false, false},
    {"little_mixed_long_long", false, true, false},
    {"little_mixed_double", false, false, true},
    {"little_mixed_both", false, true, true},
    {"big", true, false, false},
    {"big_mixed_long_long", true, true, false},
    {"big_mixed_double", true, false, true},
    {"big_mixed_both", true, true, true},
};

namespace {

// The register operations follow this without a null check, so they may run only between
// construction and destruction, and two sessions must not overlap.
ValueSession *current = nullptr;

// Searches without inserting, so a register that was never set gives null instead of an empty
// entry. A null frame is looked up as frame address 0.
std::vector<uint32_t> *register_of(const Dbg_Environment *frame, int number) {
  auto found = current->registers.find({frame ? frame->frame_address : 0, number});
  return found == current->registers.end() ? nullptr : &found->second;
}

int register_class(int number) { return number >= FirstFloatingRegister ? 11 : 8; }

int read_frame_register(DbgProcessorState *, Dbg_Environment *frame, int number, void *value) {
  std::vector<uint32_t> *words = register_of(frame, number);
  if (!words) return ErrMess_BadReg;
  memcpy(value, words->data(), 4);
  return 0;
}

int read_frame_register_as(DbgProcessorState *, Dbg_Environment *frame, int number, int, void *value) {
  std::vector<uint32_t> *words = register_of(frame, number);
  if (!words || words->size() < 2) return ErrMess_BadReg;
  // The map keeps the low word first whatever the target's order: {0, 0x3FF00000} joins to
  // 0x3FF0000000000000, which is 1.0.
  uint64_t bits = uint64_t((*words)[0]) | (uint64_t((*words)[1]) << 32);
  memcpy(value, &bits, sizeof bits);
  return 0;
}

// A floating register takes an image {form 1, low word, high word}.
int double_to_fp(DbgProcessorState *, void *image, double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  uint32_t *words = static_cast<uint32_t *>(image);
  words[0] = 1;
  words[1] = uint32_t(bits);
  words[2] = uint32_t(bits >> 32);
  return 0;
}

int write_frame_register(DbgProcessorState *, Dbg_Environment *frame, int number, const void *value) {
  const uint32_t *words = static_cast<const uint32_t *>(value);
  uint32_t frame_address = frame ? frame->frame_address : 0;
  if (number >= FirstFloatingRegister) {
    if (words[0] != 1) return ErrMess_BadFPValue;
    // Drops the form word, so an image {1, 0, 0x40000000} is kept as {0, 0x40000000}.
    current->registers[{frame_address, number}] = {words[1], words[2]};
  } else {
    current->registers[{frame_address, number}] = {words[0]};
  }
  return 0;
}

int number_for_type(DbgProcessorState *, const void *, int number, int *ok) {
  // The flag is cleared on failure but not set on success, so the caller must start it nonzero;
  // the returned number is the same in both cases.
  if (number == UnmappableRegister) *ok = 0;
  return number;
}

int check_register_location(DbgProcessorState *, void *target_location, const void *source_location) {
  const DbgRegisterLocation *source = static_cast<const DbgRegisterLocation *>(source_location);
  DbgRegisterLocation *target = static_cast<DbgRegisterLocation *>(target_location);
  current->bound_registers.push_back({source->number, source->mode});
  target->number = source->number;
  return 0;
}

// The session comes from the argument given at registration, not from the file-wide pointer. Each
// notice is copied, so the toolbox's object need not outlive the call.
void record_notice(DbgProcessorState *, void *arg, const Dbg_WrittenObject *object) {
  static_cast<ValueSession *>(arg)->notices.push_back(*object);
}

}  // namespace

ValueSession::ValueSession(const WordOrder &order) {
  dbg_install_services();
  current = this;
  session_.add_module();
  // The same flag sets both the toolbox's byte order and, below, the agent's, which must agree.
  // All settings are made before start() so that start-up sees them.
  session_.set("BYTESEX", order.big_endian ? "B" : "L");
  session_.set("MIXEDENDLONGLONG", order.mixed_long_long ? "TRUE" : "FALSE");
  session_.set("MIXEDENDDOUBLE", order.mixed_double ? "TRUE" : "FALSE");
  session_.agent.set_big_endian(order.big_endian);
  session_.start();
  DbgProcessorState *started = session_.state();
  // A failed start leaves no operations and no recorder installed and raises nothing, which is why
  // the tests assert a non-null state() first.
  if (!started) return;
  DbgOperationSlots &ops = started->ops;
  ops.register_class = register_class;
  ops.read_frame_register = read_frame_register;
  ops.read_frame_register_as = read_frame_register_as;
  ops.write_frame_register = write_frame_register;
  ops.double_to_fp = double_to_fp;
  ops.fp_number_for_type = number_for_type;
  ops.check_register_location = check_register_location;
  Dbg_OnObjectWrite(started, record_notice, this);
}

ValueSession::~ValueSession() {
  // Finishing comes first: a register operation called during shutdown would still need the
  // pointer cleared on the next line.
  session_.finish();
  current = nullptr;
}

// ---- Types ----

Dbg_TypeSpec Types::primitive(int32_t code, uint8_t depth) {
  // A primitive needs no record, since the code itself takes the place of a record address; that
  // lets this builder be static.
  return dbg_type_of(DbgSort_Primitive, depth, uintptr_t(code));
}

Dbg_TypeSpec Types::pointer_to(Dbg_TypeSpec type, uint8_t levels) {
  // The sum is cut to eight bits: depth 1 plus 2 levels gives 3, but 255 plus 1 wraps to 0.
  type.pointer_depth = uint8_t(type.pointer_depth + levels);
  return type;
}

Dbg_TypeSpec Types::array(Dbg_TypeSpec element, int32_t lower, int32_t upper, uint32_t flags) {
  // A deque keeps its elements in place on push_back, so addresses handed out earlier stay valid
  // as more types are built. A vector could move them. The other record containers rely on this
  // too.
  arrays_.push_back(DbgArrayRecord{flags, element, lower, upper});
  return dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(&arrays_.back()));
}

Dbg_TypeSpec Types::aggregate(uint8_t sort, const char *name, uint32_t size, const std::vector<Member> &members) {
  member_lists_.emplace_back();
  for (const Member &member : members) {
    members_.push_back(DbgMemberRecord{nullptr, member.kind, member.offset, member.type, member.name, 0, 0});
    members_.back().constant = member.constant;
    member_lists_.back().push_back(&members_.back());
  }
  // The pointer list must be complete before data() is taken, as a later push_back could move its
  // storage. The size is used as given, not added up from the members, so an object with no
  // members can still have bytes.
  aggregates_.push_back(DbgAggregateRecord{int32_t(members.size()), size, 0, name, member_lists_.back().data()});
  return dbg_type_of(sort, 0, reinterpret_cast<uintptr_t>(&aggregates_.back()));
}

Dbg_TypeSpec Types::enumeration(int32_t base_code, const char *name,
                                const std::vector<std::pair<const char *, int32_t>> &values) {
  enumerator_lists_.emplace_back();
  for (const auto &value : values) {
    DbgEnumeratorItem item = {};
    item.kind = DbgDecl_Enumerator;
    item.name = value.first;
    item.value = value.second;
    enumerators_.push_back(item);
    enumerator_lists_.back().push_back(&enumerators_.back());
  }
  enumerations_.push_back(
      DbgEnumerationRecord{base_code, name, int32_t(values.size()), enumerator_lists_.back().data()});
  return dbg_type_of(DbgSort_Enumeration, 0, reinterpret_cast<uintptr_t>(&enumerations_.back()));
}

Dbg_TypeSpec Types::bit_field(Dbg_TypeSpec declared, int32_t container_code, uint8_t bit_size,
                              uint8_t bit_position) {
  DbgBitFieldRecord field = {};
  field.declared = declared;
  field.container_code = uint8_t(container_code);
  // Any code other than the two long longs, short and char included, gets a four-byte container.
  field.container_size = container_code == DbgPrim_LongLong || container_code == DbgPrim_UnsignedLongLong ? 8 : 4;
  field.bit_size = bit_size;
  field.bit_position = bit_position;
  fields_.push_back(field);
  return dbg_type_of(DbgSort_BitField, 0, reinterpret_cast<uintptr_t>(&fields_.back()));
}

Dbg_TypeSpec Types::type_name(const char *name, Dbg_TypeSpec type, uint8_t depth) {
  Dbg_DeclItem item = {};
  item.kind = DbgDecl_TypeName;
  item.name = name;
  item.type = type;
  type_names_.push_back(item);
  return dbg_type_of(DbgSort_Typedef, depth, reinterpret_cast<uintptr_t>(&type_names_.back()));
}

Dbg_TypeSpec Types::function(Dbg_TypeSpec result,
                             const std::vector<std::pair<Dbg_TypeSpec, const char *>> &parameters, uint8_t depth) {
  parameter_lists_.emplace_back();
  for (const auto &parameter : parameters)
    parameter_lists_.back().push_back(DbgFunctionParam{parameter.first, parameter.second});
  functions_.push_back(DbgFunctionRecord{result, int32_t(parameters.size()), parameter_lists_.back().data()});
  return dbg_type_of(DbgSort_Function, depth, reinterpret_cast<uintptr_t>(&functions_.back()));
}

Dbg_TypeSpec Types::subrange(int32_t storage_code) {
  subranges_.push_back(DbgSubrangeRecord{storage_code, DbgPrim_Int, 0, 10});
  return dbg_type_of(DbgSort_Subrange, 0, reinterpret_cast<uintptr_t>(&subranges_.back()));
}

Dbg_TypeSpec Types::set(uint32_t size) {
  sets_.push_back(size);
  return dbg_type_of(DbgSort_Set, 0, reinterpret_cast<uintptr_t>(&sets_.back()));
}

// ---- Expected target bytes, worked out for each order ----

// A long long goes high word first only on a big-endian target without
// mixed-endian long longs; a double goes low word first only on a
// little-endian target without mixed-endian doubles.
OrderedBytes target_bytes(const WordOrder &order) {
  using Bytes = std::vector<uint8_t>;
  // mixed_long_long is not looked at here, so it changes nothing in a little-endian order. The
  // high word of 1.0, 0x3FF00000, is 00 00 F0 3F in bytes, and mixed_double moves it to the front.
  if (!order.big_endian) {
    return {{0x02, 0, 0, 0, 0x01, 0, 0, 0},
            order.mixed_double ? Bytes{0, 0, 0xF0, 0x3F, 0, 0, 0, 0} : Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
            {0x44, 0x33, 0x22, 0x11}};
  }
  return {order.mixed_long_long ? Bytes{0, 0, 0, 0x02, 0, 0, 0, 0x01} : Bytes{0, 0, 0, 0x01, 0, 0, 0, 0x02},
          {0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
          {0x11, 0x22, 0x33, 0x44}};
}

// ---- Values ----

namespace {

Dbg_Value value_of(Dbg_TypeSpec type, int32_t kind) {
  Dbg_Value value = {};
  value.type = type;
  value.kind = kind;
  return value;
}

}  // namespace

Dbg_Value in_memory(Dbg_TypeSpec type, uint32_t address, DbgProcessorState *state) {
  Dbg_Value value = value_of(type, DbgValue_TargetMemory);
  value.location[0] = address;
  value.location[1] = reinterpret_cast<uintptr_t>(state);
  return value;
}

Dbg_Value in_register(Dbg_TypeSpec type, int number, uint32_t frame_address) {
  Dbg_Value value = value_of(type, DbgValue_Register);
  value.location[0] = uintptr_t(number);
  value.location[1] = frame_address;
  return value;
}

Dbg_Value in_host(Dbg_TypeSpec type, void *host) {
  Dbg_Value value = value_of(type, DbgValue_DebuggerMemory);
  // The bare pointer carries no size or ownership, so the host object must outlive the value and
  // be large enough for its type.
  value.location[0] = reinterpret_cast<uintptr_t>(host);
  return value;
}

Dbg_Value immediate(Dbg_TypeSpec type, std::vector<uint32_t> words) {
  Dbg_Value value = value_of(type, DbgValue_Immediate);
  // Words past the fourth are dropped without notice and absent ones stay 0, so a long long given
  // as {5} is 5.
  for (size_t k = 0; k < words.size() && k < 4; ++k) value.location[k] = words[k];
  return value;
}

Dbg_Value immediate_text(const char *text) {
  // A host address can be wider than 32 bits, so it may fill more than one word, and all four are
  // passed on. The text must outlive the value.
  uint32_t words[4] = {};
  dbg_set_contents_text(words, text);
  return immediate(Types::primitive(DbgPrim_String), std::vector<uint32_t>(words, words + 4));
}

Dbg_ImmediateValue scalar(int32_t code, std::vector<uint32_t> words) {
  Dbg_ImmediateValue value = {};
  value.type = Types::primitive(code);
  for (size_t k = 0; k < words.size() && k < 4; ++k) value.contents[k] = words[k];
  return value;
}

std::vector<uint32_t> double_words(uint64_t bits) { return {uint32_t(bits), uint32_t(bits >> 32)}; }

}  // namespace values_test
