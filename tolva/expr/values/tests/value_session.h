// The value and printing tests' controller: the toolbox over the scripted
// agent in a chosen word order, a register file behind the frame operations,
// the object-write notices seen, and builders of type records and values.
#ifndef TOLVA_VALUES_TESTS_VALUE_SESSION_H
#define TOLVA_VALUES_TESTS_VALUE_SESSION_H

#include <stdint.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dbg_buf.h"
#include "dbg_value.h"
#include "decl_items.h"
#include "target_session.h"
#include "type_records.h"
#include "tolva/records.h"

namespace values_test {

// A target's byte order and the two mixed-endian settings.
struct WordOrder {
  const char *name;
  bool big_endian;
  bool mixed_long_long;
  bool mixed_double;
};
extern const WordOrder kWordOrders[8];

// Register numbers of the test register file: below 32 integer words, from
// 32 floating registers holding doubles; 40 cannot hold a value of the type
// asked (the mapping clears its flag).
enum { FirstFloatingRegister = 32, UnmappableRegister = 40 };

// The target address at which the tests keep the value they read, store or print.
constexpr uint32_t kAddress = 0x2000;

class ValueSession {
 public:
  explicit ValueSession(const WordOrder &order = kWordOrders[0]);
  ~ValueSession();
  ValueSession(const ValueSession &) = delete;
  ValueSession &operator=(const ValueSession &) = delete;

  DbgProcessorState *state() const { return session_.state(); }
  testkit::ScriptedAgent &agent() { return session_.agent; }

  // Target bytes as the target holds them.
  void store(uint32_t address, const std::vector<uint8_t> &bytes) { session_.agent.store_bytes(address, bytes); }
  std::vector<uint8_t> load(uint32_t address, uint32_t count) const {
    return session_.agent.load_bytes(address, count);
  }

  // The register file, by frame address and register number: an integer
  // register holds one word, a floating one the two words of a double.
  std::map<std::pair<uint32_t, int>, std::vector<uint32_t>> registers;
  // The register locations the unalias operation was asked to bind.
  std::vector<std::pair<int32_t, int32_t>> bound_registers;

  // Object-write notices since the start (or the last clear).
  std::vector<Dbg_WrittenObject> notices;

 private:
  TargetSession session_;
};

// A text buffer of the toolbox.
class Buffer {
 public:
  explicit Buffer(int size = 256) { Dbg_NewBuf(&buffer_, size); }
  ~Buffer() { Dbg_FreeBuf(buffer_); }
  Buffer(const Buffer &) = delete;
  Buffer &operator=(const Buffer &) = delete;
  Dbg_Buf *get() { return buffer_; }
  std::string text() const { return std::string(buffer_->data, size_t(buffer_->length)); }

 private:
  Dbg_Buf *buffer_ = nullptr;
};

// Type records built in code; the builder owns them.
class Types {
 public:
  struct Member {
    const char *name;
    int32_t offset;
    Dbg_TypeSpec type;
    int32_t kind = DbgMember_Plain;
    uint32_t constant = 0;  // of a constant member
  };

  static Dbg_TypeSpec primitive(int32_t code, uint8_t depth = 0);
  Dbg_TypeSpec array(Dbg_TypeSpec element, int32_t lower, int32_t upper,
                     uint32_t flags = DbgArray_LowerConstant | DbgArray_UpperConstant);
  Dbg_TypeSpec aggregate(uint8_t sort, const char *name, uint32_t size, const std::vector<Member> &members);
  Dbg_TypeSpec enumeration(int32_t base_code, const char *name,
                           const std::vector<std::pair<const char *, int32_t>> &values);
  Dbg_TypeSpec bit_field(Dbg_TypeSpec declared, int32_t container_code, uint8_t bit_size, uint8_t bit_position);
  Dbg_TypeSpec type_name(const char *name, Dbg_TypeSpec type, uint8_t depth = 0);
  Dbg_TypeSpec function(Dbg_TypeSpec result, const std::vector<std::pair<Dbg_TypeSpec, const char *>> &parameters,
                        uint8_t depth = 0);
  Dbg_TypeSpec subrange(int32_t storage_code);
  Dbg_TypeSpec set(uint32_t size);
  static Dbg_TypeSpec pointer_to(Dbg_TypeSpec type, uint8_t levels = 1);

 private:
  std::deque<DbgArrayRecord> arrays_;
  std::deque<DbgAggregateRecord> aggregates_;
  std::deque<DbgMemberRecord> members_;
  std::deque<std::vector<DbgMemberRecord *>> member_lists_;
  std::deque<DbgEnumerationRecord> enumerations_;
  std::deque<DbgEnumeratorItem> enumerators_;
  std::deque<std::vector<Dbg_DeclItem *>> enumerator_lists_;
  std::deque<DbgBitFieldRecord> fields_;
  std::deque<Dbg_DeclItem> type_names_;
  std::deque<DbgFunctionRecord> functions_;
  std::deque<std::vector<DbgFunctionParam>> parameter_lists_;
  std::deque<DbgSubrangeRecord> subranges_;
  std::deque<uint32_t> sets_;
};

// The target bytes of the long long 0x0000000100000002, of the double 1.0
// (0x3FF0000000000000) and of the int 0x11223344 in a word order.
struct OrderedBytes {
  std::vector<uint8_t> long_long;
  std::vector<uint8_t> one_point_zero;
  std::vector<uint8_t> int_11223344;
};
OrderedBytes target_bytes(const WordOrder &order);

// Values by location kind.
Dbg_Value in_memory(Dbg_TypeSpec type, uint32_t address, DbgProcessorState *state = nullptr);
Dbg_Value in_register(Dbg_TypeSpec type, int number, uint32_t frame_address = 0);
Dbg_Value in_host(Dbg_TypeSpec type, void *host);
Dbg_Value immediate(Dbg_TypeSpec type, std::vector<uint32_t> words);
// An immediate string: the words of its text's host address.
Dbg_Value immediate_text(const char *text);

// An immediate scalar.
Dbg_ImmediateValue scalar(int32_t code, std::vector<uint32_t> words);

// The two words of a double's IEEE 754 bits, low word first.
std::vector<uint32_t> double_words(uint64_t bits);

}  // namespace values_test

#endif
