// Images loaded and reloaded by the engine, the execution-context update of
// the text views, and what Reset and the site manager's end leave.
#include <string>

#include "image.h"
#include "tev3_file.h"
#include "site_fixture.h"

namespace image_events_test {

using siteman_test::SiteTest;

class ImageEventsTest : public SiteTest {};

class ImageFixture : public SiteTest {
 protected:
  // P1 with its own thread T0 (unit U0, current); an image on P1 with the
  // threads T0 and T1 and an event naming the image and two source files.
  void SetUp() override {
    SiteTest::SetUp();
    processor_ = AddProcessor("P1");
    u0_ = OwnUnit(processor_);
    site_->SelectProcessor(processor_);
    CDBE_Processor *engine = processor_->GetEngineProcessor();
    t1_ = EngineThread("T1", engine);
    image_ = EngineImage("prog.axf", engine);
    image_->AddThread(engine->GetDefaultThread());
    image_->AddThread(t1_);
    event_.AddValue(image_);
    files_[0] = Own(new CDBE_File("main.c"));
    files_[1] = Own(new CDBE_File("util.c"));
    for (CDBE_File *file : files_) {
      file->SetImage(image_);
      event_.AddValue(file);
    }
  }
  CProcessor *processor_ = nullptr;
  CUnit *u0_ = nullptr;
  CDBE_Thread *t1_ = nullptr;
  CDBE_Image *image_ = nullptr;
  CDBE_File *files_[2] = {};
  CDBEC_EventList event_;
};

TEST_P(ImageFixture, ALoadedImageGetsItsUnitsAndFiles) {
  siteman_test::BarUnderTest *watch = OpenUnitBar(u0_, PROCVIEW_Watch);
  ASSERT_NE(nullptr, watch);
  vyx_fakes::FakeTextView *main = OpenTextView(u0_, ITextView::kModeDisassembly);
  ASSERT_EQ(main, u0_->GetMainView());
  views_.actions.clear();

  EXPECT_EQ(SITEMAN_Ok, site_->LoadedImage(image_, &event_, FALSE));
  CImage *image = ImageObjectOf(image_);
  ASSERT_NE(nullptr, image);
  CUnit *u1 = UnitOf(t1_);
  ASSERT_NE(nullptr, u1);
  EXPECT_NE(u0_, u1);

  EXPECT_EQ(0x8000u, processor_->GetDisassemblyMode());
  EXPECT_EQ(processor_, u1->GetContainer(1));
  EXPECT_EQ(image, u0_->GetContainer(2));
  EXPECT_EQ(image, u1->GetContainer(2));
  EXPECT_EQ(image, processor_->GetContainer(2));
  CImage *current = nullptr;
  site_->GetCurrentImage(current);
  EXPECT_EQ(image, current);

  // The files are made and linked both ways with the image.
  for (CDBE_File *engine : files_) {
    auto *file = static_cast<CTEV3File *>(engine->GetGUIHandle());
    ASSERT_NE(nullptr, file);
    EXPECT_TRUE(file->IsLinked(image));
    EXPECT_TRUE(image->IsLinked(file));
  }

  // The main view's document shows the image; the current unit is told the
  // image loaded once per thread.
  std::vector<vyx_fakes::ViewAction> set_image = views_.view_actions(main, "SetImage");
  ASSERT_EQ(1u, set_image.size());  // U1 has no main view
  EXPECT_EQ(static_cast<const void *>(image), static_cast<const void *>(set_image[0].p));
  std::vector<vyx_fakes::BarRequest> loaded = views_.unit_requests(u0_, PROCVIEW_Watch, SITE_ImageLoaded);
  ASSERT_EQ(2u, loaded.size());
  EXPECT_EQ(static_cast<const void *>(u0_), static_cast<const void *>(loaded[0].data));

  // Shown when the image became current, and again once it is loaded.
  EXPECT_EQ(AsShown({"prog.axf", "prog.axf"}, true), ImageNamesShown());
  EXPECT_EQ((std::vector<std::string>{"prog.axf"}), frame_.recent_images);
  EXPECT_TRUE(frame_.recent_symbols.empty());
}

TEST_P(ImageFixture, SymbolsGoToTheRecentSymbolFiles) {
  EXPECT_EQ(SITEMAN_Ok, site_->LoadedImage(image_, &event_, TRUE));
  EXPECT_EQ((std::vector<std::string>{"prog.axf"}), frame_.recent_symbols);
  EXPECT_TRUE(frame_.recent_images.empty());
}

TEST_P(ImageFixture, AReloadedImageClearsItsUnitsMarks) {
  site_->LoadedImage(image_, &event_, FALSE);
  CUnit *u1 = UnitOf(t1_);
  siteman_test::BarUnderTest *backtrace = OpenUnitBar(u1, PROCVIEW_Backtrace);
  ASSERT_NE(nullptr, backtrace);
  vyx_fakes::FakeTextView *view = OpenTextView(u1, ITextView::kModeSource);
  u1->SetRunning(true);
  u1->SetReloading(true);
  auto *file = static_cast<CTEV3File *>(files_[0]->GetGUIHandle());
  int references = file->GetEngineReferences();
  views_.requests.clear();
  views_.actions.clear();

  EXPECT_EQ(SITEMAN_Ok, site_->ReloadedImage(image_, &event_));
  EXPECT_FALSE(u1->IsRunning());
  EXPECT_FALSE(u1->IsReloading());
  EXPECT_EQ(1u, views_.unit_requests(u1, PROCVIEW_Backtrace, SITE_ImageReloaded).size());
  std::vector<std::string> actions = ActionNames(view);
  EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), "OnImageReloaded"));
  EXPECT_EQ(references + 1, file->GetEngineReferences());
  EXPECT_EQ((std::vector<std::string>{"prog.axf", "prog.axf"}), frame_.recent_images);
}

// SITE_ExecutionState: the execution-context update of the unit's text views.
TEST_P(ImageEventsTest, AStopWithoutSourceIsShownInTheMainView) {
  CUnit *unit = OwnUnit(AddProcessor("P1"));
  CDBE_Thread *thread = unit->GetEngineThread();
  vyx_fakes::FakeTextView *main = OpenTextView(unit, ITextView::kModeDisassembly);
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  site_->AddFileObject(engine_file, FALSE);
  vyx_fakes::FakeTextView *previous =
      OpenTextView(unit, ITextView::kModeSource, static_cast<CTEV3File *>(engine_file->GetGUIHandle()));
  ASSERT_EQ(main, unit->GetMainView());
  unit->SetPreviousStopView(previous);
  thread->SetPositionType(DBE_POSITION_Asm);
  views_.actions.clear();

  site_->NotifyUnitViews(unit, SITE_ExecutionState, thread, 0);
  std::vector<vyx_fakes::ViewAction> shown = views_.view_actions(main, "SetExecutionContext");
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(static_cast<const void *>(thread), static_cast<const void *>(shown[0].p));
  EXPECT_EQ(1, shown[0].flag);
  EXPECT_EQ((std::vector<std::string>{"ClearExecutionMarkers"}), ActionNames(previous));
  EXPECT_TRUE(unit->IsShowingDisassembly());
}

TEST_P(ImageEventsTest, TheMainViewServedAsFileViewGetsTheEventTwice) {
  CUnit *unit = OwnUnit(AddProcessor("P1"));  // step mode 2 (weak source)
  CDBE_Thread *thread = unit->GetEngineThread();
  vyx_fakes::FakeTextView *main = OpenTextView(unit, ITextView::kModeDisassembly);
  thread->SetPositionType(DBE_POSITION_Source);
  unit->SetShowingDisassembly(false);
  views_.actions.clear();

  site_->NotifyUnitViews(unit, SITE_ExecutionState, thread, 0);
  // Without a file at the thread's position the file view is the main view:
  // served as the file view, then again as the main view.
  EXPECT_EQ(2u, views_.view_actions(main, "SetExecutionContext").size());
  EXPECT_TRUE(unit->IsShowingDisassembly());
  EXPECT_TRUE(views_.view_actions(main, "ToggleInterleave").empty());
}

TEST_P(ImageEventsTest, InstructionStepsInASourceViewSwitchItToInterleaved) {
  CUnit *unit = OwnUnit(AddProcessor("P1"));
  CDBE_Thread *thread = unit->GetEngineThread();
  vyx_fakes::FakeTextView *main = OpenTextView(unit, ITextView::kModeSource);
  unit->SetStepMode(0);
  unit->SetShowingDisassembly(false);
  thread->SetPositionType(DBE_POSITION_Source);
  views_.actions.clear();

  site_->NotifyUnitViews(unit, SITE_ExecutionState, thread, 0);
  EXPECT_EQ(1u, views_.view_actions(main, "ToggleInterleave").size());
}

TEST_P(ImageEventsTest, ResetAndTheEndDeleteEveryObject) {
  CProcessor *processor = AddProcessor("P1");
  CDBE_Thread *thread = processor->GetEngineProcessor()->GetDefaultThread();
  site_->SelectProcessor(processor);
  siteman_test::BarUnderTest *watch = OpenUnitBar(OwnUnit(processor), PROCVIEW_Watch);
  ASSERT_NE(nullptr, watch);
  int deleted = views_.deleted;

  site_->Reset();
  EXPECT_EQ(nullptr, UnitOf(thread));      // the unit went and cleared the user word
  EXPECT_EQ(deleted + 1, views_.deleted);  // with its bar
  CUnit *unit = nullptr;
  CProcessor *current = nullptr;
  site_->GetCurrentUnit(unit);
  site_->GetCurrentProcessor(current);
  EXPECT_EQ(nullptr, unit);
  EXPECT_EQ(nullptr, current);
  ASSERT_NE(nullptr, site_->SystemDescriptor(0));  // made again

  CDBE_Processor *second = EngineProcessor("P2");
  site_->AddProcessorObject(second);
  EXPECT_EQ(1, ProcessorObjectOf(second)->GetId());
  delete site_;
  site_ = nullptr;
  host_.site_man = nullptr;
  EXPECT_EQ(nullptr, UnitOf(second->GetDefaultThread()));
}

VYX_TEST_OVER_SHELLS(ImageFixture, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);
VYX_TEST_OVER_SHELLS(ImageEventsTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);

}  // namespace image_events_test
