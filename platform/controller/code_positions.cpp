// Procedures, source lines and symbols of code addresses, and source text.
#include "code_positions.h"

#include <stdio.h>

#include <vector>

#include "session.h"

namespace dbgctl {
namespace {

// Answers where a code address lies and fetches the text of a source line, asking the toolbox
// through the session's state. find_code_position fills a CodePosition with a procedure or else a
// symbol, and describe_position turns that record into one line of text. The record's table, file
// and line are also what source_line_text takes, once source_text_available has confirmed the
// exports that it calls untested.
enum { SourceLineRoom = 2048 };

// The toolbox's "file not found", for a lookup that names no file record.
constexpr int kFileNotFound = 0x1003;

std::string hex_address(uint32_t address) {
  char text[16];
  snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(address));
  return text;
}

}  // namespace

CodePosition find_code_position(CommandContext &context, uint32_t address) {
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  CodePosition position;
  position.address = address;
  // A success without a procedure name counts as no answer, so the lookup falls through to
  // symbols. Both exports are optional, and with neither the position holds just the address.
  if (toolbox.has(Export::Dbg_AddressToProcPos)) {
    Dbg_ProcPos found = {};
    if (toolbox.get<Export::Dbg_AddressToProcPos>()(state, address, &found) == 0 && found.procedure_name) {
      position.procedure = found.procedure_name;
      if (found.file_name) position.file = found.file_name;
      position.line = found.line > 0 ? found.line : 0;
      position.table = found.table;
      return position;
    }
  }
  if (toolbox.has(Export::Dbg_AddressToLLPos)) {
    Dbg_LLPos found = {};
    if (toolbox.get<Export::Dbg_AddressToLLPos>()(state, address, &found) == 0 && found.name && found.name[0]) {
      position.symbol = found.name;
      position.offset = uint32_t(found.offset);
      position.table = found.table;
    }
  }
  return position;
}

std::string describe_position(const CodePosition &position) {
  std::string text = hex_address(position.address);
  if (!position.procedure.empty()) {
    text += " in " + position.procedure;
    if (!position.file.empty() && position.line > 0)
      text += " at " + position.file + ":" + std::to_string(position.line);
  } else if (!position.symbol.empty()) {
    text += " in " + position.symbol;
    if (position.offset != 0) {
      char offset[16];
      snprintf(offset, sizeof offset, "+0x%lx", static_cast<unsigned long>(position.offset));
      text += offset;
    }
  }
  return text;
}

bool source_text_available(const ToolboxEntries &toolbox) {
  return toolbox.has(Export::Dbg_GetFileDetails) && toolbox.has(Export::Dbg_GetFileLine_fr) &&
         toolbox.has(Export::Dbg_FinishedWithFile);
}

int source_line_text(CommandContext &context, Dbg_SymTable *table, const std::string &file, int32_t line,
                     std::string &text, int32_t *line_count) {
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  Dbg_FileRequest request = {table, file.c_str()};
  Dbg_FileDetails details = {};
  int result = toolbox.get<Export::Dbg_GetFileDetails>()(state, &request, &details);
  // Without an access handle there is nothing to read or release. A result of 0 here must still
  // not pass for success, so it becomes kFileNotFound.
  if (!details.access) return result != 0 ? result : kFileNotFound;
  if (line_count) *line_count = details.line_count;
  std::vector<char> area(SourceLineRoom);
  Dbg_LineBuffer buffer = {area.data(), int32_t(area.size()), 0};
  result = toolbox.get<Export::Dbg_GetFileLine_fr>()(state, details.access, line, &buffer);
  if (result == 0) {
    // A length of 0, below 0 or of 2048 and more gives an empty text, so the copy stays inside
    // area; 2047 is the longest line taken.
    size_t length = buffer.length > 0 && buffer.length < buffer.size ? size_t(buffer.length) : 0;
    text.assign(area.data(), length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  }
  // The handle is released whether or not the line was read, and result keeps the read's answer;
  // on failure text is untouched.
  toolbox.get<Export::Dbg_FinishedWithFile>()(state, details.access);
  return result;
}

}  // namespace dbgctl
