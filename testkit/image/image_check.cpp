// Consistency checks of image descriptions shared by the ELF and QIF writers.
#include "image_check.h"

#include <algorithm>
#include <set>

namespace testkit::image {

// Checks an image description before a file is made of it, and supplies the memory sizes and
// address order that the checks and the ELF writer share. The first fault found ends the check and
// becomes the message. Sizes are 64-bit so that contents plus zero tail cannot wrap.
std::uint64_t memory_size(const Section &section) {
  return static_cast<std::uint64_t>(section.bytes.size()) + section.zero_size;
}

// Sorts indices and leaves the description alone; sections at equal addresses keep their described
// order.
std::vector<std::size_t> sections_by_address(const ImageSpec &described) {
  std::vector<std::size_t> order(described.sections.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return described.sections[a].address < described.sections[b].address;
  });
  return order;
}

std::string check_image_description(const ImageSpec &described) {
  std::set<std::string> names;
  for (const Section &s : described.sections) {
    if (s.name.empty()) return "a section has no name";
    if (!names.insert(s.name).second) return "section '" + s.name + "' is named twice";
    // Ending exactly at the top is allowed: 16 bytes at 0xFFFFFFF0 pass, 17 do not.
    if (s.address + memory_size(s) > 0x100000000ull)
      return "section '" + s.name + "' runs past the end of the address space";
  }
  std::vector<std::size_t> order = sections_by_address(described);
  for (std::size_t i = 1; i < order.size(); ++i) {
    const Section &before = described.sections[order[i - 1]];
    const Section &after = described.sections[order[i]];
    // Comparing neighbours is enough once the list is sorted, and sections that merely touch pass.
    if (before.address + memory_size(before) > after.address)
      return "sections '" + before.name + "' and '" + after.name + "' overlap";
  }
  for (const DebugSection &d : described.debug_sections) {
    if (d.name.empty()) return "a debug section has no name";
    // Debug sections share the set of names with the loadable ones.
    if (!names.insert(d.name).second) return "section '" + d.name + "' is named twice";
  }
  for (const Symbol &sym : described.symbols) {
    if (sym.section.empty()) continue;
    bool found = std::any_of(described.sections.begin(), described.sections.end(),
                             [&](const Section &s) { return s.name == sym.section; });
    if (!found) return "symbol '" + sym.name + "' names the unknown section '" + sym.section + "'";
  }
  return "";
}

}  // namespace testkit::image
