// Coprocessor register storage of the scripted agent.
#include "agent_coprocessors.h"

namespace testkit {

// Replaces whatever the number held before with zeroed registers; sizes {1, 3} give register 0 one
// word and register 1 three.
void AgentCoprocessors::define(unsigned number, const std::vector<unsigned> &sizes_in_words) {
  std::vector<std::vector<uint32_t>> regs;
  for (unsigned size : sizes_in_words) regs.emplace_back(size, 0u);
  registers_[number] = regs;
}

// Packs the selected registers in ascending order without gaps: with sizes {1, 3}, mask 0x2 puts
// three words at values[0] to values[2]. The buffer must hold words_for(number, mask) words.
bool AgentCoprocessors::read(unsigned number, uint32_t mask, uint32_t *values) const {
  auto it = registers_.find(number);
  if (it == registers_.end()) return false;
  const auto &regs = it->second;
  // Stopping at 32 keeps the shift within the mask's width; a later register can be reached only
  // through set and get.
  for (size_t reg = 0; reg < regs.size() && reg < 32; ++reg) {
    if (!(mask & (1u << reg))) continue;
    for (uint32_t word : regs[reg]) *values++ = word;
  }
  return true;
}

// Consumes words in the packed order read produces; mask bits past the last register take none.
bool AgentCoprocessors::write(unsigned number, uint32_t mask, const uint32_t *values) {
  auto it = registers_.find(number);
  if (it == registers_.end()) return false;
  auto &regs = it->second;
  for (size_t reg = 0; reg < regs.size() && reg < 32; ++reg) {
    if (!(mask & (1u << reg))) continue;
    for (uint32_t &word : regs[reg]) word = *values++;
  }
  return true;
}

// Zero means either an undefined coprocessor or a mask that selects no words.
size_t AgentCoprocessors::words_for(unsigned number, uint32_t mask) const {
  auto it = registers_.find(number);
  if (it == registers_.end()) return 0;
  size_t words = 0;
  for (size_t reg = 0; reg < it->second.size() && reg < 32; ++reg)
    if (mask & (1u << reg)) words += it->second[reg].size();
  return words;
}

// The register keeps its defined size: surplus words are dropped, and a short vector leaves the
// tail unchanged.
void AgentCoprocessors::set(unsigned number, unsigned reg, const std::vector<uint32_t> &words) {
  auto it = registers_.find(number);
  if (it == registers_.end() || reg >= it->second.size()) return;
  std::vector<uint32_t> &slot = it->second[reg];
  for (size_t i = 0; i < slot.size() && i < words.size(); ++i) slot[i] = words[i];
}

std::vector<uint32_t> AgentCoprocessors::get(unsigned number, unsigned reg) const {
  auto it = registers_.find(number);
  if (it == registers_.end() || reg >= it->second.size()) return {};
  return it->second[reg];
}

}  // namespace testkit
