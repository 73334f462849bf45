// A router made and initialised for one test over the fake engine and the
// fake display-format control, with the recording seams reset; the main
// frame is the seams' hidden window; the program's site manager when the
// test asks for one.  The registry's EDM list is read through the registry
// key object from a scratch key of the test's own (none unless the test
// writes one).
#ifndef VYX_ROUTER_TESTS_ROUTER_FIXTURE_H
#define VYX_ROUTER_TESTS_ROUTER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "action_point_seams.h"
#include "engine/objects/target_objects.h"
#include "engine/siteman/site_descriptor.h"
#include "engine/siteman/site_man.h"
#include "engine/storage/tev3_reg.h"
#include "router.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/view_bar.h"
#include "shell_seams.h"
#include "test_doubles.h"
#include "view_seams.h"

namespace router_test {

// A scratch key of the current user that stands for HKEY_LOCAL_MACHINE (the
// root of the product key the router reads its EDM list from) while it
// lives: HKEY_CURRENT_USER\Software\QorTests\vyx_router\<name>-<process>.
// The registry key object finds the product key below it; everything is
// removed at the end.
class ScratchProductKey {
 public:
  explicit ScratchProductKey(const std::string &name)
      : root_("Software\\QorTests\\vyx_router\\" + name + "-" + std::to_string(::GetCurrentProcessId())) {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    ::RegCreateKeyExA(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch_, nullptr);
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, scratch_);
    CString product;
    CTEV3Reg::BuildKeyPath(product, -1);
    path_ = root_ + "\\" + static_cast<const char *>(product);
    Active() = true;
  }
  ~ScratchProductKey() {
    Active() = false;
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    ::RegCloseKey(scratch_);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
  }
  ScratchProductKey(const ScratchProductKey &) = delete;
  ScratchProductKey &operator=(const ScratchProductKey &) = delete;
  // Writes a string value (creating the keys on the way); subkey is relative
  // to the product key.
  void SetString(const std::string &subkey, const char *name, const char *value) {
    HKEY key = Create(subkey);
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), DWORD(strlen(value) + 1));
    ::RegCloseKey(key);
  }
  void SetDword(const std::string &subkey, const char *name, DWORD value) {
    HKEY key = Create(subkey);
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    ::RegCloseKey(key);
  }
  void CreateKey(const std::string &subkey) { ::RegCloseKey(Create(subkey)); }
  // Whether one is in use now.
  static bool &Active() {
    static bool active = false;
    return active;
  }

 private:
  HKEY Create(const std::string &subkey) {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, (path_ + "\\" + subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr);
    return key;
  }
  std::string root_;
  std::string path_;
  HKEY scratch_ = nullptr;
};

// A site event that reached a unit's bar.
struct Told {
  CUnit *unit;
  CDBE_Param data;
};

// A console request that reached a unit's Console or Comms Channel Viewer.
struct Routed {
  int view;  // 7 Console, 8 Comms Channel Viewer
  int code;  // 17, 31 or 22
  int kind;  // the IO request's kind
  std::string text;
  DWORD thread;
};

// Deletes every object of the fixture's site manager when it goes: declared
// after a test's own engine objects, it makes the objects made over them go
// first.
class ObjectsScope {
 public:
  explicit ObjectsScope(CSiteMan *site_man) : site_man_(site_man) {}
  ~ObjectsScope() {
    if (site_man_) site_man_->Reset();
  }
  ObjectsScope(const ObjectsScope &) = delete;
  ObjectsScope &operator=(const ObjectsScope &) = delete;

 private:
  CSiteMan *site_man_;
};

class RouterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    seams::main_frame_window();  // made before any scratch key stands for the registry's root
    seams::reset_shell();
    seams::reset_view_seams();
    seams::reset_action_points();
    testkit::FakeEngineControl::Reset();
    testkit::FakeDisplayFormatControl::Reset();
  }
  void TearDown() override {
    Destroy();
    DestroySiteMan();
  }

  // Makes and initialises the router; the status of its initialisation.
  // Without a scratch product key of the test's own the product key is
  // missing (an empty scratch key stands for its root).
  unsigned long Make() {
    router_ = new CRouter;
    seams::app().router = router_;
    CWnd *frame = seams::main_frame_window();  // made outside the scratch root
    unsigned long status;
    if (ScratchProductKey::Active()) {
      status = router_->Initialise(frame);
    } else {
      ScratchProductKey none("NoProduct");
      status = router_->Initialise(frame);
    }
    if (site_man_) site_man_->InitSiteTables();
    return status;
  }
  void Destroy() {
    delete router_;
    router_ = nullptr;
    seams::app().router = nullptr;
  }

  // The program's site manager as the application's, before Make (its
  // tables are made with the router); the main frame becomes the main
  // window, and the action point list the recording one.
  void MakeSiteMan() {
    site_man_ = new CSiteMan;
    seams::app().site_man = site_man_;
    seams::app().action_pt_list = seams::action_pt_list_object();
    seams::install_main_window(true);
    if (router_) site_man_->InitSiteTables();
  }
  void DestroySiteMan() {
    if (!site_man_) return;
    delete site_man_;
    site_man_ = nullptr;
    seams::app().site_man = nullptr;
    seams::install_main_window(false);
  }

  // Every object of the site manager deleted, its tables made again, and the
  // recordings back to their defaults.
  void ResetObjects() {
    if (site_man_) site_man_->Reset();
    seams::reset_view_seams();
    seams::reset_action_points();
    seams::frame_router() = seams::FrameRouterState();
    seams::set_pc_dialog() = seams::SetPCDialogState();
    seams::splash_hidden() = 0;
    seams::source_directories().RemoveAll();
    seams::main_frame().recent_images.clear();
    seams::main_frame().recent_symbols.clear();
    seams::main_frame().status_image_names.clear();
  }

  // The unit of an engine thread, made by the site manager in the object of
  // the thread's processor (of the fixture's own processor when the thread
  // has none), with a Variables bar of its own whose requests show the site
  // events the unit's bars are sent.
  CUnit *MakeUnit(CDBE_Thread *thread) {
    CProcessor *processor = MakeProcessor(thread->GetParent() ? thread->GetParent() : &unit_processor_);
    EXPECT_EQ(site_man_->AddUnitObject(thread), 4);
    CUnit *unit = UnitOf(thread);
    site_man_->LinkContained(processor, unit);
    CSiteDescriptor *descriptor = unit->GetDescriptor(CSiteMan::kProcVariables);
    CViewBar *bar = new CViewBar(descriptor, 0, descriptor->GetBarStyle());
    EXPECT_EQ(bar->CreateViewWindow(seams::main_frame_window(), descriptor->GetDockingStyle(), CRect(0, 0, 0, 0),
                                    descriptor->GetTitle()),
              4);
    bar->SetUnit(unit);
    descriptor->AddBar(bar);
    return unit;
  }
  // The processor object of an engine processor: the one it has, else a new
  // one registered with the site manager (the engine processor's user word
  // points to it).
  CProcessor *MakeProcessor(CDBE_Processor *processor) {
    if (CProcessor *object = ProcessorObjectOf(processor)) return object;
    CProcessor *object = new CProcessor(processor);
    site_man_->RegisterObject(object);
    return object;
  }
  // The image object the site manager makes for an engine image.
  CImage *MakeImageObject(CDBE_Image *image) {
    EXPECT_EQ(site_man_->AddImageObject(image), 4);
    return ImageObjectOf(image);
  }
  // The site events of a code that reached the units' Variables bars, in
  // order.
  static std::vector<Told> Notifications(int code) {
    std::vector<Told> told;
    for (const seams::BarRequest &request : seams::view_bars().requests)
      if (request.processor_view && request.view == CSiteMan::kProcVariables && request.code == code)
        told.push_back({request.unit, request.data});
    return told;
  }
  // The console requests that reached the units' Console and Comms Channel
  // Viewer bars, in order.
  static std::vector<Routed> RoutedRequests() {
    std::vector<Routed> routed;
    for (const seams::BarRequest &request : seams::view_bars().requests) {
      bool console = request.view == CSiteMan::kProcConsole || request.view == CSiteMan::kProcComms;
      bool io = request.code == 17 || request.code == 31 || request.code == 22;
      if (request.processor_view && console && io)
        routed.push_back({request.view, request.code, request.kind, request.text, request.thread});
    }
    return routed;
  }
  // How many images the site manager was told were loaded (the main frame's
  // recent images and symbol files), reloads included.
  static size_t ImagesLoaded() {
    return seams::main_frame().recent_images.size() + seams::main_frame().recent_symbols.size();
  }
  CRouter *router_ = nullptr;
  CSiteMan *site_man_ = nullptr;
  // The processor of units whose engine thread has none.
  CDBE_Processor unit_processor_{"core"};
};

}  // namespace router_test

#endif
