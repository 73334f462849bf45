// The sample image through the engine: its load event, its file's source
// lines with their code marks, the disassembly of a procedure and the
// interleaved listing, and a file that does not load.
#include <gtest/gtest.h>

#include <stdio.h>

#include "engine_fixture.h"
#include "scratch_file.h"

namespace engine_control_test {
namespace {

class EngineLines : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(load_sample());
  }
  // The lines of a request, each handed back after the test read it.
  std::vector<CDBE_Line *> lines_of(CDBEC_LineRequest &request) {
    CDBEC_List list;
    accept(DBE_METHOD_GetLines, &request, &list);
    std::vector<CDBE_Line *> lines;
    while (CDBE_Param line = list.GetNextValueOut()) lines.push_back(static_cast<CDBE_Line *>(line.GetObject()));
    return lines;
  }
  void hand_back_all(const std::vector<CDBE_Line *> &lines) {
    CDBEC_InList list;
    for (CDBE_Line *line : lines) list.AddValue(line);
    hand_back(&list);
  }
};

TEST_F(EngineLines, TheLoadNamesTheImageAndItsFile) {
  std::vector<RecordedEvent> events = sink_.events();
  const RecordedEvent *loaded = nullptr;
  for (const RecordedEvent &event : events)
    if (event.kind == EV_ImageLoaded) loaded = &event;
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->originator, processor()) << "a load's originator is the processor";
  EXPECT_TRUE(loaded->error_codes.empty());
  ASSERT_NE(sample_c(), nullptr);
  EXPECT_EQ(sample_c()->GetSize(), 40u) << "sample.c has 40 lines";
  EXPECT_EQ(sample_c()->GetImage(), image_);
  EXPECT_EQ(image_->GetProcessor(), processor());
  // fill is one of the image's procedures, at its symbol's address.
  CDBE_Function *fill = nullptr;
  CDBE_Index index(0);
  while (CDBE_Function *function = image_->GetNextFunction(index))
    if (function->GetName() == "fill") fill = function;
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetAddress(), 0x8060u);
  // The program stands at its entry point.
  CDBE_AsmLine *at = thread()->GetAsmLine();
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->GetAddress(), 0x8000u);
}

// What the load tells of each procedure and variable, worked from sample.c
// and sample.s: a procedure's type is its declaration with "$SYMBOL" where
// its name stands, its parameters each typed and named; its position is
// its symbol's address with the first line sample.s marks there (the line
// record counts from 0: line 12 is record 11).  The .text section starts
// at 0x8000 with the start-up's nine instructions, so scale follows at
// 0x8024 (two instructions), add_point at 0x802c (eleven and a word),
// fill at 0x8060 and main at 0x80bc.
struct ProcedureCase {
  const char *name;
  unsigned long long address;
  const char *type;
  const char *params;
  unsigned long line;
};

const ProcedureCase kProcedures[] = {
    {"scale", 0x8024, "int $SYMBOL(int value)", "(int value)", 11},
    {"add_point", 0x802c, "int $SYMBOL(struct point *p)", "(struct point *p)", 15},
    {"fill", 0x8060, "int $SYMBOL(int count)", "(int count)", 22},
    {"main", 0x80bc, "int $SYMBOL()", "()", 36},
};

TEST_F(EngineLines, EveryProcedureHasItsTypeParametersAndPositionFromTheLoad) {
  for (const ProcedureCase &c : kProcedures) {
    CDBE_Function *found = nullptr;
    CDBE_Index index(0);
    while (CDBE_Function *function = image_->GetNextFunction(index))
      if (function->GetName() == c.name) found = function;
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(static_cast<const char *>(found->GetTypeString()), std::string(c.type)) << c.name;
    EXPECT_EQ(static_cast<const char *>(found->GetParamString()), std::string(c.params)) << c.name;
    ASSERT_NE(found->GetAsmLine(), nullptr) << c.name;
    EXPECT_EQ(found->GetAsmLine()->GetAddress(), c.address) << c.name;
    ASSERT_NE(found->GetSourceLine(), nullptr) << c.name;
    EXPECT_EQ(found->GetSourceLine()->GetLineNumber(), c.line) << c.name;
    EXPECT_EQ(found->GetFile(), sample_c()) << c.name;
    EXPECT_EQ(found->GetImage(), image_) << c.name;
  }
}

// The globals sample.c declares have their types; a data symbol the
// debug data does not declare (the start-up's _RW_Limit) has none.
TEST_F(EngineLines, EveryDeclaredVariableHasItsType) {
  const struct {
    const char *name;
    const char *type;
  } kVariables[] = {
      {"counter", "int $SYMBOL"},
      {"table", "int $SYMBOL[4]"},
      {"_RW_Limit", ""},
  };
  for (const auto &c : kVariables) {
    CDBE_Variable *found = nullptr;
    CDBE_Index index(0);
    while (CDBE_Variable *variable = image_->GetNextVariable(index))
      if (variable->GetName() == c.name) found = variable;
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(static_cast<const char *>(found->GetTypeString()), std::string(c.type)) << c.name;
  }
}

TEST_F(EngineLines, AFileIsOpenedByItsNameOrByAHostPathEndingWithIt) {
  ASSERT_NE(sample_c(), nullptr);
  // OpenFile: the file's name in the debug data, or the full
  // path a file dialog gives for it; a path that only ends with the same
  // letters, or names another file, finds nothing.
  struct Case {
    const char *path;
    bool found;
  };
  const Case cases[] = {
      {"sample.c", true},
      {"SAMPLE.C", true},
      {"C:\\work\\bin\\sample.c", true},
      {"Z:/work/bin/Sample.c", true},
      {"D:sample.c", true},
      {"C:\\work\\bin\\mysample.c", false},
      {"C:\\work\\bin\\other.c", false},
  };
  for (const Case &each : cases) {
    CDBEC_FileRequest request(each.path);
    CDBEC_Single single;
    long answer = engine_.Call(DBE_METHOD_OpenFile, &request, &single);
    if (each.found) {
      EXPECT_EQ(answer, 0) << each.path;
      EXPECT_EQ(single.GetValue().GetObject(), sample_c()) << each.path;
    } else {
      EXPECT_NE(answer, 0) << each.path;
      if (answer) error_of(answer);
    }
    single.Clear();
  }
}

// A file no image names, opened by its host path (no image asked for):
// a text of no image, its lines as the file holds them (line ends of either
// kind, none with code), read again when its data is asked for.  The same
// path opens the same object; a path that does not open is refused with a
// text that names it.
TEST_F(EngineLines, AFileNoImageNamesOpensAsATextOfNoImage) {
  const char *kNotes = "engine_notes.txt";
  testkit::ScratchFile text(kNotes, std::string("first line\r\nsecond\n\nfourth"));
  CDBEC_FileRequest request(kNotes);
  CDBEC_Single single;
  ASSERT_EQ(engine_.Call(DBE_METHOD_OpenFile, &request, &single), 0);
  CDBE_File *notes = static_cast<CDBE_File *>(single.GetValue().GetObject());
  single.Clear();
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->GetImage(), nullptr);
  EXPECT_EQ(notes->GetSize(), 4u);
  ASSERT_EQ(engine_.Call(DBE_METHOD_OpenFile, &request, &single), 0);
  EXPECT_EQ(single.GetValue().GetObject(), notes) << "the same path, the same file";
  single.Clear();

  CDBEC_LineRequest lines_request;
  lines_request.AskForSource(nullptr, notes, 0);
  lines_request.SetModeAndOptions(0, 2);
  lines_request.SetRange(0, 9);  // beyond the end: the file's lines only
  std::vector<CDBE_Line *> lines = lines_of(lines_request);
  const char *const kTexts[] = {"first line", "second", "", "fourth"};
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i]->Type(), QC_SourceLine);
    CDBE_SourceLine *line = static_cast<CDBE_SourceLine *>(lines[i]);
    EXPECT_EQ(line->GetLineNumber(), i);
    EXPECT_EQ(static_cast<const char *>(line->GetLine()), std::string(kTexts[i])) << i;
    EXPECT_FALSE(line->IsCodeStart()) << i;
  }
  hand_back_all(lines);

  // Changed on disk: its data asked for, it has the new lines.
  {
    testkit::ScratchFile changed(kNotes, std::string("one\ntwo\n"));
    accept(DBE_METHOD_GetData, notes);
    EXPECT_EQ(notes->GetSize(), 2u);
  }
  hand_back(notes);

  CDBEC_FileRequest missing("engine_no_such_notes.txt");
  ErrorFacts refused = error_of(engine_.Call(DBE_METHOD_OpenFile, &missing, &single));
  ASSERT_EQ(refused.texts.size(), 1u);
  EXPECT_NE(refused.texts[0].find("engine_no_such_notes.txt"), std::string::npos) << refused.texts[0];
}

TEST_F(EngineLines, SourceLinesMarkTheLinesThatHoldStatements) {
  ASSERT_NE(sample_c(), nullptr);
  CDBEC_LineRequest request;
  request.AskForSource(image_, sample_c(), 25);
  request.SetModeAndOptions(0, 2);
  request.SetRange(25, 34);  // rows count from 0: lines 26 to 35
  std::vector<CDBE_Line *> lines = lines_of(request);
  struct Expected {
    const char *text;
    unsigned long long address;  // 0: no statement starts on the line
  };
  // Lines 26 to 35 of sample.c and the first address of each line's code
  // (sample.s; line 27's first statement is "i = 0").
  const Expected kLines[] = {
      {"    int total = 0;", 0x8070},
      {"    for (i = 0; i < count; i++) {", 0x8074},
      {"        pt.x = i;", 0x807c},
      {"        pt.y = 10;", 0x8080},
      {"        table[i] = add_point(&pt);", 0x8088},
      {"        total = total + table[i];", 0x8098},
      {"    }", 0},
      {"    return total;", 0x80ac},
      {"}", 0x80b0},
      {"", 0},
  };
  ASSERT_EQ(lines.size(), 10u);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i]->Type(), QC_SourceLine);
    CDBE_SourceLine *line = static_cast<CDBE_SourceLine *>(lines[i]);
    EXPECT_EQ(line->GetLineNumber(), 25 + i) << "numbers count from 0";
    EXPECT_EQ(static_cast<const char *>(line->GetLine()), std::string(kLines[i].text)) << i;
    EXPECT_EQ(line->IsCodeStart(), kLines[i].address != 0) << i;
    EXPECT_EQ(line->GetCodeAddress(), kLines[i].address) << i;
  }
  hand_back_all(lines);
}

TEST_F(EngineLines, DisassemblyOfFillStartsAtItsSymbol) {
  CDBEC_LineRequest request;
  request.AskForDisassembly(image_, 0x8060, 0x806f);
  request.SetModeAndOptions(0x8, 0x8);  // mixed by the image's symbols, an image's disassembly
  std::vector<CDBE_Line *> lines = lines_of(request);
  // fill's first four instructions (sample.s) as the disassembler writes them.
  // (a store-multiple with write-back to r13 in its stack form).
  const char *const kTexts[] = {"stmfd    r13!,{r4-r6,r11,r14}", "mov      r11,r13", "sub      r13,r13,#8",
                                "mov      r5,r0"};
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i]->Type(), QC_AsmLine);
    CDBE_AsmLine *line = static_cast<CDBE_AsmLine *>(lines[i]);
    EXPECT_EQ(line->GetAddress(), 0x8060 + 4 * i);
    EXPECT_EQ(line->GetByteCount(), 4u);
    EXPECT_EQ(line->GetInstructionSet(), 4u) << "Qor";
    EXPECT_EQ(static_cast<const char *>(line->GetFunctionName()), std::string("fill"));
    EXPECT_EQ(static_cast<const char *>(line->GetLine()), std::string(kTexts[i])) << i;
    EXPECT_FALSE(line->DisassemblyFailed());
  }
  // STMDB sp!, {r4, r5, r6, r11, lr} is 0xE92D4870, in little-endian order.
  const unsigned char *code = static_cast<CDBE_AsmLine *>(lines[0])->GetCode();
  EXPECT_EQ(code[0], 0x70);
  EXPECT_EQ(code[3], 0xE9);
  hand_back_all(lines);
}

TEST_F(EngineLines, TheInterleavedListingFollowsALineWithItsInstructions) {
  CDBEC_InterleaveRequest request(image_, sample_c());
  CDBEC_Single single;
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_InterleaveFile, &request, &single));
  CDBE_Interleave *interleave = single.GetValueOut();
  ASSERT_NE(interleave, nullptr);
  ASSERT_EQ(interleave->GetNumLines(), 40u) << "a row per source line";
  EXPECT_GT(interleave->GetNumRows(), 40u) << "the source rows and the instructions between them";
  // Line 12 ("return value * 2;") is followed by scale's first instruction.
  unsigned long row = interleave->GetLineNumbers()[11];
  CDBEC_LineRequest lines_request;
  lines_request.AskForMixed(image_, CDBE_Param(interleave), row);
  lines_request.SetModeAndOptions(0, 4);
  lines_request.SetRange(row, row + 2);
  std::vector<CDBE_Line *> lines = lines_of(lines_request);
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_EQ(lines[0]->Type(), QC_SourceLine);
  EXPECT_EQ(static_cast<CDBE_SourceLine *>(lines[0])->GetLineNumber(), 11u);
  ASSERT_EQ(lines[1]->Type(), QC_AsmLine);
  EXPECT_EQ(static_cast<CDBE_AsmLine *>(lines[1])->GetAddress(), 0x8024u);
  EXPECT_EQ(lines[2]->Type(), QC_SourceLine);
  hand_back_all(lines);
  hand_back(interleave);
}

TEST_F(EngineLines, ACorruptImageIsRefusedWithTheToolboxsText) {
  FILE *file = fopen("engine_corrupt.elf", "wb");
  ASSERT_NE(file, nullptr);
  fputs("\177ELF but not really an image", file);
  fclose(file);
  sink_.clear();
  CDBEC_FileRequest request("engine_corrupt.elf");
  request.AddProcessor(processor());
  ErrorFacts error = error_of(engine_.Call(DBE_METHOD_LoadImage, &request));
  ASSERT_EQ(error.codes.size(), 1u);
  unsigned long result = (error.codes[0] >> 8) - 0x10000;
  EXPECT_GE(result, 0x1000u) << "a toolbox result";
  EXPECT_EQ(error.codes[0] & 3, 2u);
  EXPECT_FALSE(error.texts[0].empty());
  EXPECT_TRUE(sink_.events().empty()) << "a refused load raises no event";
  remove("engine_corrupt.elf");
}

// A load that fails (a file that is missing or is no image, loaded or read
// for its symbols) is refused at once with the toolbox's reason, its text
// naming the file (result r
// carried as ((0x10000 + r) << 8) | 0x40 | 2: 0x1003 file not found, 0x1033
// no reader knows the file) and raises no event; the loaded image and the
// target stay as they were: the image is still the processor's only one,
// and each Go after a failed load stops again at the breakpoint on line 30
// (0x8088), which the four passes of fill's loop reach once each.
TEST_F(EngineLines, ALoadThatFailsLeavesTheImageAndTheTargetAsTheyWere) {
  const char *kNoImage = "engine_not_an_image.elf";
  FILE *file = fopen(kNoImage, "wb");
  ASSERT_NE(file, nullptr);
  fputs("This text is no program image, however long it is made.\n", file);
  fclose(file);
  CDBE_BreakPoint *point = break_at_line(30);
  ASSERT_NE(point, nullptr);
  const struct {
    const char *name;
    int method;
    const char *path;
    unsigned long code;
  } kLoads[] = {
      {"symbols of a missing file", DBE_METHOD_LoadSymbols, "engine_no_such_image.elf", 0x01100342},
      {"symbols of no image", DBE_METHOD_LoadSymbols, kNoImage, 0x01103342},
      {"image of a missing file", DBE_METHOD_LoadImage, "engine_no_such_image.elf", 0x01100342},
      {"image of no image", DBE_METHOD_LoadImage, kNoImage, 0x01103342},
  };
  for (const auto &c : kLoads) {
    sink_.clear();
    CDBEC_FileRequest request(c.path);
    request.AddProcessor(processor());
    ErrorFacts load = error_of(engine_.Call(c.method, &request));
    ASSERT_EQ(load.codes.size(), 1u) << c.name;
    EXPECT_EQ(load.codes[0], c.code) << c.name;
    ASSERT_EQ(load.texts.size(), 1u) << c.name;
    EXPECT_NE(load.texts[0].find(c.path), std::string::npos) << c.name << ": the text names the file";
    EXPECT_TRUE(sink_.events().empty()) << c.name << ": a refused load raises no event";
    CDBE_Index index(0);
    EXPECT_EQ(processor()->GetNextImage(index), image_) << c.name;
    EXPECT_EQ(processor()->GetNextImage(index), nullptr) << c.name;
    RecordedEvent stop = run(DBE_METHOD_Go, thread());
    EXPECT_TRUE(stop.error_codes.empty()) << c.name;
    EXPECT_TRUE(stopped_at(stop, point, 0x8088)) << c.name;
  }
  hand_back(point);
  remove(kNoImage);
}

}  // namespace
}  // namespace engine_control_test
