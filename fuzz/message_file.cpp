// Message files: the text walked line by line with double-byte lead bytes
// chosen by the input's first byte, then loaded as the toolbox loads a
// message file and every tag it holds printed through the positional
// formatter with arguments of each kind, into a roomy and a tight buffer.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "message_file.h"
#include "message_scan.h"

namespace {

bool collect_tag(char *entry, uint32_t, void *context) {
  static_cast<std::vector<std::string> *>(context)->push_back(entry);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  // Lead bytes: none, or the range 0x81 up to the first byte (a double-byte
  // code page's shape).
  MsgCharWidths widths;
  memset(widths.width, 1, sizeof widths.width);
  if (data[0] & 0x80)
    for (int b = 0x81; b <= data[0]; ++b) widths.width[b] = 2;
  data++;
  size--;

  static FILE *errors = tmpfile();
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  text.push_back('\0');
  std::vector<std::string> tags;
  msg_scan_text(text.data(), "fuzz.err", &widths, errors, collect_tag, &tags);
  if (errors) rewind(errors);

  static qorfuzz::ScratchFile file(".err");
  if (!file.write(data, size)) return 0;
  if (msg_open(file.path().c_str())) {
    for (const std::string &tag : tags) {
      char roomy[512], tight[8];
      msg_snprintf(roomy, sizeof roomy, tag.c_str(), 42, "text", 2.5, 'c', -7, 0x1234u);
      msg_snprintf(tight, sizeof tight, tag.c_str(), 42, "text", 2.5, 'c', -7, 0x1234u);
      msg_snprintf(roomy, sizeof roomy, tag.c_str());
      msg_find_byte(msg_lookup(tag.c_str()), '%');
    }
  }
  msg_close(nullptr);
  return 0;
}
