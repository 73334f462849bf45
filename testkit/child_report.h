// What a test's child process tells its test program: a report file of one
// "name=value" a line, in the file an environment variable of the child
// names, each value kept on its line and each line flushed as it is
// written, so that a child that ends early leaves what it saw.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace testkit {

// An environment variable's value; empty when it is not set.
inline std::string environment_value(const char *name) {
  const char *value = getenv(name);
  return value ? value : "";
}

// A text on one line: each of its line breaks written as "|".
inline std::string one_line(std::string text) {
  for (char &c : text)
    if (c == '\n' || c == '\r') c = '|';
  return text;
}

class ChildReport {
 public:
  // Writes the file the variable names; nothing when it names none.
  explicit ChildReport(const char *variable) : file_(fopen(environment_value(variable).c_str(), "w")) {}
  ~ChildReport() {
    if (file_) fclose(file_);
  }
  ChildReport(const ChildReport &) = delete;
  ChildReport &operator=(const ChildReport &) = delete;

  void line(const std::string &name, const std::string &value) {
    if (!file_) return;
    fprintf(file_, "%s=%s\n", name.c_str(), one_line(value).c_str());
    fflush(file_);
  }

 private:
  FILE *file_;
};

}  // namespace testkit
