// Loading images and describing them: files, procedures, variables and
// low-level symbols.
#include "images.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "frames.h"
#include "toolbox_results.h"

namespace engine {
namespace {

// More procedures of one name than this are not looked through.
constexpr int kMostOverloads = 64;

// The list belongs to the caller and is filled through the pointer; the set exists so that a name
// the toolbox reports twice is listed once.
struct FileWalk {
  std::vector<SourceFileFacts> *files;
  std::set<std::string> seen;
};

// Records name and handle at the first sighting. Line count and host path are filled in later by
// source_file_details.
int note_file(DbgProcessorState *, const char *name, Dbg_SourceFile *handle, void *arg) {
  FileWalk &walk = *static_cast<FileWalk *>(arg);
  if (!name || !name[0] || !walk.seen.insert(name).second) return 0;
  SourceFileFacts file;
  file.name = name;
  file.handle = handle;
  walk.files->push_back(file);
  return 0;
}

// The map is shared by the walks over all compile units, so it gathers the types of the whole
// image.
struct VariableTypes {
  const Session *session;
  std::map<std::string, std::string> *types;
};

// A variable at a static address: its type text, unless an earlier scope
// gave its name one.
int note_variable_type(DbgProcessorState *, Dbg_Environment *, Dbg_DeclSpec *decl, int kind, int, void *arg) {
  VariableTypes &walk = *static_cast<VariableTypes *>(arg);
  const ToolboxEntries &toolbox = walk.session->toolbox();
  // Parameters are dropped before their storage class is looked at, since the map is meant for
  // variables with a static address.
  if (kind != DbgDecl_Variable || toolbox.get<Export::Dbgcpp_AttrOfDeclSpec>()(decl, kParameterFlag)) return 0;
  int storage = toolbox.get<Export::Dbg_StgClassOfDeclSpec>()(decl);
  if (storage != ClassStatic && storage != ClassStaticAddress) return 0;
  const char *name = toolbox.get<Export::Dbg_NameOfDeclSpec>()(decl);
  if (!name || !name[0] || walk.types->count(name)) return 0;
  (*walk.types)[name] = declaration_type_text(*walk.session, decl);
  return 0;
}

// The declarations of the image's procedures and variables: each
// procedure's texts, and the types of the variables its compile unit (the
// scope around the procedure, and the scopes around that) declares.
void describe_declarations(const Session &session, DbgProcessorState *state, ImageFacts &out) {
  const int missing =
      need(session, {Export::Dbg_ContainingEnvironment, Export::Dbg_EnumerateDeclarationsEx,
                     Export::Dbgcpp_AttrOfDeclSpec, Export::Dbg_StgClassOfDeclSpec, Export::Dbg_NameOfDeclSpec});
  // The descriptions are optional: without these entries the type texts stay empty and
  // describe_image still succeeds.
  if (missing != 0) return;
  const ToolboxEntries &toolbox = session.toolbox();
  std::set<const Dbg_DeclItem *> units;
  std::map<std::string, std::string> types;
  for (SymbolFacts &function : out.functions) {
    Dbg_Environment env;
    // The lookup needs both name and address, because overloaded procedures share a name. A
    // function it cannot find keeps empty texts, and its unit is not walked on its account.
    if (!procedure_environment(session, state, function.name, function.address, env)) continue;
    ProcedureTexts texts;
    if (procedure_texts(session, state, env, texts) == 0) {
      function.type_text = texts.type;
      function.params = texts.params;
    }
    Dbg_Environment unit = {};
    // The insert into units fails for a unit already walked, so three functions of one compile
    // unit cause a single enumeration.
    if (toolbox.get<Export::Dbg_ContainingEnvironment>()(state, &env, &unit) != 0 || !unit.procedure ||
        !units.insert(unit.procedure).second)
      continue;
    VariableTypes walk{&session, &types};
    toolbox.get<Export::Dbg_EnumerateDeclarationsEx>()(state, &unit, DbgEnum_Enclosing, note_variable_type, &walk);
  }
  // Runs after the loop over the functions, when every unit reached through them has added its
  // types. A variable whose name is not in the map keeps an empty type text.
  for (SymbolFacts &variable : out.variables) {
    auto found = types.find(variable.name);
    if (found != types.end()) variable.type_text = found->second;
  }
}

}  // namespace

// Asks with index 0 first, for a name with a single procedure, then counts up from 1. env is
// written on a match alone.
bool procedure_environment(const Session &session, DbgProcessorState *state, const std::string &name,
                           uint32_t address, Dbg_Environment &env) {
  if (!session.toolbox().has(Export::Dbg_StringToEnvEx)) return false;
  for (int n = 0; n <= kMostOverloads; ++n) {
    // Rebuilt on each pass because the toolbox takes a writable buffer; nothing one call does to
    // the text reaches the next.
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    Dbg_Environment found = {};
    int result = session.toolbox().get<Export::Dbg_StringToEnvEx>()(state, text.data(), &found, 0, nullptr, n);
    // An overloaded name is no one procedure: its procedures are counted from 1.
    if (result != 0 || !found.procedure) {
      // Failure at index 0 may just mean the name is overloaded, so the search goes on; failure at
      // a later index means there are no more. With two overloads, 0 fails, 1 and 2 are compared,
      // and 3 ends the search.
      if (n == 0) continue;
      return false;
    }
    // A Lisk procedure's symbol may carry the state in its lowest bit.
    if ((found.address | 1u) == (address | 1u)) {
      env = found;
      return true;
    }
  }
  return false;
}

namespace {

// The toolbox tells of each image a load overlaps: it is kept and named.
void note_overlap(void *arg, DbgProcessorState *, Dbg_SymTable *other, uint32_t, uint32_t, Dbg_SymTable *, uint32_t,
                  uint32_t) {
  std::vector<Dbg_SymTable *> &met = *static_cast<std::vector<Dbg_SymTable *> *>(arg);
  // An image can overlap in more than one region and be reported again, so its table is added
  // once.
  if (std::find(met.begin(), met.end(), other) == met.end()) met.push_back(other);
}

// An image that overlapped others does not stay.
int refuse_overlap(void *, DbgProcessorState *, Dbg_SymTable *) { return 0; }

}  // namespace

int load_image(const Session &session, DbgProcessorState *state, const std::string &path, bool symbols_only,
               Dbg_SymTable *&table, std::vector<Dbg_SymTable *> *overlapped) {
  table = nullptr;
  Export entry = symbols_only ? Export::Dbg_ReadSymbols : Export::Dbg_LoadFile;
  if (int missing = need(session, {entry})) return missing;
  // Watching needs both a list from the caller and the toolbox's callback entry. Without that
  // entry the load goes ahead unwatched and the list stays empty.
  const bool watched = overlapped && session.toolbox().has(Export::Dbgcpp_InstallMultipleImageCallbacks);
  if (overlapped) overlapped->clear();
  if (watched)
    session.toolbox().get<Export::Dbgcpp_InstallMultipleImageCallbacks>()(state, note_overlap, refuse_overlap,
                                                                          overlapped);
  int result = symbols_only ? session.toolbox().get<Export::Dbg_ReadSymbols>()(state, path.c_str(), &table)
                            : session.toolbox().get<Export::Dbg_LoadFile>()(state, path.c_str(), &table);
  // The callbacks are taken out before returning, whether or not the load succeeded: the installed
  // argument points to the caller's vector, which a later load must not write to.
  if (watched)
    session.toolbox().get<Export::Dbgcpp_InstallMultipleImageCallbacks>()(state, nullptr, nullptr, nullptr);
  // A warning still leaves a loaded image, so its table is kept. After a real failure the pointer
  // is cleared, so callers need not trust what the toolbox wrote there.
  if (result != 0 && !debug_session::is_warning(result)) table = nullptr;
  return result;
}

int reload_image(const Session &session, DbgProcessorState *state, Dbg_SymTable *table) {
  if (int missing = need(session, {Export::Dbg_Reload})) return missing;
  return session.toolbox().get<Export::Dbg_Reload>()(state, table);
}

bool file_fingerprint(const std::string &path, uint64_t &out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // FNV-1a over the bytes, and their count.
  uint64_t hash = 0xcbf29ce484222325ull, count = 0;
  char block[65536];
  // The last read usually comes up short and fails, yet gcount tells how many bytes arrived. A
  // file of 70000 bytes takes one block of 65536 and one of 4464. An empty file skips the loop and
  // still gets a fingerprint.
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    const std::streamsize got = file.gcount();
    // Bytes go through unsigned char so that values from 0x80 up are not sign-extended over the
    // upper bits of the hash.
    for (std::streamsize i = 0; i < got; ++i)
      hash = (hash ^ static_cast<unsigned char>(block[i])) * 0x100000001b3ull;
    count += static_cast<uint64_t>(got);
    if (file.eof()) break;
  }
  // Separates a read error from the normal end of the file, which sets eof and fail but not bad.
  // On an error out is left unchanged.
  if (file.bad()) return false;
  out = hash ^ count;
  return true;
}

int source_file_details(const Session &session, DbgProcessorState *state, Dbg_SymTable *table,
                        SourceFileFacts &file) {
  if (int missing = need(session, {Export::Dbg_GetFileDetails, Export::Dbg_FinishedWithFile})) return missing;
  // The request points into file.name, so the name must not change until the call has returned.
  Dbg_FileRequest request = {table, file.name.c_str()};
  Dbg_FileDetails details = {};
  int result = session.toolbox().get<Export::Dbg_GetFileDetails>()(state, &request, &details);
  // The access handle decides, not the result, because a notice can come with a usable file. A
  // result of 0 without a handle is reported as file not found.
  if (!details.access) return result != 0 ? result : ErrMess_FileNotFound;
  file.line_count = details.line_count;
  file.full_path = details.full_path ? details.full_path : "";
  // The path has been copied into a string before the handle is given back, so nothing from
  // details is needed afterwards.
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
  // Takes the program counter as it is now, so it is the image's entry only if the program has not
  // run since the load.
  read_pc(session, state, out.entry);

  FileWalk walk{&out.files, {}};
  // Dbg_EnumerateFiles is the fallback; both entries use the same callback and fill the same list.
  if (toolbox.has(Export::Dbg_EnumerateSources))
    toolbox.get<Export::Dbg_EnumerateSources>()(state, table, note_file, &walk);
  else if (toolbox.has(Export::Dbg_EnumerateFiles))
    toolbox.get<Export::Dbg_EnumerateFiles>()(state, table, note_file, &walk);
  // Results are ignored on purpose of a full list: a source missing on the host keeps its name,
  // with a line count of 0 and an empty path.
  for (SourceFileFacts &file : out.files) source_file_details(session, state, table, file);

  // Without these entries the image is described by its files alone, and that still counts as
  // success.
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
    // Code means a symbol not marked as data with a width of 4 or 2. Without a kind, code is
    // false, and the symbol is listed in low_level alone.
    symbol.code = kind && !kind->data && (kind->width == 4 || kind->width == 2);
    out.low_level.push_back(symbol);
    if (!symbol.code) {
      if (kind && kind->data) out.variables.push_back(symbol);
      continue;
    }
    Dbg_ProcPos position = {};
    // A code symbol counts as a procedure when the debug data gives its address the same name. A
    // label loop inside main resolves to main, so it stays out of functions.
    if (toolbox.has(Export::Dbg_AddressToProcPos) &&
        toolbox.get<Export::Dbg_AddressToProcPos>()(state, address, &position) == 0 && position.procedure_name &&
        symbol.name == position.procedure_name) {
      symbol.file = position.file_name ? position.file_name : "";
      symbol.line = position.line;
      out.functions.push_back(symbol);
    }
  }
  // Must come last, since it goes through the finished functions and variables. The low_level
  // entries were copied earlier, so they carry no type text, file or line.
  describe_declarations(session, state, out);
  return 0;
}

}  // namespace engine
