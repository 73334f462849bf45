// Byte order of an image and of every multi-byte field the test kit writes into it.
#pragma once

namespace testkit::image {

enum class ByteOrder { little, big };

}  // namespace testkit::image
