// A thread stopped in fill (sample.c line 30), called from main (line 45),
// called from _start (known only by its code address), with its call stack
// and variable scope, for the Backtrace view's tests.  The engine keeps
// source lines from 0.
#ifndef VIEWS_BACKTRACE_TESTS_CALL_STACK_FIXTURE_H
#define VIEWS_BACKTRACE_TESTS_CALL_STACK_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quillet.h"

namespace backtrace_test {

class CallStackFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    thread_.SetVariableScope(scope_.get());
    scope_->SetThread(&thread_);
    NewStack();
    fill_ = Entry("fill", &file_, 30, 0x8010, DBE_POSITION_Both);
    main_ = Entry("main", &file_, 45, 0x80a4, DBE_POSITION_Both);
    start_ = Entry("_start", nullptr, 0, 0x8000, DBE_POSITION_Asm);
  }
  void TearDown() override {
    thread_.SetCallStack(nullptr);
    thread_.SetVariableScope(nullptr);
  }

  // The thread gets a new, empty call stack; the old one and its entries go,
  // as they do at a stop.
  void NewStack() {
    stack_.reset(new CDBE_CallStack);
    stack_->SetThread(&thread_);
    thread_.SetCallStack(stack_.get());
  }

  CDBE_CallStackEntry *Entry(const char *name, CDBE_File *file, unsigned long line, unsigned long long address,
                             DBE_POSITION_TYPE type) {
    CDBE_CallStackEntry *entry = new CDBE_CallStackEntry(name);
    entry->SetFile(file);
    if (file) {
      lines_.push_back(std::make_unique<CDBE_SourceLine>(line - 1));
      entry->SetSourceLine(static_cast<CDBE_SourceLine *>(lines_.back().get()));
    }
    lines_.push_back(std::make_unique<CDBE_AsmLine>(address, 4));
    entry->SetAsmLine(static_cast<CDBE_AsmLine *>(lines_.back().get()));
    entry->SetPositionType(type);
    stack_->AddEntry(entry);
    return entry;
  }

  std::vector<std::unique_ptr<CDBE_Line>> lines_;
  CDBE_File file_{"sample.c"};
  std::unique_ptr<CDBE_VariableScope> scope_{new CDBE_VariableScope};
  CDBE_Thread thread_{"Qor_1"};
  std::unique_ptr<CDBE_CallStack> stack_;
  CDBE_CallStackEntry *fill_ = nullptr;
  CDBE_CallStackEntry *main_ = nullptr;
  CDBE_CallStackEntry *start_ = nullptr;
};

}  // namespace backtrace_test

#endif
