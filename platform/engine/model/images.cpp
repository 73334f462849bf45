// Loading images and describing them: files, procedures, variables and
// low-level symbols.
#include "images.h"

#include <set>

#include "toolbox_results.h"

namespace engine {
namespace {

struct FileWalk {
  std::vector<SourceFileFacts> *files;
  std::set<std::string> seen;
};

int note_file(DbgProcessorState *, const char *name, Dbg_SourceFile *handle, void *arg) {
  FileWalk &walk = *static_cast<FileWalk *>(arg);
  if (!name || !name[0] || !walk.seen.insert(name).second) return 0;
  SourceFileFacts file;
  file.name = name;
  file.handle = handle;
  walk.files->push_back(file);
  return 0;
}

}  // namespace

int load_image(const Session &session, DbgProcessorState *state, const std::string &path, bool symbols_only,
               Dbg_SymTable *&table) {
  table = nullptr;
  Export entry = symbols_only ? Export::Dbg_ReadSymbols : Export::Dbg_LoadFile;
  if (int missing = need(session, {entry})) return missing;
  int result = symbols_only ? session.toolbox().get<Export::Dbg_ReadSymbols>()(state, path.c_str(), &table)
                            : session.toolbox().get<Export::Dbg_LoadFile>()(state, path.c_str(), &table);
  if (result != 0 && !debug_session::is_warning(result)) table = nullptr;
  return result;
}

int reload_image(const Session &session, DbgProcessorState *state, Dbg_SymTable *table) {
  if (int missing = need(session, {Export::Dbg_Reload})) return missing;
  return session.toolbox().get<Export::Dbg_Reload>()(state, table);
}

int source_file_details(const Session &session, DbgProcessorState *state, Dbg_SymTable *table,
                        SourceFileFacts &file) {
  if (int missing = need(session, {Export::Dbg_GetFileDetails, Export::Dbg_FinishedWithFile})) return missing;
  Dbg_FileRequest request = {table, file.name.c_str()};
  Dbg_FileDetails details = {};
  int result = session.toolbox().get<Export::Dbg_GetFileDetails>()(state, &request, &details);
  if (!details.access) return result != 0 ? result : ErrMess_FileNotFound;
  file.line_count = details.line_count;
  file.full_path = details.full_path ? details.full_path : "";
  session.toolbox().get<Export::Dbg_FinishedWithFile>()(state, details.access);
  // A file newer than its image is still read: the answer is only a notice.
  return result == ErrMess_FileNewerThanImage ? 0 : result;
}

int describe_image(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, ImageFacts &out) {
  const ToolboxEntries &toolbox = session.toolbox();
  out.files.clear();
  out.functions.clear();
  out.variables.clear();
  out.low_level.clear();
  read_pc(session, state, out.entry);

  FileWalk walk{&out.files, {}};
  if (toolbox.has(Export::Dbg_EnumerateSources))
    toolbox.get<Export::Dbg_EnumerateSources>()(state, table, note_file, &walk);
  else if (toolbox.has(Export::Dbg_EnumerateFiles))
    toolbox.get<Export::Dbg_EnumerateFiles>()(state, table, note_file, &walk);
  for (SourceFileFacts &file : out.files) source_file_details(session, state, table, file);

  if (need(session, {Export::Dbg_LLNSyms, Export::Dbg_GetLLSymbolInfo}) != 0) return 0;
  int32_t count = toolbox.get<Export::Dbg_LLNSyms>()(table);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t address = 0;
    const char *name = nullptr;
    if (toolbox.get<Export::Dbg_GetLLSymbolInfo>()(table, i, &address, &name) != 0 || !name || !name[0]) continue;
    SymbolFacts symbol;
    symbol.name = name;
    symbol.address = address;
    const Dbg_LLSymKind *kind =
        toolbox.has(Export::Dbg_AsmSym) ? toolbox.get<Export::Dbg_AsmSym>()(table, address) : nullptr;
    symbol.code = kind && !kind->data && (kind->width == 4 || kind->width == 2);
    out.low_level.push_back(symbol);
    if (!symbol.code) {
      if (kind && kind->data) out.variables.push_back(symbol);
      continue;
    }
    Dbg_ProcPos position = {};
    if (toolbox.has(Export::Dbg_AddressToProcPos) &&
        toolbox.get<Export::Dbg_AddressToProcPos>()(state, address, &position) == 0 && position.procedure_name &&
        symbol.name == position.procedure_name) {
      symbol.file = position.file_name ? position.file_name : "";
      symbol.line = position.line;
      out.functions.push_back(symbol);
    }
  }
  return 0;
}

}  // namespace engine
