// The bounded text area that the number conversions write into.
#include "fpconv_internal.h"

#include <string.h>

namespace fpconv {

void Output::put(char c) {
  if (overflowed_) return;
  // One byte stays reserved for the terminator: a size of 8 accepts 7 characters, and the next one
  // sets the overflow, after which further writes do nothing.
  if (length_ + 1 >= size_) {
    overflowed_ = true;
    return;
  }
  buffer_[length_++] = c;
}

void Output::put_text(const char *text, size_t count) {
  for (size_t i = 0; i < count && !overflowed_; ++i) put(text[i]);
}

void Output::put_run(char c, long count) {
  for (long i = 0; i < count && !overflowed_; ++i) put(c);
}

void Output::insert_run(size_t position, char c, long count) {
  if (overflowed_ || count <= 0) return;
  // length_ stays below size_ until an overflow, so the subtraction cannot wrap. Equality is
  // refused too, because the terminator needs the last byte.
  if (position > length_ || size_t(count) >= size_ - length_) {
    overflowed_ = true;
    return;
  }
  memmove(buffer_ + position + count, buffer_ + position, length_ - position);
  memset(buffer_ + position, c, size_t(count));
  length_ += size_t(count);
}

int Output::finish() {
  if (overflowed_) return refuse();
  buffer_[length_] = '\0';
  return int(length_);
}

int Output::refuse() {
  // Hides whatever was already written; with a size of 0 there is no byte to clear.
  if (size_ > 0) buffer_[0] = '\0';
  length_ = 0;
  overflowed_ = true;
  return -1;
}

}  // namespace fpconv
