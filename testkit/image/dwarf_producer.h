// Producer texts for compile units.  The toolbox recognises the maker's compiler by
// its producer text and takes the build number that follows "[Build ".
#pragma once

#include <string>

namespace testkit::image {

// "Quintarc C, Build number <build> [Build <build>]": the maker's released compiler.
std::string maker_producer(unsigned build);
// "Quintarc C, Build number 0 [unreleased build]": an unreleased build of it.
std::string maker_unreleased_producer();
// "Qor C [Build <build>]": the short form that names only the processor.
std::string qor_producer(unsigned build);
// A compiler the toolbox has no special rules for.
std::string other_producer();

}  // namespace testkit::image
