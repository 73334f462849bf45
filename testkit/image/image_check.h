// Checks an ImageSpec for mistakes that would make any image file of it wrong.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::image {

// Empty when the description is sound, else a message naming the fault.
std::string check_image_description(const ImageSpec &described);

// Indices of the image's sections in ascending address order.
std::vector<std::size_t> sections_by_address(const ImageSpec &described);

// Bytes a section occupies in memory: its contents and its zero-initialised tail.
std::uint64_t memory_size(const Section &section);

}  // namespace testkit::image
