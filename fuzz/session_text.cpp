// Session files in the text form as the debugger loads them: the INI text
// read, every line of every section turned into the value it is stored as,
// then the document written back and read again, which must name as many
// sections.
#include <cstddef>
#include <cstdint>
#include <string>

#include "session_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  vyx_session::IniDocument doc(text);
  for (const std::string &section : doc.section_names()) {
    for (const vyx_session::SessionLine &line : doc.section_lines(section)) {
      vyx_session::SessionValue value = vyx_session::decode_session_line(line.name, line.text);
      if (value.type == vyx_session::kValueBinary && value.bytes.size() > line.text.size()) __builtin_trap();
    }
  }
  vyx_session::IniDocument again(doc.text());
  // Written text names the same sections again.
  if (again.section_names().size() != doc.section_names().size()) __builtin_trap();
  return 0;
}
