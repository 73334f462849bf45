// Name interning for StringTable.
#include "string_table.h"

namespace testkit::image {

// Appends a name and its NUL only when offsets_ lacks it, so adding "ab" and then "c" gives the
// offsets 1 and 4.
std::uint32_t StringTable::add(const std::string &name) {
  if (name.empty()) return 0;
  auto found = offsets_.find(name);
  if (found != offsets_.end()) return found->second;
  auto offset = static_cast<std::uint32_t>(bytes_.size());
  bytes_.insert(bytes_.end(), name.begin(), name.end());
  bytes_.push_back(0);
  offsets_.emplace(name, offset);
  return offset;
}

}  // namespace testkit::image
