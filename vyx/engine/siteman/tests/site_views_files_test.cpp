// The site manager's views and file operations: processor views opened
// again or as a further instance, the Memory view of a range, the Output
// view, restoring the docked views from their saved open states, the Write
// Profile dialog, unloading and reloading images (in place, as a new load,
// nothing to reload), the source files of an image with several threads,
// and the console routing of the target's input and output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image.h"
#include "site_fixture.h"
#include "site_requests.h"
#include "test_doubles.h"
#include "tev3_file.h"

namespace site_views_files_test {

using siteman_test::SiteTest;
using vyx_fakes::EngineRequestScript;

// A router answer of a status only.
EngineRequestScript Answer(unsigned long status) {
  // Only the status is set; the script's fill callback keeps its default, so a caller that also
  // wants to look at the request assigns fill afterwards, as the reload test does with its
  // LoadImage answer.
  EngineRequestScript script;
  script.status = status;
  return script;
}

// The 32-bit words of a copied record.
std::vector<uint32_t> Words(const std::vector<unsigned char> &record) {
  // The division drops trailing bytes that don't make a whole word: 24 bytes give 6 words, and so
  // would 26. The bytes are copied rather than read through a cast pointer, because a byte buffer
  // need not be aligned for uint32_t. An empty record skips the copy, since data() of an empty
  // vector may be null.
  std::vector<uint32_t> words(record.size() / 4);
  if (!words.empty()) std::memcpy(words.data(), record.data(), words.size() * 4);
  return words;
}

// Every test starts from one processor, "core0", and the unit that belongs to it. Images are not
// part of the set-up: a test that needs one calls MakeImage, and each call links the same unit_
// into the new image.
class SiteViewsFilesTest : public SiteTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the helpers called after it are inherited from SiteTest.
    SiteTest::SetUp();
    processor_ = AddProcessor("core0");
    unit_ = OwnUnit(processor_);
  }
  // An image of the processor with the processor's own unit and a second
  // unit of the same processor in it.
  CImage *MakeImage(const char *name, CUnit **second = nullptr) {
    // The engine's image is made first and handed to the site; the site's own CImage is then
    // looked up from it. The links made below tie the site's objects together, so a test that
    // needs threads in the engine image adds them itself.
    CDBE_Image *engine = EngineImage(name, processor_->GetEngineProcessor());
    // EXPECT is used here, not ASSERT: the fatal form returns without a value and so can't be used
    // in a function that returns a pointer.
    EXPECT_EQ(SITEMAN_Ok, site_->AddImageObject(engine));
    CImage *image = ImageObjectOf(engine);
    site_->LinkContained(image, unit_);
    // The second unit is made only for callers that pass a pointer. It is linked to the processor
    // as well as to the image, because a unit that no processor contains is refused processor
    // views.
    if (second) {
      CDBE_Thread *thread = EngineThread("task1", processor_->GetEngineProcessor());
      EXPECT_EQ(SITEMAN_Ok, site_->AddUnitObject(thread));
      *second = UnitOf(thread);
      site_->LinkContained(processor_, *second);
      site_->LinkContained(image, *second);
    }
    return image;
  }

  CProcessor *processor_ = nullptr;
  CUnit *unit_ = nullptr;
};

// ------------------------------------------------------------------ views
TEST_P(SiteViewsFilesTest, ASingleInstanceViewOpenedAgainIsShownAndAnswersAlreadyOpen) {
  EXPECT_EQ(SITEMAN_Ok, site_->OpenProcessorView(unit_, PROCVIEW_Registers));
  IViewBar *bar = unit_->GetDescriptor(PROCVIEW_Registers)->GetFirstBar();
  ASSERT_NE(nullptr, bar);
  // The bar is hidden so that the second opening has something to do; if it had stayed visible,
  // the IsBarVisible check below would prove nothing.
  frame_.ShowViewBar(bar, FALSE);
  EXPECT_EQ(SITEMAN_BarAlreadyOpen, site_->OpenProcessorView(unit_, PROCVIEW_Registers));
  EXPECT_EQ(1, unit_->GetDescriptor(PROCVIEW_Registers)->GetBarCount());
  EXPECT_TRUE(bar->IsBarVisible());
  // The record covers both openings, so a count of one means that just one of them produced a
  // VIEW_Shown request.
  EXPECT_EQ(1u, views_.unit_requests(unit_, PROCVIEW_Registers, VIEW_Shown).size());
  // Initialised once, for the unit, as processor view 2 in mode 1.
  std::vector<vyx_fakes::BarRequest> init = views_.unit_requests(unit_, PROCVIEW_Registers, VIEW_Init);
  ASSERT_EQ(1u, init.size());
  EXPECT_EQ(1, init[0].scope);
  EXPECT_EQ(2, init[0].arg.GetLong());
}

TEST_P(SiteViewsFilesTest, TheThirdMemoryViewTakesInstance2AndTheUnitsCaption) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SITEMAN_Ok, site_->OpenProcessorView(unit_, PROCVIEW_Memory));
  // The newest is first.
  IViewBar *third = unit_->GetDescriptor(PROCVIEW_Memory)->GetFirstBar();
  ASSERT_NE(nullptr, third);
  // The instance number sits from bit 20 upwards, above the part that all Memory bars share. The
  // first bar is instance 0, so the third is instance 2 and its id is 0x200000 + 0x10000 + 3 =
  // 0x210003.
  EXPECT_EQ((2 << 20) | (1 << 16) | 3, third->GetControlId());
  std::vector<vyx_fakes::BarRequest> titles = views_.unit_requests(unit_, PROCVIEW_Memory, VIEW_Title);
  ASSERT_EQ(3u, titles.size());
  // Requests are recorded oldest first while GetFirstBar gives the newest bar, so the third bar's
  // title is at index 2. The caption is built from the unit's name and the view's name.
  EXPECT_EQ("core0 - Memory", titles[2].text);
  EXPECT_EQ(third, titles[2].bar);
}

TEST_P(SiteViewsFilesTest, A33rdMemoryViewOfOneUnitIsRefused) {
  // These openings use up instances 0 to 31. ASSERT stops at the first one that fails, and the
  // streamed index tells which it was.
  for (int i = 0; i < 32; ++i) ASSERT_EQ(SITEMAN_Ok, site_->OpenProcessorView(unit_, PROCVIEW_Memory)) << i;
  // The sink is made after the 32 successful openings, so the single box counted below belongs to
  // the refused one.
  testkit::MessageBoxSink boxes({IDOK});
  EXPECT_EQ(SITEMAN_BarNotMade, site_->OpenProcessorView(unit_, PROCVIEW_Memory));
  EXPECT_EQ(32, unit_->GetDescriptor(PROCVIEW_Memory)->GetBarCount());
  EXPECT_EQ(1u, boxes.boxes().size());
}

TEST_P(SiteViewsFilesTest, AProcessorViewNeedsTheUnitsProcessor) {
  // The thread is made with the engine's processor, but its unit is never linked to the site's
  // processor object. The refusals below therefore depend on the site's own containment link and
  // not on what the engine knows.
  CDBE_Thread *thread = EngineThread("loose", processor_->GetEngineProcessor());
  ASSERT_EQ(SITEMAN_Ok, site_->AddUnitObject(thread));
  CUnit *loose = UnitOf(thread);  // contained in no processor
  EXPECT_EQ(SITEMAN_NoUnit, site_->OpenProcessorView(loose, PROCVIEW_Watch));
  EXPECT_EQ(SITEMAN_NoUnit, site_->OpenMemoryView(loose, 0, 4));
  // Both refusals come before a view is made, so there is nothing left over to close.
  EXPECT_EQ(0, views_.created);
}

TEST_P(SiteViewsFilesTest, TheMemoryViewOfARangeGetsItsFirstAndLastAddress) {
  EXPECT_EQ(SITEMAN_Ok, site_->OpenMemoryView(unit_, 0x1000, 0x20));
  std::vector<vyx_fakes::BarRequest> ranges = views_.unit_requests(unit_, PROCVIEW_Memory, SITE_MemoryRange);
  ASSERT_EQ(1u, ranges.size());
  // The last address is inclusive: 0x1000 + 0x20 - 1 = 0x101F. Each address takes two words, the
  // low one first, and the leading 24 equals the size of the six words in bytes.
  EXPECT_EQ((std::vector<uint32_t>{24, 0, 0x1000, 0, 0x101F, 0}), Words(ranges[0].record));
  // Again: the same bar, no new one.
  EXPECT_EQ(SITEMAN_Ok, site_->OpenMemoryView(unit_, 0x2000, 1));
  EXPECT_EQ(1, unit_->GetDescriptor(PROCVIEW_Memory)->GetBarCount());
  ranges = views_.unit_requests(unit_, PROCVIEW_Memory, SITE_MemoryRange);
  ASSERT_EQ(2u, ranges.size());
  // Word 4 is the low half of the last address. With a length of 1 it equals the first address:
  // 0x2000 + 1 - 1 = 0x2000.
  EXPECT_EQ(0x2000u, Words(ranges[1].record)[4]);
}

TEST_P(SiteViewsFilesTest, OutputLinesOpenTheOutputViewOnce) {
  EXPECT_EQ(SITEMAN_Ok, site_->WriteToOutput(1, "first", 0));
  EXPECT_EQ(SITEMAN_Ok, site_->WriteToOutput(1, "second", 0));
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), views_.output_lines(1));
  EXPECT_EQ(1, site_->SystemDescriptor(SYSVIEW_Output)->GetBarCount());
  // The view request writes a kind-1 line.
  tagSITE_WORDS_BLOCK block{0, reinterpret_cast<LONG_PTR>("third")};
  // The return value 1 says that the request was handled. The text travels as a pointer cast into
  // the block's second word, so the string has to stay alive during the call; a literal does.
  EXPECT_EQ(1, site_->HandleRequest(0, REQ_WriteToOutput, &block));
  EXPECT_EQ(3u, views_.output_lines(1).size());
}

TEST_P(SiteViewsFilesTest, DockedViewsAreRestoredFromTheOpenStatesOfInstances0To31) {
  host_.instance_name = "Debugger-2";
  // These are the control ids that the fake frame reports as open. A processor view's id has its
  // instance from bit 20 upwards, so the second and third entries lie on either side of the limit:
  // 31 is the last instance looked for, and 32 is passed over.
  frame_.open_windows = {
      4,                            // the Output system view
      (31 << 20) | (1 << 16) | 3,   // Memory instance 31
      (32 << 20) | (1 << 16) | 10,  // RTOS instance 32: beyond the limit
  };
  EXPECT_EQ(SITEMAN_Ok, site_->RestoreDockedViews());
  EXPECT_EQ(1, site_->SystemDescriptor(SYSVIEW_Output)->GetBarCount());
  // The processor view comes back through a command to the frame, while the Output bar is made
  // directly. One entry shows that instance 31 was found and the RTOS entry was not.
  EXPECT_EQ((std::vector<int>{PROCVIEW_Memory}), frame_.processor_view_commands);
  // The records are the instance's, and the MDI client's redraw is locked
  // around the restore once.
  ASSERT_FALSE(frame_.open_state_keys.empty());
  // This loop would pass on an empty list, which is why the list is first checked to have entries.
  for (const std::string &key : frame_.open_state_keys) EXPECT_EQ("Debugger-2", key);
  EXPECT_EQ(1, frame_.restores_begun);
  EXPECT_EQ(1, frame_.restores_ended);
}

TEST_P(SiteViewsFilesTest, RestoredViewsGetTheSettingsAndSavedViewsTheirOrdinals) {
  frame_.view_settings[0] = 11;
  frame_.view_settings[1] = 22;
  OpenSystemBar(SYSVIEW_Watch, false);  // hidden: the requests are forced
  EXPECT_EQ(SITEMAN_Ok, site_->OpenProcessorView(unit_, PROCVIEW_Memory));
  EXPECT_EQ(SITEMAN_Ok, site_->OpenProcessorView(unit_, PROCVIEW_Memory));
  EXPECT_EQ(SITEMAN_Ok, site_->RestoreViews());
  std::vector<vyx_fakes::BarRequest> watch = views_.system_requests(SYSVIEW_Watch, SITE_RestoreViews);
  ASSERT_EQ(1u, watch.size());
  // Ordinals count within one view of one owner: the single Watch bar gets 0, and the Memory bars
  // below start from 0 again.
  EXPECT_EQ(0, watch[0].arg.GetLong());
  std::vector<vyx_fakes::BarRequest> memory = views_.unit_requests(unit_, PROCVIEW_Memory, SITE_RestoreViews);
  ASSERT_EQ(2u, memory.size());
  EXPECT_EQ(0, memory[0].arg.GetLong());
  EXPECT_EQ(1, memory[1].arg.GetLong());

  EXPECT_EQ(SITEMAN_Ok, site_->SaveViewStates());
  std::vector<vyx_fakes::BarRequest> saved = views_.unit_requests(unit_, PROCVIEW_Memory, SITE_SaveViewState);
  ASSERT_EQ(2u, saved.size());
  // The save is forced, as the restore is, so that bars which are not visible take part too.
  EXPECT_EQ(1, saved[0].force);
  EXPECT_EQ(1, saved[1].arg.GetLong());
  // The Watch bar is still hidden here and gets its save request all the same.
  EXPECT_EQ(1u, views_.system_requests(SYSVIEW_Watch, SITE_SaveViewState).size());
}

// ------------------------------------------------------------------ profiling
TEST_P(SiteViewsFilesTest, ACancelledWriteProfileDialogSendsNothingToTheEngine) {
  CImage *image = MakeImage("prog.axf");
  // ProfileCommand takes no image; it works on the current one, so that has to be set before any
  // of the commands below.
  ASSERT_EQ(SITEMAN_Ok, site_->SetCurrentImage(image));
  dialogs_.answers = {IDCANCEL};
  // Cancelling is a normal outcome: the command answers Ok, and the untouched router count below
  // is what shows that nothing was sent.
  EXPECT_EQ(SITEMAN_Ok, site_->ProfileCommand(4));
  std::vector<vyx_fakes::FakeDialogs::Run> shown = dialogs_.RunsOf("CFileDialog");
  ASSERT_EQ(1u, shown.size());
  EXPECT_STREQ(".prf", static_cast<const char *>(shown[0].object));
  EXPECT_EQ(static_cast<long>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), shown[0].word);
  EXPECT_EQ((std::vector<std::string>{CSiteMan::kProfileFilter}), dialogs_.save_file_filters);
  EXPECT_EQ(0, RouterCalls("Profile"));

  // Confirmed: the request names the chosen file.
  dialogs_.answers = {IDOK};
  dialogs_.save_file_path = "C:\\runs\\first.prf";
  std::string named;
  EngineRequestScript write;
  // The callback runs while the request exists, so it copies the name into a local string that the
  // checks can read after the call. It captures locals by reference, which holds because the
  // command is run inside this test.
  write.fill = [&](CDBE_Param request, CDBE_Param) {
    if (CDBEC_FileRequest *file = dynamic_cast<CDBEC_FileRequest *>(request.GetObject()))
      named = static_cast<const char *>(file->GetName());
  };
  router_.Script("Profile", write);
  EXPECT_EQ(SITEMAN_Ok, site_->ProfileCommand(4));
  // The cancelled run added nothing to the count, so this one call is the confirmed write.
  EXPECT_EQ(1, RouterCalls("Profile"));
  EXPECT_EQ("C:\\runs\\first.prf", named);

  // Start profiling: the request carries the image's interval; the mark is
  // set once the engine accepts.
  image->SetProfilingInterval(125);
  // Both locals start with values the image can't supply, so 125 and the engine image can only
  // have come through the request.
  unsigned long interval = 0;
  CDBE_Image *asked = nullptr;
  EngineRequestScript profile;
  profile.fill = [&](CDBE_Param request, CDBE_Param) {
    if (CDBEC_FileRequest *file = dynamic_cast<CDBEC_FileRequest *>(request.GetObject())) {
      interval = file->GetProfileInterval();
      asked = file->GetImage();
    }
  };
  router_.Script("Profile", profile);
  EXPECT_EQ(SITEMAN_Ok, site_->ProfileCommand(1));
  EXPECT_EQ(125u, interval);
  EXPECT_EQ(image->GetEngineImage(), asked);
  EXPECT_TRUE(image->IsProfiling());
  // Command 2 is the counterpart of command 1 and takes the mark off again.
  EXPECT_EQ(SITEMAN_Ok, site_->ProfileCommand(2));
  EXPECT_FALSE(image->IsProfiling());
}

// ------------------------------------------------------------------ unloading and reloading
TEST_P(SiteViewsFilesTest, UnloadingKeepsTheProcessorsOwnUnitAndDeletesTheOther) {
  CUnit *second = nullptr;
  CImage *image = MakeImage("prog.axf", &second);
  // The engine objects are fetched before the unload. Afterwards the site's image and second unit
  // are gone and their pointers must not be used, so the checks go through the engine side.
  CDBE_Image *engine = image->GetEngineImage();
  CDBE_Thread *second_thread = second->GetEngineThread();
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  ASSERT_EQ(SITEMAN_Ok, site_->AddFileObject(engine_file, FALSE));
  site_->LinkPeers(image, static_cast<CTargetObj *>(engine_file->GetGUIHandle()));
  ASSERT_EQ(SITEMAN_Ok, site_->SetCurrentImage(image));
  OpenSystemBar(SYSVIEW_Control);
  OpenSystemBar(SYSVIEW_Breakpoints);
  // Both flags are raised first so that the unload has something to reset: the processor's own
  // unit survives, but not its running and disassembly state.
  unit_->SetRunning(true);
  unit_->SetShowingDisassembly(true);
  // A breakpoint of the image, and an enabled one of no image that the
  // engine has lost by the time the points are purged.
  CActionPt *of_image = SetBreakPoint(unit_, engine, 0x8000);
  // As with the image, the engine-side point is kept, because the site's CActionPt doesn't survive
  // the unload and Deletions is asked by engine object.
  CDBE_ActionPoint *of_image_engine = of_image->GetDBEObject();
  CActionPt *lost = SetBreakPoint(unit_, nullptr, 0x9000);
  CDBE_ActionPoint *lost_engine = lost->GetDBEObject();
  std::shared_ptr<std::vector<unsigned long>> states = RecordSetDataStates(2);
  // With this answer to GetData the point without an image counts as lost, and the purge at the
  // end of the unload deletes it.
  router_.Script("GetData", Answer(0x80001002));

  EXPECT_EQ(SITEMAN_Ok, site_->UnloadImage(image));
  EXPECT_EQ(nullptr, UnitOf(second_thread));
  EXPECT_EQ(unit_, OwnUnit(processor_));
  EXPECT_FALSE(unit_->IsRunning());
  EXPECT_FALSE(unit_->IsShowingDisassembly());
  EXPECT_EQ(nullptr, ImageObjectOf(engine));
  EXPECT_EQ(nullptr, engine_file->GetGUIHandle());
  CImage *current = nullptr;
  // With no current image the call returns 0.
  EXPECT_EQ(0, site_->GetCurrentImage(current));
  ASSERT_FALSE(ImageNamesShown().empty());
  EXPECT_EQ(AsShown({""}, true).back(), ImageNamesShown().back());
  // The Control view was told the image went (forced).
  std::vector<tagVIEW_OBJECT_RECORD> removed = ControlRecords(SITE_ObjectRemoved);
  ASSERT_EQ(1u, removed.size());
  // The record carries the engine's image, which is still valid here, and not the site's object,
  // which has been removed.
  EXPECT_EQ(static_cast<CDBE_External *>(engine), removed[0].object);
  // The action points: the image's removed (and the views told), the rest
  // suspended and resumed, then the lost one purged.
  std::vector<vyx_fakes::BarRequest> gone = views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointRemoved);
  ASSERT_EQ(1u, gone.size());
  EXPECT_EQ(1, Deletions(of_image_engine));
  // Suspending writes 1 and resuming writes 0, so the order of the pair matters as much as its
  // values.
  EXPECT_EQ((std::vector<unsigned long>{1, 0}), *states);
  EXPECT_EQ(1, Deletions(lost_engine));
  EXPECT_EQ(0, action_points_.GetCount());
}

TEST_P(SiteViewsFilesTest, UnloadingTellsTheWindowsOfNoUnitThatShowTheImageOrOneOfItsFiles) {
  CImage *image = MakeImage("prog.axf");
  // Both images contain unit_, so sharing a unit with the unloaded image must not be enough for a
  // window to be told.
  CImage *other = MakeImage("other.axf");
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  ASSERT_EQ(SITEMAN_Ok, site_->AddFileObject(engine_file, FALSE));
  CTEV3File *file = static_cast<CTEV3File *>(engine_file->GetGUIHandle());
  // This link is the only tie between the file and the image. The second case below depends on it,
  // since its window names a file and no image.
  site_->LinkPeers(image, file);
  // Windows of no unit: what each shows, and whether the unload tells it.
  struct Case {
    const char *name;
    CImage *shown_image;
    CTEV3File *shown_file;
    int mode;
    bool told;
  };
  const Case cases[] = {
      {"the image's disassembly", image, nullptr, ITextView::kModeDisassembly, true},
      {"a file of the image, no image chosen", nullptr, file, ITextView::kModeSource, true},
      {"a file of the image with the image", image, file, ITextView::kModeSource, true},
      {"another image's disassembly", other, nullptr, ITextView::kModeDisassembly, false},
  };
  std::vector<vyx_fakes::FakeTextView *> views;
  for (const Case &c : cases) {
    vyx_fakes::FakeTextDocument *doc = frame_.NewDocument();
    doc->SetContents(c.shown_image, nullptr, c.shown_file, c.mode);
    // The null unit matters: these windows can't be reached by way of the image's units and have
    // to be found by what they show.
    site_->AttachView(nullptr, doc->View(), c.shown_file);
    views.push_back(doc->View());
  }
  // Setting up and attaching the windows may record actions too; clearing them leaves those the
  // unload causes.
  views_.actions.clear();

  EXPECT_EQ(SITEMAN_Ok, site_->UnloadImage(image));
  for (size_t i = 0; i < views.size(); ++i) {
    std::vector<std::string> actions = ActionNames(views[i]);
    // The action may stand anywhere in the list, so other actions on the same window don't disturb
    // the check. The views were stored in the order of the cases, so one index serves both.
    bool told = std::find(actions.begin(), actions.end(), "OnImageRemoved") != actions.end();
    EXPECT_EQ(cases[i].told, told) << cases[i].name;
  }
}

TEST_P(SiteViewsFilesTest, AConfirmedReloadUnloadsAndLoadsAgainWithTheSameProfilingOptions) {
  CImage *image = MakeImage("prog.axf");
  CDBE_Image *engine = image->GetEngineImage();
  // These options and the interval are set on the old image and are expected again in the load
  // request, after that image has gone.
  image->SetLoadOptions(CImage::kLoadProfiling | CImage::kLoadCallGraph);
  image->SetProfilingInterval(100);
  router_.Script("ReloadImage", Answer(ROUTER_ReloadConfirmed));  // changed: the user confirms
  // The load callback copies what it sees into this struct, so the checks don't depend on the
  // request outliving the call.
  struct Seen {
    std::string name;
    bool profiling = false, call_graph = false;
    unsigned long interval = 0;
    std::vector<CDBE_Processor *> processors;
  } seen;
  // The load is made to fail on purpose. The image is already unloaded by then, so no new one
  // takes its place, and ReloadImage hands back the load's status.
  EngineRequestScript load = Answer(4098);
  load.fill = [&](CDBE_Param request, CDBE_Param) {
    CDBEC_FileRequest *file = dynamic_cast<CDBEC_FileRequest *>(request.GetObject());
    if (!file) return;
    seen.name = static_cast<const char *>(file->GetName());
    seen.profiling = file->WantProfiling();
    seen.call_graph = file->ProfilingWithCallGraph();
    seen.interval = file->GetProfileInterval();
    // The walk starts from index 0 and ends when GetNextProcessor returns null.
    CDBE_Index index(0);
    while (CDBE_Processor *processor = file->GetNextProcessor(index)) seen.processors.push_back(processor);
  };
  router_.Script("LoadImage", load);
  CActionPt *point = SetBreakPoint(unit_, engine, 0x8000);
  CDBE_ActionPoint *point_engine = point->GetDBEObject();
  std::shared_ptr<std::vector<unsigned long>> states = RecordSetDataStates(2);
  testkit::MessageBoxSink boxes({IDOK});
  EXPECT_EQ(4098, site_->ReloadImage(image));  // the failed load, reported once
  EXPECT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(nullptr, ImageObjectOf(engine));  // unloaded
  // ASSERT is needed because the struct holds nothing meaningful unless the load was requested.
  ASSERT_EQ(1, RouterCalls("LoadImage"));
  EXPECT_TRUE(router_.restore_image_session);
  EXPECT_EQ("prog.axf", seen.name);
  EXPECT_TRUE(seen.profiling);
  EXPECT_TRUE(seen.call_graph);
  EXPECT_EQ(100u, seen.interval);
  EXPECT_EQ((std::vector<CDBE_Processor *>{processor_->GetEngineProcessor()}), seen.processors);
  // The image pointer is compared as an address only; the image has been unloaded by now and must
  // not be followed.
  EXPECT_EQ((std::vector<CImage *>{image}), frame_.saved_sessions);
  // The image's point was suspended and resumed, then went with the image.
  EXPECT_EQ((std::vector<unsigned long>{1, 0}), *states);
  EXPECT_EQ(1, Deletions(point_engine));
  EXPECT_EQ(0, action_points_.GetCount());
}

TEST_P(SiteViewsFilesTest, ARefusedReloadInterleavesTheFilesAgainAndEndsTheViewsReload) {
  CImage *image = MakeImage("prog.axf");
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  engine_file->SetImage(image->GetEngineImage());
  ASSERT_EQ(SITEMAN_Ok, site_->AddFileObject(engine_file, FALSE));
  CTEV3File *file = static_cast<CTEV3File *>(engine_file->GetGUIHandle());
  site_->LinkPeers(image, file);
  CDBE_Interleave *listing = Own(new CDBE_Interleave);
  EngineRequestScript interleave;
  interleave.fill = vyx_fakes::FakeEngineRequests::PutSingle(2, listing);
  // Two answers are queued: one for the Interleave call below, the other for the interleaving that
  // follows the refused reload.
  router_.Script("InterleaveFile", interleave);
  router_.Script("InterleaveFile", interleave);
  file->Interleave(image);
  ASSERT_EQ(listing, file->GetInterleave());
  vyx_fakes::FakeTextView *view = OpenTextView(unit_, ITextView::kModeSource, file);

  router_.Script("ReloadImage", Answer(ROUTER_ReloadRefused));  // changed: the user keeps it
  CActionPt *point = SetBreakPoint(unit_, image->GetEngineImage(), 0x8000);
  std::shared_ptr<std::vector<unsigned long>> states = RecordSetDataStates(2);
  testkit::MessageBoxSink boxes;
  // The mark is set beforehand so that the last check can show that even a refused reload clears
  // it.
  image->SetProfiling(true);
  EXPECT_EQ(static_cast<int>(ROUTER_ReloadRefused), site_->ReloadImage(image));
  EXPECT_TRUE(boxes.boxes().empty());           // not a failure to report
  // One of the two calls is the test's own from before the reload, so the reload accounts for
  // exactly one.
  EXPECT_EQ(2, RouterCalls("InterleaveFile"));  // interleaved again
  EXPECT_FALSE(file->IsReinterleavePending());
  ASSERT_EQ(1u, views_.view_actions(view, "SetReloadingImage").size());
  ASSERT_EQ(1u, views_.view_actions(view, "ClearReloadingImage").size());
  // The image's point was suspended and resumed, and stays.
  EXPECT_EQ((std::vector<unsigned long>{1, 0}), *states);
  // It is the same site object as before the reload, unlike in the confirmed reload, where the
  // point is deleted with its image.
  EXPECT_EQ(point, action_points_.GetAt(0));
  EXPECT_EQ(CActionPt::kEnabled, point->GetState());
  EXPECT_FALSE(image->IsProfiling());
}

// ------------------------------------------------------------------ source files
TEST_P(SiteViewsFilesTest, SourceForAnImageWithTwoThreadsOpensNothing) {
  CUnit *second = nullptr;
  CImage *image = MakeImage("prog.axf", &second);
  CDBE_Image *engine = image->GetEngineImage();
  // MakeImage has linked the units to the site's image; the engine image's threads are entered
  // separately here. With two of them the request names no single unit to open the source in.
  engine->AddThread(unit_->GetEngineThread());
  engine->AddThread(second->GetEngineThread());
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  engine_file->SetImage(engine);
  ASSERT_EQ(SITEMAN_Ok, site_->AddFileObject(engine_file, FALSE));
  tagSITE_UNIT_BLOCK block{};
  block.object = engine_file;
  block.second = engine;
  // The return value says only that the request was handled. The outcome is in the block's status,
  // which is why the unusable object below also returns 1.
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_SelectSourceFiles, &block));
  EXPECT_EQ(SITEMAN_Ok, block.status);
  EXPECT_TRUE(views_.actions.empty());
  int position = 0;
  ITextView *view = nullptr;
  // A walk from position 0 that ends at once means that no view is attached to the unit.
  EXPECT_EQ(SITEMAN_EndOfWalk, site_->GetNextAttachedView(unit_, position, view));
  // Neither a unit nor a file.
  block.object = engine;
  // The status is cleared so that the value checked next can't be left from the first request.
  block.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_SelectSourceFiles, &block));
  EXPECT_EQ(SITEMAN_BadId, block.status);
}

TEST_P(SiteViewsFilesTest, SourceForAUnitOffersTheFilesOfItsImagesAndOpensTheChosenOne) {
  // Processor Views > Source before the program has stopped anywhere: the
  // dialog is asked for the source files of the unit's images (no image
  // given, so none of its own), and the file chosen opens in the unit.
  CImage *image = MakeImage("prog.axf");
  CDBE_Image *engine = image->GetEngineImage();
  engine->AddThread(unit_->GetEngineThread());
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  engine_file->SetImage(engine);
  ASSERT_EQ(SITEMAN_Ok, site_->AddFileObject(engine_file, FALSE));
  CTEV3File *file = static_cast<CTEV3File *>(engine_file->GetGUIHandle());
  ASSERT_NE(nullptr, file);
  site_->LinkPeers(image, file);
  dialogs_.answers.push_back(IDOK);
  dialogs_.chosen = {file};
  EXPECT_EQ(SITEMAN_Ok, site_->SelectSourceFiles(unit_, nullptr));
  std::vector<vyx_fakes::FakeDialogs::Run> runs = dialogs_.RunsOf("COpenSourceDlg");
  ASSERT_EQ(1u, runs.size());
  // The dialog gets a null image and the unit, so the files it offers have to be gathered from the
  // unit's images.
  EXPECT_EQ(nullptr, runs[0].object);
  EXPECT_EQ(unit_, runs[0].other);
  EXPECT_EQ(TARGETOBJ_File, runs[0].word);
  int position = 0;
  ITextView *view = nullptr;
  ASSERT_EQ(SITEMAN_Ok, site_->GetNextAttachedView(unit_, position, view));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(file, view->GetTEV3Document()->GetFile());
  // The caller gave no image, yet the opened document has the one that the chosen file is linked
  // to.
  EXPECT_EQ(image, view->GetTEV3Document()->GetImage());
}

// ------------------------------------------------------------------ console routing
TEST_P(SiteViewsFilesTest, ConsoleEventsReachTheConsoleViewByKind) {
  CDBE_Thread *thread = unit_->GetEngineThread();
  // Kind 12 opens nothing.
  {
    // Kind 12 is tried before any Console view exists. In the table below it gives an update,
    // because the view has been opened by the earlier rows; moving that row to the front would
    // change the result.
    CDBEC_IORequest io(thread, 12);
    CTEV3IORequest request(&io, nullptr);
    site_->RouteIOToConsole(&request);
    EXPECT_EQ(0, views_.created);
  }
  struct Case {
    int kind;
    int code;  // 0: nothing
  };
  const Case cases[] = {
      {2, SITE_Add},
      {4, SITE_Add},
      {8, SITE_Add},
      {3, SITE_ConsoleInput},
      {5, SITE_ConsoleInput},
      {9, SITE_ConsoleInput},
      {10, SITE_ConsoleInput},
      {11, SITE_ConsoleInput},
      {12, SITE_Update},
      {1, 0},
      {6, 0},
      {7, 0},
      {13, 0},
  };
  for (const Case &c : cases) {
    // The fake keeps all requests, so the count before the call marks where this case's own begin.
    size_t before = views_.unit_requests(unit_, PROCVIEW_Console).size();
    CDBEC_IORequest io(thread, c.kind);
    CTEV3IORequest request(&io, nullptr);
    site_->RouteIOToConsole(&request);
    std::vector<vyx_fakes::BarRequest> after = views_.unit_requests(unit_, PROCVIEW_Console);
    std::vector<vyx_fakes::BarRequest> routed;
    // Opening the view brings requests of its own, such as its initialisation. Filtering by the
    // three routed codes keeps these out of the count for the first row.
    for (size_t i = before; i < after.size(); ++i)
      if (after[i].code == SITE_Add || after[i].code == SITE_ConsoleInput || after[i].code == SITE_Update)
        routed.push_back(after[i]);
    if (c.code == 0) {
      EXPECT_TRUE(routed.empty()) << c.kind;
      continue;
    }
    ASSERT_EQ(1u, routed.size()) << c.kind;
    EXPECT_EQ(c.code, routed[0].code) << c.kind;
    EXPECT_EQ(c.kind, routed[0].kind) << c.kind;
    // Console requests are not forced, in contrast to those for the Comms view.
    EXPECT_EQ(0, routed[0].force) << c.kind;
  }
  EXPECT_EQ(1, unit_->GetDescriptor(PROCVIEW_Console)->GetBarCount());

  // The stop request of the engine reaches the Console view.
  site_->NotifyConsoleStop(thread);
  EXPECT_EQ(1u, views_.unit_requests(unit_, PROCVIEW_Console, SITE_ConsoleStopped).size());
}

TEST_P(SiteViewsFilesTest, CommsRequestsOpenTheCommsViewAndAreForced) {
  CDBE_Thread *thread = unit_->GetEngineThread();
  // Kind 8 becomes an addition and kind 9 an input request. Kind 2 adds nothing to the Comms view,
  // so three requests leave two codes.
  const int kinds[] = {8, 9, 2};
  for (int kind : kinds) {
    CDBEC_IORequest io(thread, kind);
    CTEV3IORequest request(&io, nullptr);
    site_->RouteIORequest(&request);
  }
  std::vector<vyx_fakes::BarRequest> comms = views_.unit_requests(unit_, PROCVIEW_Comms);
  std::vector<int> codes;
  for (const vyx_fakes::BarRequest &request : comms)
    if (request.code == SITE_Add || request.code == SITE_ConsoleInput) {
      codes.push_back(request.code);
      EXPECT_EQ(1, request.force);
    }
  EXPECT_EQ((std::vector<int>{SITE_Add, SITE_ConsoleInput}), codes);
  EXPECT_EQ(1, unit_->GetDescriptor(PROCVIEW_Comms)->GetBarCount());
  // A thread without a unit: dropped.
  CDBE_Thread *loose = Own(new CDBE_Thread("loose"));
  CDBEC_IORequest io(loose, 8);
  CTEV3IORequest request(&io, nullptr);
  EXPECT_EQ(SITEMAN_NoUnit, site_->RouteIORequest(&request));
}

TEST_P(SiteViewsFilesTest, TheCommsViewIsToldTheChannelState) {
  CDBE_Thread *thread = unit_->GetEngineThread();
  struct Case {
    unsigned long capabilities;
    unsigned long channel;
    tagDBE_SEMIHOSTING_MODE mode;
    long state;
  };
  // 1 when the channel word is set, + 2 when the option (0x100000) is offered
  // and not taken by DCC semihosting (0x4000 with mode 2).
  const Case cases[] = {
      {0, 0, DBE_SEMIHOSTING_Off, 0},        {0, 1, DBE_SEMIHOSTING_Off, 1},
      {0x100000, 0, DBE_SEMIHOSTING_Off, 2}, {0x100000, 1, DBE_SEMIHOSTING_Standard, 3},
      {0x104000, 1, DBE_SEMIHOSTING_DCC, 1}, {0x104000, 0, DBE_SEMIHOSTING_Standard, 2},
  };
  for (const Case &c : cases) {
    // The thread's values are set before the view is opened, because opening is what sends the
    // state.
    thread->SetCapabilities(c.capabilities);
    thread->SetCommsChannel(c.channel);
    thread->SetSemiHosting(c.mode);
    size_t before = views_.unit_requests(unit_, PROCVIEW_Comms, SITE_ThreadModes).size();
    // The first pass makes the view and the later ones open it again. The result is not checked;
    // what matters is that each opening adds exactly one state request. For 0x104000 with channel
    // 1 and DCC the option is taken, so the state is 1; with channel 0 and standard semihosting it
    // is 2.
    site_->OpenProcessorView(unit_, PROCVIEW_Comms);
    std::vector<vyx_fakes::BarRequest> states = views_.unit_requests(unit_, PROCVIEW_Comms, SITE_ThreadModes);
    ASSERT_EQ(before + 1, states.size());
    EXPECT_EQ(c.state, states.back().data.GetLong()) << c.capabilities << " " << c.channel;
  }
}

// TEST_P bodies don't run until the suite is instantiated. The shells named here are the ones the
// suite is written for, so a changed check has to hold over the fakes, the real shell and the real
// bars alike.
VYX_TEST_OVER_SHELLS(SiteViewsFilesTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);

}  // namespace site_views_files_test
