// A stand-in for the debugger's automation objects: each object has a name
// and answers the members it is given; every call is recorded in one log
// shared by the objects of a test, as "object.Member(arguments)".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli_automation_model.h"

namespace cli_fake {

using qor_views::AutoObject;
using qor_views::AutoRef;
using qor_views::AutoValue;

typedef std::vector<std::string> CallLog;
typedef std::function<AutoValue(const std::vector<AutoValue> &args)> Member;

class FakeObject : public AutoObject, public std::enable_shared_from_this<FakeObject> {
 public:
  FakeObject(std::string name, std::shared_ptr<CallLog> log) : name_(std::move(name)), log_(std::move(log)) {}

  const std::string &name() const { return name_; }
  std::shared_ptr<FakeObject> shared() { return shared_from_this(); }

  // A member that answers what the function makes of the arguments.
  FakeObject &On(const std::string &member, Member answer) {
    members_[member] = std::move(answer);
    return *this;
  }
  // A member that answers one value.
  FakeObject &Answer(const std::string &member, AutoValue value) {
    return On(member, [value](const std::vector<AutoValue> &) { return value; });
  }
  // A member whose call fails with the text.
  FakeObject &Fail(const std::string &member, const std::string &error) {
    failures_[member] = error;
    return *this;
  }

  bool Call(const std::string &member, const std::vector<AutoValue> &args, AutoValue &result,
            std::string &error) override {
    std::string call = name_ + "." + member + "(";
    for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + Show(args[i]);
    log_->push_back(call + ")");
    auto failure = failures_.find(member);
    if (failure != failures_.end()) {
      error = failure->second;
      return false;
    }
    auto found = members_.find(member);
    if (found == members_.end()) {
      error = "no member " + member + " in " + name_;
      return false;
    }
    result = found->second(args);
    return true;
  }

  static std::string Show(const AutoValue &value) {
    switch (value.kind) {
      case AutoValue::Number: return std::to_string(value.number);
      case AutoValue::Text: return "'" + value.text + "'";
      case AutoValue::Object: {
        const FakeObject *fake = dynamic_cast<const FakeObject *>(value.object.get());
        return fake ? fake->name() : std::string("null");
      }
      default: return "-";
    }
  }

 private:
  std::string name_;
  std::shared_ptr<CallLog> log_;
  std::map<std::string, Member> members_;
  std::map<std::string, std::string> failures_;
};

typedef std::shared_ptr<FakeObject> FakeRef;

inline AutoValue Num(long long n) { return AutoValue::Of(n); }
inline AutoValue Text(const std::string &t) { return AutoValue::Of(t); }
inline AutoValue Obj(const AutoRef &o) { return AutoValue::Of(o); }

// A collection over a list the test may change later.
inline FakeRef Collection(const std::string &name, std::shared_ptr<CallLog> log,
                          std::function<std::vector<FakeRef>()> items) {
  auto c = std::make_shared<FakeObject>(name, log);
  c->On("Count", [items](const std::vector<AutoValue> &) { return Num((long long)items().size()); });
  c->On("Item", [items](const std::vector<AutoValue> &args) {
    std::vector<FakeRef> all = items();
    long long i = args.empty() ? -1 : args[0].AsNumber();
    return i >= 0 && i < (long long)all.size() ? Obj(all[size_t(i)]) : Obj(nullptr);
  });
  return c;
}

}  // namespace cli_fake
