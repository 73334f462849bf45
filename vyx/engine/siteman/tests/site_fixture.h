// A site manager made for one test with its site tables, the seams' hidden
// main frame installed as the main window, the recording view bars, text
// views and main frame reset, and engine objects of the fake model that the
// fixture owns.
#ifndef VYX_SITEMAN_TESTS_SITE_FIXTURE_H
#define VYX_SITEMAN_TESTS_SITE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/target_objects.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/view_bar.h"
#include "shell/views/tev3_doc.h"
#include "shell/views/tev3_view.h"
#include "action_point_seams.h"
#include "router.h"
#include "shell_seams.h"
#include "test_doubles.h"
#include "site_man.h"
#include "view_seams.h"

namespace siteman_test {

class SiteFixture : public ::testing::Test {
 public:
  void SetUp() override {
    seams::reset_shell();
    seams::reset_view_seams();
    seams::install_main_window(true);
    site_ = new CSiteMan;
    seams::app().site_man = site_;
    site_->InitSiteTables();
  }
  void TearDown() override {
    delete site_;
    site_ = nullptr;
    // Every document of the recording template goes, also those the site
    // manager opened.
    CDocumentTemplate *documents = seams::text_view_template();
    while (POSITION pos = documents->GetFirstDocPosition()) documents->GetNextDoc(pos)->OnCloseDocument();
    seams::app().site_man = nullptr;
    for (auto it = engine_.rbegin(); it != engine_.rend(); ++it) it->reset();
    engine_.clear();
    seams::install_main_window(false);
  }

  // A bar of the descriptor, made as the site manager makes one (window,
  // instance, unit) and added to the descriptor; shown or hidden.
  CViewBar *OpenBar(CSiteDescriptor *descriptor, CUnit *unit = nullptr, bool shown = true) {
    CViewBar *bar = new CViewBar(descriptor, 0, DWORD(descriptor->GetBarStyle()));
    if (bar->CreateViewWindow(seams::main_frame_window(), 0, CRect(0, 0, 0, 0), descriptor->GetTitle()) != 4) {
      delete bar;
      return nullptr;
    }
    bar->SetUnit(unit);
    descriptor->AddBar(bar);
    seams::show_bar(bar, shown);
    return bar;
  }
  CViewBar *OpenSystemBar(int index, bool shown = true) {
    return OpenBar(site_->SystemDescriptor(index), nullptr, shown);
  }
  CViewBar *OpenUnitBar(CUnit *unit, int kind, bool shown = true) {
    return OpenBar(unit->GetDescriptor(kind), unit, shown);
  }

  // A text view in a document of the recording template, in a mode,
  // attached to the unit (its main view when there is no file).
  CTEV3View *OpenTextView(CUnit *unit, int mode, CTEV3File *file = nullptr) {
    auto *doc = static_cast<CTEV3Doc *>(seams::text_view_template()->OpenDocumentFile(nullptr));
    if (!doc) return nullptr;
    doc->SetContents(nullptr, nullptr, file, mode);
    CTEV3View *view = doc->GetView();
    site_->AttachView(unit, view, file);
    return view;
  }
  // The names of the actions asked of a view, in order.
  static std::vector<std::string> ActionNames(CTEV3View *view) {
    std::vector<std::string> names;
    for (const seams::ViewAction &action : seams::view_actions(view)) names.push_back(action.action);
    return names;
  }

  // Engine objects of the fake model.
  template <class T>
  T *Own(T *object) {
    engine_.emplace_back(object);
    return object;
  }
  // A processor, with its own thread when asked.
  CDBE_Processor *EngineProcessor(const char *name, bool own_thread = true) {
    CDBE_Processor *processor = Own(new CDBE_Processor(name));
    if (own_thread) {
      CDBE_Thread *thread = Own(new CDBE_Thread(name));
      thread->SetParent(processor);
      thread->SetProcessor(processor);
      processor->SetDefaultThread(thread);
    }
    return processor;
  }
  CDBE_Thread *EngineThread(const char *name, CDBE_Processor *processor) {
    CDBE_Thread *thread = Own(new CDBE_Thread(name));
    thread->SetParent(processor);
    thread->SetProcessor(processor);
    return thread;
  }
  CDBE_Image *EngineImage(const char *name, CDBE_Processor *processor) {
    CDBE_Image *image = Own(new CDBE_Image(name));
    image->SetProcessor(processor);
    if (processor) processor->AddImage(image);
    return image;
  }

  // The processor object made by the site manager for a new engine
  // processor, and its unit.
  CProcessor *AddProcessor(const char *name, bool own_thread = true) {
    CDBE_Processor *engine = EngineProcessor(name, own_thread);
    EXPECT_EQ(4, site_->AddProcessorObject(engine));
    return ProcessorObjectOf(engine);
  }
  static CUnit *OwnUnit(CProcessor *processor) {
    return UnitOf(processor->GetEngineProcessor()->GetDefaultThread());
  }

  // The Control view's records of a request code, in order.
  static std::vector<SiteObjectRecord> ControlRecords(int code) {
    std::vector<SiteObjectRecord> records;
    for (const seams::BarRequest &request : seams::system_requests(CSiteMan::kViewControl, code)) {
      SiteObjectRecord record{};
      std::memcpy(&record, request.record.data(), std::min(sizeof record, request.record.size()));
      records.push_back(record);
    }
    return records;
  }

  CSiteMan *site_ = nullptr;
  std::vector<std::unique_ptr<CQuillet>> engine_;
};

// The fixture with a router over the fake engine and the fake display-format
// control (made by MakeRouter) and the recording action point list.
class RoutedSiteFixture : public SiteFixture {
 protected:
  void SetUp() override {
    SiteFixture::SetUp();
    seams::reset_action_points();
    seams::app().action_pt_list = seams::action_pt_list_object();
  }
  void TearDown() override {
    SiteFixture::TearDown();
    delete router_;
    router_ = nullptr;
    seams::app().router = nullptr;
    seams::app().action_pt_list = nullptr;
    testkit::FakeEngineControl::Reset();
  }
  void MakeRouter() {
    static bool registered = false;
    if (!registered) {
      testkit::FakeEngineControl::Register();
      testkit::FakeDisplayFormatControl::Register();
      registered = true;
    }
    testkit::FakeEngineControl::Reset();
    testkit::FakeDisplayFormatControl::Reset();
    router_ = new CRouter;
    seams::app().router = router_;
    ASSERT_EQ(router_->Initialise(seams::main_frame_window()), 8u);
    site_->InitSiteTables();  // takes the router
  }
  // How many calls of a method the fake engine received.
  static int EngineCalls(long dispid) {
    int n = 0;
    for (const testkit::EngineCall &call : testkit::FakeEngineControl::Log())
      if (call.dispid == dispid) n++;
    return n;
  }

  CRouter *router_ = nullptr;
};

}  // namespace siteman_test

#endif
