// Source-file objects: the name split against the image's path, Lines'
// line request, the interleaved listing made, refused, dropped and made
// again, the engine references given back at destruction, and the dispatch
// ids.
#include <gtest/gtest.h>

#include "automation_objects.h"
#include "engine_objects_fixture.h"
#include "image.h"
#include "target_objects.h"
#include "tev3_file.h"

namespace tev3_file_test {

using engine_objects_test::EngineObjectsTest;

// Fixture whose engine files all belong to one image at C:\Work\app\prog.axf, so C:\Work\app is
// the directory that file names are split against in these tests.
class FileTest : public EngineObjectsTest {
 protected:
  void SetUp() override {
    EngineObjectsTest::SetUp();
    engine_image_ = Own(new CDBE_Image("C:\\Work\\app\\prog.axf"));
  }
  // The file is linked to the fixture's image, and its size is the number of lines it reports.
  // Without a second argument it is an empty file, which is enough for tests that ask for no
  // lines.
  CDBE_File *EngineFile(const char *name, unsigned long lines = 0) {
    CDBE_File *file = Own(new CDBE_File(name));
    file->SetImage(engine_image_);
    file->SetSize(lines);
    return file;
  }
  CDBE_Image *engine_image_ = nullptr;
};

TEST_P(FileTest, IsNamedByItsPathSplitAgainstTheImagesDirectory) {
  CTEV3File beside(EngineFile("c:\\work\\APP\\main.c"));
  EXPECT_STREQ(beside.GetName(), "main.c");
  EXPECT_STREQ(beside.GetPathPieces().directory, "");
  CTEV3File elsewhere(EngineFile("C:\\Lib\\util.c"));
  EXPECT_STREQ(elsewhere.GetName(), "C:\\Lib\\util.c");
  EXPECT_EQ(elsewhere.GetType(), 5);
  EXPECT_EQ(elsewhere.GetEngineFile()->GetGUIHandle(), &elsewhere);
}

TEST_P(FileTest, LastLineAskedIsCutAtOneBeyondTheFile) {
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

TEST_P(FileTest, LinesOfAFileOfFiveLinesAsksForLinesOneToSix) {
  CDBE_File *engine = EngineFile("C:\\Work\\app\\main.c", 5);
  CTEV3File file(engine);
  CDBE_SourceLine *line = Own(new CDBE_SourceLine(1));
  // Starts at a value other than the expected 2, so a script that never ran cannot pass the check
  // of the mode word.
  unsigned long word = 99;
  unsigned long long start = 0, end = 0;
  CDBE_File *asked = nullptr;
  vyx_fakes::EngineRequestScript script;
  // Runs while the router handles the request: the first parameter carries the line request, the
  // second the list to fill. The fields are copied to locals to be checked after the call. A
  // failed ASSERT_NE leaves only this lambda, not the test.
  script.fill = [&](CDBE_Param first, CDBE_Param second) {
    CDBEC_LineRequest *request = dynamic_cast<CDBEC_LineRequest *>(first.GetObject());
    ASSERT_NE(request, nullptr);
    word = request->GetModeWord();
    start = request->GetStart();
    end = request->GetEnd();
    asked = request->GetFile();
    dynamic_cast<CDBEC_List *>(second.GetObject())->AddValue(line);
  };
  router_.Script("GetLines", script);

  std::vector<CDBE_External *> lines;
  EXPECT_EQ(FileLineItems(&file, 1, 10, lines), ROUTER_Ok);
  EXPECT_EQ(word, 2ul);
  EXPECT_EQ(start, 1ull);
  EXPECT_EQ(end, 6ull);
  EXPECT_EQ(asked, engine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], line);
  // The file was read again first.
  const std::vector<vyx_fakes::EngineRequestCall> &log = router_.calls;
  // An assertion that stops the test, because the two entries are indexed below.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].member, "GetData");
  EXPECT_EQ(log[0].first, CDBE_Param(engine));
  EXPECT_EQ(log[1].member, "GetLines");
}

// Lines reads the file before it asks for lines, so a refused GetData ends the call with the
// router's own status reported and no GetLines sent.
TEST_P(FileTest, LinesReportsAFailedReadAndAsksForNoLines) {
  CTEV3File file(EngineFile("C:\\Work\\app\\main.c", 5));
  // The refusal serves the first GetData only; the second call of Lines below gets past its read
  // without another script.
  vyx_fakes::EngineRequestScript refuse;
  refuse.status = 0x1D;  // the router's answer to a warning it reports nowhere
  router_.Script("GetData", refuse);
  ClearReported();
  EXPECT_EQ(file.Lines(1, 10), nullptr);
  EXPECT_EQ(Reported(), 0x1Dul);
  EXPECT_TRUE(Calls("GetLines").empty());

  // Read: the lines are asked for; without a line maker (the views') no
  // collection can be handed out.
  ILineObjects *maker = GetLineObjects();
  SetLineObjects(nullptr);
  ClearReported();
  EXPECT_EQ(file.Lines(1, 10), nullptr);
  EXPECT_EQ(Calls("GetLines").size(), 1u);
  EXPECT_EQ(Reported(), static_cast<unsigned long>(AUTO_NoCollection));
  // The line maker is set through a free function and outlives the test, so it is put back for the
  // tests that follow. The checks before it are EXPECTs, which do not return early and skip this.
  SetLineObjects(maker);
}

// The first call stores the listing from the answer; the second finds it kept and sends nothing,
// so the log still holds one request.
TEST_P(FileTest, InterleaveKeepsTheListingAndAsksOnlyOnce) {
  CDBE_File *engine = EngineFile("C:\\Work\\app\\main.c");
  CTEV3File file(engine);
  CImage image(engine_image_);
  CDBE_Interleave *listing = Own(new CDBE_Interleave());
  CDBE_Image *asked_image = nullptr;
  CDBE_File *asked_file = nullptr;
  vyx_fakes::EngineRequestScript script;
  script.fill = [&](CDBE_Param first, CDBE_Param second) {
    CDBEC_InterleaveRequest *request = dynamic_cast<CDBEC_InterleaveRequest *>(first.GetObject());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->Type(), QC_InterleaveRequest);
    asked_image = request->GetImage();
    asked_file = request->GetFile();
    // The answer is one object in a CDBEC_Single, unlike GetLines, which fills a list.
    dynamic_cast<CDBEC_Single *>(second.GetObject())->SetValue(listing);
  };
  router_.Script("InterleaveFile", script);
  file.Interleave(&image);
  EXPECT_EQ(file.GetInterleave(), listing);
  EXPECT_EQ(asked_image, engine_image_);
  EXPECT_EQ(asked_file, engine);
  file.Interleave(&image);
  EXPECT_EQ(Calls("InterleaveFile").size(), 1u);
}

// A refusal is told to the user in one message box and leaves the listing null.
TEST_P(FileTest, ARefusedInterleaveShowsItsBoxAndKeepsNothing) {
  CTEV3File file(EngineFile("C:\\Work\\app\\main.c"));
  CImage image(engine_image_);
  vyx_fakes::EngineRequestScript refuse;
  refuse.status = 0x1D;  // the router's answer to a warning it reports nowhere
  router_.Script("InterleaveFile", refuse);
  testkit::MessageBoxSink boxes({IDOK});
  file.Interleave(&image);
  EXPECT_EQ(file.GetInterleave(), nullptr);
  std::vector<testkit::MessageBoxSink::Box> shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Failed to interleave file");
}

// DropInterleave deletes a kept listing and marks the file as pending; RedoInterleave asks again
// only while that mark is set, and clears it. The last redo therefore sends nothing, and the count
// stays at two: the first listing and one remake.
TEST_P(FileTest, ADroppedListingIsMadeAgainAfterTheReloadOnce) {
  CTEV3File file(EngineFile("C:\\Work\\app\\main.c"));
  CImage image(engine_image_);
  CDBE_Interleave *before = Own(new CDBE_Interleave());
  CDBE_Interleave *after = Own(new CDBE_Interleave());
  vyx_fakes::EngineRequestScript first, second;
  first.fill = vyx_fakes::FakeEngineRequests::PutSingle(2, before);
  second.fill = vyx_fakes::FakeEngineRequests::PutSingle(2, after);
  // Scripts queued for the same member are served in order: the first request gets before, the
  // second gets after.
  router_.Script("InterleaveFile", first);
  router_.Script("InterleaveFile", second);

  // A file without a listing: nothing dropped, nothing made again.
  file.DropInterleave();
  EXPECT_FALSE(file.IsReinterleavePending());
  file.RedoInterleave(&image);
  EXPECT_TRUE(Calls("InterleaveFile").empty());

  file.Interleave(&image);
  ASSERT_EQ(file.GetInterleave(), before);
  file.DropInterleave();
  EXPECT_TRUE(file.IsReinterleavePending());
  EXPECT_EQ(Deletions(before), 1);
  file.RedoInterleave(&image);
  EXPECT_EQ(file.GetInterleave(), after);
  EXPECT_FALSE(file.IsReinterleavePending());
  file.RedoInterleave(&image);
  EXPECT_EQ(Calls("InterleaveFile").size(), 2u);
}

// The file counts its references to the engine file and gives back each one: 1 from construction
// plus 2 added makes 3 deletions. The listing is held once and deleted once.
TEST_P(FileTest, DestructionGivesBackEveryEngineReferenceAndTheListing) {
  CDBE_File *engine = EngineFile("C:\\Work\\app\\main.c");
  CDBE_Interleave *listing = Own(new CDBE_Interleave());
  vyx_fakes::EngineRequestScript script;
  script.fill = vyx_fakes::FakeEngineRequests::PutSingle(2, listing);
  router_.Script("InterleaveFile", script);
  CImage image(engine_image_);
  {
    // The inner block runs the destructor before the counts are checked, while the image object is
    // still alive.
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

// The image object is found through the engine file's image, not stored by the test. A file
// without an engine file answers null for the image and 0 for lines and handle.
TEST_P(FileTest, ImageIsTheObjectOfTheEngineFilesImage) {
  CImage image(engine_image_);
  CTEV3File file(EngineFile("C:\\Work\\app\\main.c", 42));
  EXPECT_EQ(file.GetImageObject(), &image);
  EXPECT_EQ(file.GetNumLines(), 42);
  CTEV3File bare;
  EXPECT_EQ(bare.GetImageObject(), nullptr);
  EXPECT_EQ(bare.GetNumLines(), 0);
  EXPECT_EQ(bare.GetHandle(), 0);
}

// Ids count from 1 in the order of the dispatch map, so a member inserted before the end would
// shift the ids of those after it.
TEST_P(FileTest, DispatchIdsFollowTheMapOrder) {
  const char *kMembers[] = {"Handle", "Name", "Image", "NumLines", "ID", "Lines"};
  CTEV3File file;
  for (int i = 0; i < 6; i++) EXPECT_EQ(file.FindDispatchName(kMembers[i]), i + 1) << kMembers[i];
}

VYX_TEST_OVER_SHELLS(FileTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell);

}  // namespace tev3_file_test
