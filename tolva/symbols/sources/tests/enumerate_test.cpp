// The source files of a table read from a DWARF 2 image: the files of the
// compile units, every file with line information once per name, and the
// name the image gives each handle.
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "dwarf_description.h"
#include "dwarf_emitter.h"
#include "elf_writer.h"
#include "source_fixture.h"

namespace source_test {
namespace {

namespace img = testkit::image;

struct Seen {
  std::string name;
  Dbg_SourceFile *handle;
};

struct Collector {
  std::vector<Seen> seen;
  size_t stop_after = 0;  // answer 99 at that many names (0: never)
};

int collect(DbgProcessorState *, const char *name, Dbg_SourceFile *handle, void *arg) {
  Collector *collector = static_cast<Collector *>(arg);
  collector->seen.push_back(Seen{name, handle});
  return collector->seen.size() == collector->stop_after ? 99 : 0;
}

std::vector<std::string> names_of(const Collector &collector) {
  std::vector<std::string> names;
  for (const Seen &seen : collector.seen) names.push_back(seen.name);
  return names;
}

img::CompileUnit unit(const std::string &name, uint32_t low, uint32_t high, bool lines) {
  img::CompileUnit made;
  made.name = name;
  made.low_pc = low;
  made.high_pc = high;
  if (lines) {
    img::LineProgram program;
    program.files.push_back(img::LineFile{name, 0, 0, 0});
    img::LineSequence sequence;
    sequence.rows.push_back(img::LineRow{low, 1, 1, 0, true});
    sequence.end_address = high;
    program.sequences.push_back(sequence);
    made.lines = program;
  }
  return made;
}

// Four compile units: "twin.c" twice with lines, "plain.c" without, and
// "other.c" with lines.
symtest::Bytes units_image() {
  img::ImageSpec spec;
  spec.entry = 0x8000;
  spec.sections.push_back(img::Section{".text", 0x8000, std::vector<uint8_t>(32, 0), true, false, 0});
  img::DebugInfo debug;
  debug.units.push_back(unit("twin.c", 0x8000, 0x8008, true));
  debug.units.push_back(unit("twin.c", 0x8008, 0x8010, true));
  debug.units.push_back(unit("plain.c", 0x8010, 0x8018, false));
  debug.units.push_back(unit("other.c", 0x8018, 0x8020, true));
  img::DwarfResult dwarf = img::emit_dwarf(debug, img::ByteOrder::little);
  EXPECT_TRUE(dwarf.ok()) << dwarf.error;
  spec.debug_sections = dwarf.sections;
  img::WriteResult elf = img::write_elf(spec);
  EXPECT_TRUE(elf.ok()) << elf.error;
  return elf.bytes;
}

TEST_F(SourceFiles, TheFilesOfTheCompileUnitsAndTheSourcesOnceByName) {
  Dbg_SymTable *image = read_image("source_files_units.elf", units_image());
  ASSERT_NE(nullptr, image);

  // Every compile unit under the root scope that has a source file, in order.
  Collector files;
  EXPECT_EQ(0, Dbg_EnumerateFiles(state(), image, collect, &files));
  EXPECT_EQ((std::vector<std::string>{"twin.c", "twin.c", "plain.c", "other.c"}), names_of(files));
  ASSERT_EQ(4u, files.seen.size());
  EXPECT_NE(files.seen[0].handle, files.seen[1].handle) << "two records of the one name";

  // Files with line information, newest first, each name once.
  Collector sources;
  EXPECT_EQ(0, Dbg_EnumerateSources(state(), image, collect, &sources));
  EXPECT_EQ((std::vector<std::string>{"other.c", "twin.c"}), names_of(sources));
  ASSERT_EQ(2u, sources.seen.size());
  EXPECT_EQ(files.seen[3].handle, sources.seen[0].handle);
  EXPECT_EQ(files.seen[1].handle, sources.seen[1].handle) << "the newer of the two twin.c records";

  // The handles give the names the image gives the files.
  for (const Seen &seen : files.seen) EXPECT_STREQ(seen.name.c_str(), Dbg_GetImagePath(state(), seen.handle));
  EXPECT_EQ(nullptr, Dbg_GetImagePath(nullptr, files.seen[0].handle));
  EXPECT_EQ(nullptr, Dbg_GetImagePath(state(), nullptr));
  Dbg_SourceFile *stranger = reinterpret_cast<Dbg_SourceFile *>(&files);
  EXPECT_EQ(nullptr, Dbg_GetImagePath(state(), stranger));
}

TEST_F(SourceFiles, AnEnumerationStopsAtTheFirstNonZeroAnswer) {
  Dbg_SymTable *image = read_image("source_files_stop.elf", units_image());
  ASSERT_NE(nullptr, image);
  Collector files;
  files.stop_after = 2;
  EXPECT_EQ(99, Dbg_EnumerateFiles(state(), image, collect, &files));
  EXPECT_EQ(2u, files.seen.size());
  Collector sources;
  sources.stop_after = 1;
  EXPECT_EQ(99, Dbg_EnumerateSources(state(), image, collect, &sources));
  EXPECT_EQ(1u, sources.seen.size());

  EXPECT_EQ(ErrMess_NoSuchSymTable, Dbg_EnumerateFiles(state(), nullptr, collect, &files));
  EXPECT_EQ(ErrMess_NoSuchSymTable, Dbg_EnumerateSources(state(), nullptr, collect, &sources));
}

}  // namespace
}  // namespace source_test
