// A file of given bytes in the working directory for the length of a test:
// written when it is made, removed when it goes. Test programs that hand a
// file name to a program or a session (an image, a configuration) use it.
#pragma once

#include <stdio.h>

#include <string>

namespace testkit {

class ScratchFile {
 public:
  ScratchFile(const std::string &name, const void *bytes, size_t size) : name_(name) {
    FILE *file = fopen(name.c_str(), "wb");
    if (file) {
      fwrite(bytes, 1, size, file);
      fclose(file);
    }
  }
  ScratchFile(const std::string &name, const std::string &text) : ScratchFile(name, text.data(), text.size()) {}
  ~ScratchFile() { remove(name_.c_str()); }
  ScratchFile(const ScratchFile &) = delete;
  ScratchFile &operator=(const ScratchFile &) = delete;

  const std::string &name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace testkit
