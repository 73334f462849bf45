// What the fuzz targets share: a scratch file per process for inputs that the
// code under test reads by name, and a toolbox stopped in the test kit's
// sample program into which images are read and then walked as a debugger
// walks a loaded image.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "sample_image.h"
#include "test_toolbox.h"

namespace qorfuzz {

using Bytes = std::vector<uint8_t>;

// A file of the temporary folder named for this process and the suffix
// (".elf", ".cnf", ...); holds one input at a time and is removed at exit.
class ScratchFile {
 public:
  explicit ScratchFile(const char *suffix);
  ~ScratchFile();
  ScratchFile(const ScratchFile &) = delete;
  ScratchFile &operator=(const ScratchFile &) = delete;
  // Replaces the file's contents; false when it cannot be written.
  bool write(const uint8_t *data, size_t size);
  const std::string &path() const { return path_; }
  // The folder the file is in.
  std::string directory() const;

 private:
  std::string path_;
};

// The input as a terminated text (it may hold zero bytes, which end it early
// for the code under test, as they would in a file read as text).
std::string text_of(const uint8_t *data, size_t size);

// The test kit's sample program in little-endian order, built on first use.
const testkit::sample::SampleImage &sample();

// The sample's image with debug sections replaced (or added when it has none
// of that name), written as an ELF file.
Bytes sample_with_sections(const std::vector<std::pair<std::string, Bytes>> &replaced);

// The toolbox of the symbol-table tests with the sample's stack in target
// memory and the registers of the sample stopped in scale; the Qor core
// module kind reads them once an image is in.
class StoppedToolbox {
 public:
  StoppedToolbox();
  DbgProcessorState *state() { return toolbox_.state(); }
  symtest::Toolbox &toolbox() { return toolbox_; }

  // Reads the image file into a new table; null when the readers refuse it.
  Dbg_SymTable *read_image(const std::string &path);
  // What a debugger asks of a loaded image: its low-level symbols, the
  // procedure, line and low-level position of every word of the sample's
  // code, its source files, the environment of the stop with its
  // declarations, every frame of the stack outwards, and the expressions.
  void walk(const std::vector<const char *> &expressions);

  // Evaluates the text in the environment and prints the value and its type.
  void evaluate(Dbg_Environment *env, const char *text);

 private:
  symtest::Toolbox toolbox_;
};

// Expressions over the sample's variables: locals, parameters, globals,
// members, elements and pointers.
const std::vector<const char *> &sample_expressions();

// Reads the image bytes through a scratch file into a stopped toolbox and walks it.
void read_and_walk(const uint8_t *data, size_t size);

}  // namespace qorfuzz
