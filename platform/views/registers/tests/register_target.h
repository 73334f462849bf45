// A target's registers for the Registers view's tests: an engine thread
// whose banks and registers are named in the test, the values the target
// holds now, and a read that, like the engine's, reads the whole bank of the
// register asked for.
#ifndef VIEWS_REGISTERS_TESTS_REGISTER_TARGET_H
#define VIEWS_REGISTERS_TESTS_REGISTER_TARGET_H

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quillet.h"

namespace views_registers_test {

struct BankShape {
  const char *name;
  std::vector<const char *> registers;
};

class RegisterTarget {
 public:
  explicit RegisterTarget(const std::vector<BankShape> &banks, const char *name = "core") : thread_(name) {
    for (const BankShape &shape : banks) {
      banks_.emplace_back(new CDBE_RegBank(shape.name));
      CDBE_RegBank *bank = banks_.back().get();
      for (const char *name : shape.registers) {
        CDBE_Reg *reg = new CDBE_Reg(name, 32);
        reg->SetOptions(CDBE_Reg::kReadable | CDBE_Reg::kWriteable, CDBE_Reg::kReadable | CDBE_Reg::kWriteable);
        bank->AddReg(reg);
      }
      thread_.AddRegBank(bank);
    }
  }

  CDBE_Thread *Thread() { return &thread_; }
  CDBE_RegBank *Bank(const char *name) {
    for (auto &bank : banks_)
      if (bank->GetName() == name) return bank.get();
    return nullptr;
  }
  CDBE_Reg *Reg(const char *bank, const char *name) {
    CDBE_RegBank *b = Bank(bank);
    CDBE_Index index(0);
    while (CDBE_Reg *reg = b ? b->GetNextReg(index) : nullptr)
      if (reg->GetName() == name) return reg;
    return nullptr;
  }
  // The value the target holds now for a register.
  void Set(const char *bank, const char *name, unsigned long long value) { target_[Reg(bank, name)] = value; }
  unsigned long long Held(const char *bank, const char *name) { return target_[Reg(bank, name)]; }

  // The engine's read of a register: every register of its bank takes the
  // value the target holds.
  void Read(CDBE_Reg *asked) {
    CDBE_RegBank *bank = asked ? asked->GetBank() : nullptr;
    CDBE_Index index(0);
    while (CDBE_Reg *reg = bank ? bank->GetNextReg(index) : nullptr) reg->SetData(target_[reg]);
  }
  // The engine's write: the target takes the register's value.
  void Write(CDBE_Reg *reg) { target_[reg] = reg->GetData(); }

 private:
  CDBE_Thread thread_;
  std::vector<std::unique_ptr<CDBE_RegBank>> banks_;
  std::map<CDBE_Reg *, unsigned long long> target_;
};

}  // namespace views_registers_test

#endif
