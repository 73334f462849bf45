// The producer texts of the compile units the test kit writes.
#include "dwarf_producer.h"

namespace testkit::image {

std::string maker_producer(unsigned build) {
  std::string number = std::to_string(build);
  return "Quintarc C, Build number " + number + " [Build " + number + "]";
}

std::string maker_unreleased_producer() { return "Quintarc C, Build number 0 [unreleased build]"; }

std::string qor_producer(unsigned build) { return "Qor C [Build " + std::to_string(build) + "]"; }

std::string other_producer() { return "Test kit C 1.0"; }

}  // namespace testkit::image
