// The scratch files, the sample program and the stopped toolbox of the fuzz
// targets.
#include "fuzz_support.h"

#include <stdio.h>
#include <string.h>

#include <filesystem>

#include "dbg_environment.h"
#include "elf_writer.h"
#include "process_environment.h"
#include "tolva/declarations.h"
#include "tolva/sources.h"
#include "tolva/symbols.h"
#include "tolva/values.h"

namespace qorfuzz {

namespace fs = std::filesystem;

// Feeds raw bytes to code that reads files by name, then exercises what was read in a toolbox
// stopped inside a sample program. read_and_walk writes the bytes to a scratch file, reads it into
// a fresh toolbox and, when a table results, walks that image. The sample is built once, and its
// labels give the addresses used by both the prepared stack and the address sweep. A scratch path
// consists of the process id and a suffix, so parallel processes stay apart, while two objects
// with one suffix in the same process would share a file.
ScratchFile::ScratchFile(const char *suffix) {
  fs::path folder = fs::temp_directory_path() / ("qor_fuzz_" + std::to_string(testkit::process_id()));
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  path_ = (folder / (std::string("input") + suffix)).string();
}

ScratchFile::~ScratchFile() {
  // The error_code overloads keep the destructor from throwing. The folder removal simply fails
  // while another scratch file is still in it.
  std::error_code ignored;
  fs::remove(path_, ignored);
  fs::remove(fs::path(path_).parent_path(), ignored);  // once the process's last scratch file is gone
}

bool ScratchFile::write(const uint8_t *data, size_t size) {
  FILE *file = fopen(path_.c_str(), "wb");
  if (!file) return false;
  // An empty input skips fwrite but still counts as written, because opening with "wb" has already
  // emptied the file.
  bool written = size == 0 || fwrite(data, 1, size, file) == size;
  // fclose comes first in the condition so that it runs even after a short write; it also reports
  // data that could not be flushed.
  return fclose(file) == 0 && written;
}

std::string ScratchFile::directory() const { return fs::path(path_).parent_path().string(); }

std::string text_of(const uint8_t *data, size_t size) {
  return std::string(reinterpret_cast<const char *>(data), size);
}

const testkit::sample::SampleImage &sample() {
  static const testkit::sample::SampleImage built = testkit::sample::build_sample();
  return built;
}

Bytes sample_with_sections(const std::vector<std::pair<std::string, Bytes>> &replaced) {
  // A copy, so the shared sample stays as built for later calls.
  testkit::image::ImageSpec image = sample().image;
  for (const auto &section : replaced) {
    // Each section of the same name gets the new bytes; a name that matches none is appended as a
    // new section.
    bool found = false;
    for (testkit::image::DebugSection &debug : image.debug_sections)
      if (debug.name == section.first) {
        debug.bytes = section.second;
        found = true;
      }
    if (!found) image.debug_sections.push_back({section.first, section.second, 0});
  }
  return testkit::image::write_elf(image).bytes;
}

namespace {

// An unknown label gives 0, so a misspelt name would quietly place words near address 0 instead of
// failing.
uint32_t at(const char *label) {
  for (const auto &symbol : sample().image.symbols)
    if (symbol.name == label) return symbol.value;
  return 0;
}

int note_symbol(DbgProcessorState *, const char *name, uint32_t, void *arg) {
  *static_cast<size_t *>(arg) += strlen(name);
  return 0;
}

int note_file(DbgProcessorState *state, const char *name, Dbg_SourceFile *, void *arg) {
  (void)state;
  *static_cast<size_t *>(arg) += name ? strlen(name) : 0;
  return 0;
}

// Prints every declaration's type.
int note_declaration(DbgProcessorState *, Dbg_Environment *, Dbg_DeclSpec *decl, int, int, void *arg) {
  Dbg_Buf *buffer = static_cast<Dbg_Buf *>(arg);
  Dbgcpp_ParTypeToChars(decl, buffer);
  // Empties the buffer that walk shares among all declarations, so that the texts do not pile up.
  buffer->length = 0;
  return 0;
}

}  // namespace

// The stack the sample's calls build (full descending, sp 0x80000 at _start),
// as the environment tests describe it: main pushes {r4, lr} below 0x80000,
// fill {r4, r5, r6, r11, lr} below 0x7FFF8 with r11 = 0x7FFE4, add_point
// {r4, lr} below 0x7FFDC; scale pushes nothing.
StoppedToolbox::StoppedToolbox() {
  // Lower registers lie at lower addresses: add_point's two words start at 0x7FFDC - 8 = 0x7FFD4,
  // with r4 here and lr in the next word.
  toolbox_.store_word(0x7FFD4, 2);
  toolbox_.store_word(0x7FFD8, at("fill_loop") + 20);
  // fill's five words start at 0x7FFF8 - 20 = 0x7FFE4, in the order r4, r5, r6, r11, lr; lr
  // therefore lands at 0x7FFF4.
  toolbox_.store_word(0x7FFE4, 0x44);
  toolbox_.store_word(0x7FFE8, 0x55);
  toolbox_.store_word(0x7FFEC, 0x66);
  toolbox_.store_word(0x7FFF0, 0x11);
  toolbox_.store_word(0x7FFF4, at("main_body") + 8);
  toolbox_.store_word(0x7FFF8, 0x4444);
  toolbox_.store_word(0x7FFFC, at("_start") + 8);
  toolbox_.store_word(at("counter"), 7);
  toolbox_.store_word(at("table") + 8, 30);
  // Since scale pushes nothing, sp (13) still points at the r4 saved by add_point, and lr (14)
  // leads back into add_point. These values must agree with the words stored above or the frames
  // cannot be followed.
  toolbox_.registers = {
      {0, 6}, {4, 0x7FFDC}, {5, 4}, {6, 12}, {11, 0x7FFE4}, {13, 0x7FFD4}, {14, at("add_point_p_kept") + 8}};
  toolbox_.pc = at("scale");
}

Dbg_SymTable *StoppedToolbox::read_image(const std::string &path) {
  Dbg_SymTable *table = nullptr;
  // The status decides, so a table pointer set by a failed read is not handed on.
  return Dbg_ReadSymbols(state(), path.c_str(), &table) == 0 ? table : nullptr;
}

void StoppedToolbox::evaluate(Dbg_Environment *env, const char *text) {
  std::string copy(text);  // the parser may write into the text
  Dbg_Value value = {};
  if (Dbg_EvalExpr(state(), env, &copy[0], 0, &value) != 0) return;
  Dbg_Buf *buffer = nullptr;
  if (Dbg_NewBuf(&buffer, 256) != 0 || !buffer) return;
  Dbg_ValToChars(state(), &value, 0, nullptr, nullptr, nullptr, buffer);
  // Rewinds the buffer so that the type's text replaces the value's.
  buffer->length = 0;
  Dbg_TypeToChars(&value.type, buffer);
  Dbg_FreeBuf(buffer);
  Dbg_ImmediateValue immediate = {};
  // Tried on whatever the expression produced, pointer or not; the outcome is ignored.
  Dbg_DereferenceValue(state(), &value, &immediate);
}

void StoppedToolbox::walk(const std::vector<const char *> &expressions) {
  DbgProcessorState *s = state();
  size_t seen = 0;
  Dbg_EnumerateLowLevelSymbols(s, "*", note_symbol, &seen);
  Dbg_EnumerateLowLevelSymbols(s, "*_e?d", note_symbol, &seen);

  // Every halfword of the vectors and the code, and a little beyond.
  for (uint32_t address = 0; address < at("main_end") + 16; address += 2) {
    // Skips the gap between vectors and code: after 0x3E the sweep goes on at 0x7FF0, a little
    // before the code, and runs to 16 bytes past main_end.
    if (address == 0x40) address = 0x7FF0;
    Dbg_ProcPos position;
    if (Dbg_AddressToProcPos(s, address, &position) == 0) {
      Dbg_LinePos line;
      Dbg_ProcDescToLine(s, &position, &line);
      Dbg_Environment env;
      Dbg_ProcPosToEnvironment(s, &position, 0, nullptr, &env);
    }
    // Asked for even when no procedure covers the address.
    Dbg_LLPos low_level;
    Dbg_AddressToLLPos(s, address, &low_level);
  }
  for (DbgImageNode *node = s->task->symbols.images; node; node = node->next) {
    Dbg_EnumerateFiles(s, node->table, note_file, &seen);
    Dbg_EnumerateSources(s, node->table, note_file, &seen);
  }

  // The steps from here on need the registers, which the core kind supplies once an image is in,
  // so this must follow read_image.
  if (!toolbox_.use_core_kind()) return;
  if (dbg_env_set_current(s, toolbox_.pc) != 0) return;
  Dbg_Environment env;
  if (Dbg_CurrentEnvironment(s, &env) != 0) return;
  Dbg_Buf *buffer = nullptr;
  if (Dbg_NewBuf(&buffer, 256) != 0 || !buffer) return;
  Dbg_EnumerateDeclarations(s, &env, note_declaration, buffer);
  // Must run before the loop below, because Dbg_PrevFrame changes env in place and the innermost
  // frame is then lost.
  for (const char *text : expressions) evaluate(&env, text);
  // Outwards through the frames, each with its declarations and the
  // sample's locals; a corrupt description may make a stack without end.
  for (int level = 0; level < 8 && Dbg_PrevFrame(s, &env) == 0; ++level) {
    Dbg_EnumerateDeclarations(s, &env, note_declaration, buffer);
    for (const char *text : {"i", "count", "pt.x", "p->y", "total"}) evaluate(&env, text);
  }
  Dbg_FreeBuf(buffer);
}

const std::vector<const char *> &sample_expressions() {
  static const std::vector<const char *> expressions = {
      "value",        "counter",        "table[2]",           "fill:i",         "fill:count",
      "fill:pt.x",    "add_point:p->y", "fill:pt.x + fill:i", "&table[1]",      "sizeof(fill:pt)",
      "*add_point:p", "table",          "(char)counter",      "fill:total / 3", "scale",
  };
  return expressions;
}

void read_and_walk(const uint8_t *data, size_t size) {
  static ScratchFile file(".img");
  if (!file.write(data, size)) return;
  // A new toolbox for each input keeps tables and memory of one run out of the next; just the
  // scratch file is reused.
  StoppedToolbox stopped;
  if (!stopped.read_image(file.path())) return;
  stopped.walk(sample_expressions());
}

}  // namespace qorfuzz
