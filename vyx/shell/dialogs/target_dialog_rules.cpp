// Flash Download's list, loader and command line; Set PC's texts and request.
#include "target_dialog_rules.h"

#include <cinttypes>
#include <cstdio>

#include "vyx_dialogs.h"
#include "vyx_strings.h"

namespace vyx_dialogs {

// Works out what two dialogs show and what their OK asks for, from plain values and without state
// kept between calls. The flash functions choose the processor lines, the loader's path and its
// command line. The set-PC functions are a pair: one formats a request's numbers as hex texts, the
// other parses the edited texts back into a result.
ProcessorList BuildFlashProcessorList(const std::vector<ProcessorCandidate> &processors, const void *current) {
  ProcessorList list;
  for (const ProcessorCandidate &processor : processors) {
    if (!processor.engine || processor.has_parent) continue;
    // Taken before the push, so it is the index of the line about to be added; processors skipped
    // above do not count.
    if (current && processor.engine == current) list.selected = static_cast<int>(list.lines.size());
    list.lines.push_back({processor.name, processor.engine});
  }
  if (list.selected < 0 && !list.lines.empty()) list.selected = 0;
  return list;
}

std::string QuoteImagePath(const std::string &path) {
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

std::string FlashLoaderPath(const std::string &program_path, bool big_endian) {
  size_t slash = program_path.find_last_of("\\/");
  // The separator is kept; a path without one gives the bare loader name.
  std::string directory = slash == std::string::npos ? std::string() : program_path.substr(0, slash + 1);
  return directory + (big_endian ? "flash.bi" : "flash.li");
}

std::string FlashCommandLine(bool download, const std::string &image, const std::string &options) {
  return download ? image + " " + options : std::string(" -e");
}

namespace {

std::string Hex08(uint64_t value) {
  char text[24];
  // Eight digits are the least, not the most: 0x8000 gives "0x00008000", and a full 64-bit value
  // gives 16 digits, which still fit the buffer.
  std::snprintf(text, sizeof text, "0x%08" PRIX64, value);
  return text;
}

}  // namespace

SetPCTexts SetPCTextsOf(uint64_t pc, int mode, uint64_t frame_pointer) {
  SetPCTexts texts;
  texts.pc = Hex08(pc);
  if (mode == kSetPCUserStack) {
    texts.user_defined = true;
    texts.stack = Hex08(frame_pointer);
  }
  return texts;
}

FieldCheck ConfirmSetPC(const SetPCTexts &texts, SetPCResult &result) {
  uint32_t pc = 0, stack = 0;
  if (!ParseAddress32(texts.pc, pc)) return FieldCheck::Refuse(IDS_BAD_PC_ADDRESS, IDC_SETPC_PC);
  // The stack text is parsed only when it is used, so a bad one does not block the retain choice.
  if (texts.user_defined && !ParseAddress32(texts.stack, stack))
    return FieldCheck::Refuse(IDS_BAD_PC_ADDRESS, IDC_SETPC_STACK);
  // Reached once the texts in use have parsed, so a refusal leaves result unchanged.
  result.mode = texts.user_defined ? kSetPCUserStack : kSetPCRetainStack;
  result.pc = pc;
  result.frame_pointer = texts.user_defined ? stack : 0;
  return {};
}

}  // namespace vyx_dialogs
