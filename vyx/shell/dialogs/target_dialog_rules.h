// Flash Download and Set PC without windows: the flash loader's processor
// list, file name and command line, the browsed image path's quoting; the
// Set PC dialog's texts from a set-PC request and the request its OK makes.
#ifndef VYX_SHELL_DIALOGS_TARGET_DIALOG_RULES_H
#define VYX_SHELL_DIALOGS_TARGET_DIALOG_RULES_H

#include <cstdint>
#include <string>
#include <vector>

#include "field_check.h"
#include "file_dialog_rules.h"

namespace vyx_dialogs {

// ------------------------------------------------------------------ Flash Download
// Every processor whose engine processor has no parent; the current one's
// line selected, else the first.
ProcessorList BuildFlashProcessorList(const std::vector<ProcessorCandidate> &processors, const void *current);
// A browsed path, in double quotes when it holds a blank.
std::string QuoteImagePath(const std::string &path);
// The loader beside the program: its directory (of program_path) and
// "flash.bi" for a big-endian first memory bank, else "flash.li".
std::string FlashLoaderPath(const std::string &program_path, bool big_endian);
// The loader's command line: the image, a blank and the options to
// download; " -e" to set the ethernet address.
std::string FlashCommandLine(bool download, const std::string &image, const std::string &options);

// ------------------------------------------------------------------ Set PC
// The set-PC request's modes the dialog chooses between.
constexpr int kSetPCRetainStack = 3;
constexpr int kSetPCUserStack = 4;

struct SetPCTexts {
  std::string pc;
  bool user_defined = false;  // the stack pointer choice
  std::string stack;
};
// The dialog's texts for a request's PC, mode and frame pointer.
SetPCTexts SetPCTextsOf(uint64_t pc, int mode, uint64_t frame_pointer);

struct SetPCResult {
  int mode = kSetPCRetainStack;
  uint64_t pc = 0;             // high word 0
  uint64_t frame_pointer = 0;  // set with the user-defined mode; high word 0
};
// The request OK makes of the texts; refused with the field at fault.
FieldCheck ConfirmSetPC(const SetPCTexts &texts, SetPCResult &result);

}  // namespace vyx_dialogs

#endif
