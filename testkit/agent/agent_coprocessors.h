// Coprocessor registers of one scripted module: per coprocessor number a list
// of registers, each some words wide, read and written by register mask.
#ifndef TESTKIT_AGENT_COPROCESSORS_H
#define TESTKIT_AGENT_COPROCESSORS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace testkit {

class AgentCoprocessors {
 public:
  // Defines (or redefines, zeroed) coprocessor `number` with registers of the
  // given sizes in words.
  void define(unsigned number, const std::vector<unsigned> &sizes_in_words);
  bool defined(unsigned number) const { return registers_.count(number) != 0; }

  // Packs the selected registers' words in register order; false for an
  // undefined coprocessor.  Mask bits beyond the last register are ignored.
  bool read(unsigned number, uint32_t mask, uint32_t *values) const;
  bool write(unsigned number, uint32_t mask, const uint32_t *values);
  // The number of words a transfer with this mask moves (0 when undefined).
  size_t words_for(unsigned number, uint32_t mask) const;

  void set(unsigned number, unsigned reg, const std::vector<uint32_t> &words);
  std::vector<uint32_t> get(unsigned number, unsigned reg) const;

 private:
  std::map<unsigned, std::vector<std::vector<uint32_t>>> registers_;
};

}  // namespace testkit

#endif
