// The automation objects of the debugger as the Command Line Interface sees
// them: an object whose members are called by name with plain values.  The
// control puts one over each dispatch interface the debugger hands out; the
// tests put fakes that record the calls.
#ifndef QOR_VIEWS_CLI_AUTOMATION_MODEL_H
#define QOR_VIEWS_CLI_AUTOMATION_MODEL_H

#include <memory>
#include <string>
#include <vector>

namespace qor_views {

class AutoObject;
using AutoRef = std::shared_ptr<AutoObject>;

// A value handed to a member or answered by it.
struct AutoValue {
  enum Kind { Empty, Number, Text, Object };
  Kind kind = Empty;
  long long number = 0;  // Number: integers and truth values
  std::string text;      // Text
  AutoRef object;        // Object: null for an empty object

  static AutoValue Of(long long value);
  static AutoValue Of(const std::string &value);
  static AutoValue Of(const char *value) { return Of(std::string(value)); }
  static AutoValue Of(const AutoRef &value);

  // The value read as each kind: a number from a decimal text, a text of a
  // number in decimal; anything else gives 0, an empty text, null.
  long long AsNumber() const;
  std::string AsText() const;
  AutoRef AsObject() const { return kind == Object ? object : nullptr; }
};

class AutoObject {
 public:
  virtual ~AutoObject() = default;
  // Calls the member (a method, or a property read) of that name with the
  // arguments left to right.  False with the reason in words when the call
  // failed (no such member, wrong arguments, or the failure the object
  // reported).
  virtual bool Call(const std::string &member, const std::vector<AutoValue> &args, AutoValue &result,
                    std::string &error) = 0;
};

// The items of a collection object (its Count and Item members), in order.
// False with the reason when a call failed.
bool CollectionItems(const AutoRef &collection, std::vector<AutoRef> &items, std::string &error);

}  // namespace qor_views

#endif
