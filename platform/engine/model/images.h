// Program images through the toolbox: loading an image (or only its
// symbols) onto a processor, reloading it, and what the engine shows of it:
// its source files, procedures, variables and low-level symbols.
#ifndef ENGINE_IMAGES_H
#define ENGINE_IMAGES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model_support.h"

namespace engine {

// A source file the image's debug data names.
struct SourceFileFacts {
  std::string name;       // as the debug data names it
  std::string full_path;  // where the toolbox found it on the host, empty when not found
  int32_t line_count = 0;
  const Dbg_SourceFile *handle = nullptr;
};

struct SymbolFacts {
  std::string name;
  uint32_t address = 0;
  bool code = false;
  std::string file;  // procedures: the source file and line of their entry
  int32_t line = 0;
  // Procedures and variables: the declaration's type with "$SYMBOL" in the
  // name's place ("int $SYMBOL(int value)", "int $SYMBOL[4]"); empty when
  // the debug data does not declare the symbol.
  std::string type_text;
  std::string params;  // procedures: their parameters, "(int value)"
};

struct ImageFacts {
  std::string path;
  uint32_t entry = 0;  // the program counter the load set
  std::vector<SourceFileFacts> files;
  std::vector<SymbolFacts> functions;  // code symbols the debug data describes as procedures
  std::vector<SymbolFacts> variables;  // data symbols
  std::vector<SymbolFacts> low_level;  // every low-level symbol, in the table's order
};

// Loads an image onto the processor (or, symbols_only, reads its symbols):
// 0 or a toolbox warning with the table, else the failure.  With
// `overlapped`, an image whose addresses overlap those of images the
// processor holds is refused (ErrMess_NoImage) before anything is written,
// each image it met left as it was and its table named there; without, the
// toolbox's own rule holds (an overlapped image's table is deleted).
int load_image(const Session &session, DbgProcessorState *state, const std::string &path, bool symbols_only,
               Dbg_SymTable *&table, std::vector<Dbg_SymTable *> *overlapped = nullptr);
// Loads the image of a table again from its file.
int reload_image(const Session &session, DbgProcessorState *state, Dbg_SymTable *table);
// A fingerprint of a file's bytes, to tell a file rebuilt since it was read
// from the same file: false when the file cannot be read.
bool file_fingerprint(const std::string &path, uint64_t &out);

// What the engine shows of a loaded image.
int describe_image(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, ImageFacts &out);

// The environment of the procedure of a name that starts at the address:
// the name's only procedure, or the n-th of an overloaded name; false when
// none of the name starts there.
bool procedure_environment(const Session &session, DbgProcessorState *state, const std::string &name,
                           uint32_t address, Dbg_Environment &env);

// The line count and host path of one source file of a table.
int source_file_details(const Session &session, DbgProcessorState *state, Dbg_SymTable *table,
                        SourceFileFacts &file);

}  // namespace engine

#endif
