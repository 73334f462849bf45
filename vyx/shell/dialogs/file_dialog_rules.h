// The file dialogs without windows: each dialog's kind of common dialog,
// extension, flags, filter, title and template; the processor list of the
// dialogs that act on processors; and the four file-name confirmations,
// which decide from the values read from the controls whether to act and
// whether the dialog stays open.
#ifndef VYX_SHELL_DIALOGS_FILE_DIALOG_RULES_H
#define VYX_SHELL_DIALOGS_FILE_DIALOG_RULES_H

#include <cstdint>
#include <string>
#include <vector>

#include "field_check.h"

namespace vyx_dialogs {

// How one file dialog is made (flags in the common dialog's bits).
struct FileDialogSettings {
  bool open;                // open, else save
  const char *default_ext;  // null: none
  unsigned long flags;
  const char *filter;  // "text|pattern|...||"
  const char *title;
  unsigned template_id;  // 0: none
};

extern const FileDialogSettings kImportFormatsSettings;
extern const FileDialogSettings kLoadSessionSettings;
extern const FileDialogSettings kSaveSessionSettings;
extern const FileDialogSettings kLoadImageSettings;    // the load-image flag set
extern const FileDialogSettings kLoadSymbolsSettings;  // also Load Image with the flag clear
extern const FileDialogSettings kLoadMemorySettings;
extern const FileDialogSettings kSaveMemorySettings;

// A processor object as the lists see it.
struct ProcessorCandidate {
  std::string name;
  const void *engine;       // its engine processor; null when it has none
  bool has_parent;          // the engine processor has a parent
  bool has_default_thread;  // the engine processor has a default thread
  std::string image;        // the name of its first image; empty without
};

struct ProcessorLine {
  std::string text;
  const void *engine;  // the line's item data
};

struct ProcessorList {
  std::vector<ProcessorLine> lines;
  int selected = -1;  // the line selected (made current for Save Memory); -1 none
};

enum class ProcessorListKind {
  kImage,       // Load Image and Load Debug Symbols: lines name a loaded image
  kLoadMemory,  // the first line selected without a preselected one
  kSaveMemory,  // the first line made current without a preselected one
};

// The processor list of templates 102, 211, 103 and 104: processors with an
// engine processor that has no parent and has a default thread.
ProcessorList BuildProcessorList(const std::vector<ProcessorCandidate> &processors, ProcessorListKind kind,
                                 const void *preselected);

// What the confirmations ask of the site manager; processors are the
// selected lines' engine processors, in list order.  Each answers a status
// word whose two low bits are the severity.
class IFileDialogActions {
 public:
  virtual ~IFileDialogActions() = default;
  virtual unsigned long LoadImageFile(const std::string &path, const std::vector<const void *> &processors,
                                      unsigned long flags, unsigned long interval) = 0;
  virtual unsigned long LoadSymbols(const std::string &path, const std::vector<const void *> &processors,
                                    unsigned long flags, unsigned long interval) = 0;
  virtual unsigned long LoadMemory(const std::string &path, const void *processor, uint32_t address) = 0;
  virtual unsigned long SaveMemory(const std::string &path, const void *processor, uint32_t start,
                                   uint32_t length) = 0;
};

// A confirmation's answer: whether the dialog stays open, and the message
// of a refused field (none when the actions' answer alone kept it open).
struct Confirmation {
  bool stay_open;
  FieldCheck check;
};

// The largest length Save Memory accepts.
constexpr uint32_t kMaxSaveLength = 0x1000000;

// Load Image (load_image set) or Load Debug Symbols through the Load Image
// dialog, with the interval already read as an unsigned number.
Confirmation ConfirmLoadImage(IFileDialogActions &actions, const std::string &path,
                              const std::vector<const void *> &selected, bool load_image, bool profile,
                              bool call_graph, unsigned long interval);
// Load Debug Symbols (template 211).
Confirmation ConfirmLoadSymbols(IFileDialogActions &actions, const std::string &path,
                                const std::vector<const void *> &selected, bool flat_profiling,
                                unsigned long interval);
Confirmation ConfirmLoadMemory(IFileDialogActions &actions, const std::string &path, const std::string &address,
                               const std::vector<const void *> &selected);
Confirmation ConfirmSaveMemory(IFileDialogActions &actions, const std::string &path, const std::string &start,
                               const std::string &length, const void *processor);

}  // namespace vyx_dialogs

#endif
