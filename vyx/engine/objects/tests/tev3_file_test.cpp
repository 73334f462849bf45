// Source-file objects: the name split against the image's path, Lines'
// line request, the interleaved listing made, refused, dropped and made
// again, the engine references given back at destruction, and the dispatch
// ids.
#include <gtest/gtest.h>

#include "engine_objects_fixture.h"
#include "image.h"
#include "target_objects.h"
#include "tev3_file.h"

namespace tev3_file_test {

using engine_objects_test::EngineObjectsFixture;
using engine_objects_test::kGetData;
using engine_objects_test::kGetLines;
using engine_objects_test::kInterleaveFile;

class FileTest : public EngineObjectsFixture {
 protected:
  void SetUp() override {
    EngineObjectsFixture::SetUp();
    engine_image_ = Own(new CDBE_Image("C:\\Work\\app\\prog.axf"));
  }
  CDBE_File *EngineFile(const char *name, unsigned long lines = 0) {
    CDBE_File *file = Own(new CDBE_File(name));
    file->SetImage(engine_image_);
    file->SetSize(lines);
    return file;
  }
  CDBE_Image *engine_image_ = nullptr;
};

TEST_F(FileTest, IsNamedByItsPathSplitAgainstTheImagesDirectory) {
  CTEV3File beside(EngineFile("c:\\work\\APP\\main.c"));
  EXPECT_STREQ(beside.GetName(), "main.c");
  EXPECT_STREQ(beside.GetPathPieces().directory, "");
  CTEV3File elsewhere(EngineFile("C:\\Lib\\util.c"));
  EXPECT_STREQ(elsewhere.GetName(), "C:\\Lib\\util.c");
  EXPECT_EQ(elsewhere.GetType(), 5);
  EXPECT_EQ(elsewhere.GetEngineFile()->GetGUIHandle(), &elsewhere);
}

TEST_F(FileTest, LastLineAskedIsCutAtOneBeyondTheFile) {
  struct Case {
    long first, count, line_count, last;
  };
  const Case kLasts[] = {
      {1, 10, 5, 6},                 // beyond the end: one past the last line
      {2, 3, 5, 4},                  // inside the file
      {1, 6, 5, 6},                  // exactly one past
      {5, 1, 5, 5},  {1, 10, 0, 1},  // an empty file
  };
  for (const Case &c : kLasts)
    EXPECT_EQ(FileLinesLast(c.first, c.count, c.line_count), c.last) << c.first << " " << c.count;
}

TEST_F(FileTest, LinesOfAFileOfFiveLinesAsksForLinesOneToSix) {
  CDBE_File *engine = EngineFile("C:\\Work\\app\\main.c", 5);
  CTEV3File file(engine);
  CDBE_SourceLine *line = Own(new CDBE_SourceLine(1));
  unsigned long word = 99;
  unsigned long long start = 0, end = 0;
  CDBE_File *asked = nullptr;
  testkit::EngineScript script;
  script.fill = [&](CQuillet *first, CQuillet *second) {
    CDBEC_LineRequest *request = dynamic_cast<CDBEC_LineRequest *>(first);
    ASSERT_NE(request, nullptr);
    word = request->GetModeWord();
    start = request->GetStart();
    end = request->GetEnd();
    asked = request->GetFile();
    dynamic_cast<CDBEC_List *>(second)->AddValue(line);
  };
  testkit::FakeEngineControl::Script(kGetLines, script);

  std::vector<CDBE_External *> lines;
  EXPECT_EQ(FileLineItems(&file, 1, 10, lines), 8ul);
  EXPECT_EQ(word, 2ul);
  EXPECT_EQ(start, 1ull);
  EXPECT_EQ(end, 6ull);
  EXPECT_EQ(asked, engine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], line);
  // The file was read again first.
  std::vector<testkit::EngineCall> log = testkit::FakeEngineControl::Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].dispid, kGetData);
  EXPECT_EQ(log[0].first, engine->Handle());
  EXPECT_EQ(log[1].dispid, kGetLines);
}

TEST_F(FileTest, LinesReportsAFailedReadAndAsksForNoLines) {
  CTEV3File file(EngineFile("C:\\Work\\app\\main.c", 5));
  testkit::EngineScript refuse;
  refuse.action = testkit::EngineScript::fail;
  refuse.error_codes = {0x1D};  // a warning the router reports nowhere
  testkit::FakeEngineControl::Script(kGetData, refuse);
  ClearReported();
  EXPECT_EQ(file.Lines(1, 10), nullptr);
  EXPECT_EQ(Reported(), 0x1Dul);
  EXPECT_TRUE(Calls(kGetLines).empty());

  // Read: the lines are asked for, and no collection can be handed out yet.
  ClearReported();
  EXPECT_EQ(file.Lines(1, 10), nullptr);
  EXPECT_EQ(Calls(kGetLines).size(), 1u);
  EXPECT_EQ(Reported(), 1102ul);
}

TEST_F(FileTest, InterleaveKeepsTheListingAndAsksOnlyOnce) {
  CDBE_File *engine = EngineFile("C:\\Work\\app\\main.c");
  CTEV3File file(engine);
  CImage image(engine_image_);
  CDBE_Interleave *listing = Own(new CDBE_Interleave());
  CDBE_Image *asked_image = nullptr;
  CDBE_File *asked_file = nullptr;
  testkit::EngineScript script;
  script.fill = [&](CQuillet *first, CQuillet *second) {
    CDBEC_InterleaveRequest *request = dynamic_cast<CDBEC_InterleaveRequest *>(first);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->Type(), QC_InterleaveRequest);
    asked_image = request->GetImage();
    asked_file = request->GetFile();
    dynamic_cast<CDBEC_Single *>(second)->SetValue(listing);
  };
  testkit::FakeEngineControl::Script(kInterleaveFile, script);
  file.Interleave(&image);
  EXPECT_EQ(file.GetInterleave(), listing);
  EXPECT_EQ(asked_image, engine_image_);
  EXPECT_EQ(asked_file, engine);
  file.Interleave(&image);
  EXPECT_EQ(Calls(kInterleaveFile).size(), 1u);
}

TEST_F(FileTest, ARefusedInterleaveShowsItsBoxAndKeepsNothing) {
  CTEV3File file(EngineFile("C:\\Work\\app\\main.c"));
  CImage image(engine_image_);
  testkit::EngineScript refuse;
  refuse.action = testkit::EngineScript::fail;
  refuse.error_codes = {0x1D};  // a warning the router reports nowhere
  testkit::FakeEngineControl::Script(kInterleaveFile, refuse);
  testkit::MessageBoxSink boxes({IDOK});
  file.Interleave(&image);
  EXPECT_EQ(file.GetInterleave(), nullptr);
  std::vector<testkit::MessageBoxSink::Box> shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Failed to interleave file");
}

TEST_F(FileTest, ADroppedListingIsMadeAgainAfterTheReloadOnce) {
  CTEV3File file(EngineFile("C:\\Work\\app\\main.c"));
  CImage image(engine_image_);
  CDBE_Interleave *before = Own(new CDBE_Interleave());
  CDBE_Interleave *after = Own(new CDBE_Interleave());
  testkit::EngineScript first, second;
  first.fill = testkit::FakeEngineControl::PutSingle(2, before);
  second.fill = testkit::FakeEngineControl::PutSingle(2, after);
  testkit::FakeEngineControl::Script(kInterleaveFile, first);
  testkit::FakeEngineControl::Script(kInterleaveFile, second);

  // A file without a listing: nothing dropped, nothing made again.
  file.DropInterleave();
  EXPECT_FALSE(file.IsReinterleavePending());
  file.RedoInterleave(&image);
  EXPECT_TRUE(Calls(kInterleaveFile).empty());

  file.Interleave(&image);
  ASSERT_EQ(file.GetInterleave(), before);
  file.DropInterleave();
  EXPECT_TRUE(file.IsReinterleavePending());
  EXPECT_EQ(Deletions(before), 1);
  file.RedoInterleave(&image);
  EXPECT_EQ(file.GetInterleave(), after);
  EXPECT_FALSE(file.IsReinterleavePending());
  file.RedoInterleave(&image);
  EXPECT_EQ(Calls(kInterleaveFile).size(), 2u);
}

TEST_F(FileTest, DestructionGivesBackEveryEngineReferenceAndTheListing) {
  CDBE_File *engine = EngineFile("C:\\Work\\app\\main.c");
  CDBE_Interleave *listing = Own(new CDBE_Interleave());
  testkit::EngineScript script;
  script.fill = testkit::FakeEngineControl::PutSingle(2, listing);
  testkit::FakeEngineControl::Script(kInterleaveFile, script);
  CImage image(engine_image_);
  {
    CTEV3File file(engine);
    EXPECT_EQ(file.GetEngineReferences(), 1);
    file.AddEngineReference();  // two reloads
    file.AddEngineReference();
    file.Interleave(&image);
  }
  EXPECT_EQ(Deletions(engine), 3);
  EXPECT_EQ(Deletions(listing), 1);
  EXPECT_EQ(engine->GetGUIHandle(), nullptr);
}

TEST_F(FileTest, ImageIsTheObjectOfTheEngineFilesImage) {
  CImage image(engine_image_);
  CTEV3File file(EngineFile("C:\\Work\\app\\main.c", 42));
  EXPECT_EQ(file.GetImageObject(), &image);
  EXPECT_EQ(file.GetNumLines(), 42);
  CTEV3File bare;
  EXPECT_EQ(bare.GetImageObject(), nullptr);
  EXPECT_EQ(bare.GetNumLines(), 0);
  EXPECT_EQ(bare.GetHandle(), 0);
}

TEST_F(FileTest, DispatchIdsFollowTheMapOrder) {
  const char *kMembers[] = {"Handle", "Name", "Image", "NumLines", "ID", "Lines"};
  CTEV3File file;
  for (int i = 0; i < 6; i++) EXPECT_EQ(file.FindDispatchName(kMembers[i]), i + 1) << kMembers[i];
}

}  // namespace tev3_file_test
