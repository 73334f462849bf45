// The site manager's views and file operations: processor views opened
// again or as a further instance, the Memory view of a range, the Output
// view, restoring the docked views from their saved open states, the Write
// Profile dialog, unloading and reloading images (in place, as a new load,
// nothing to reload), the source files of an image with several threads,
// and the console routing of the target's input and output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "action_point_seams.h"
#include "engine/objects/image.h"
#include "engine/objects/tev3_file.h"
#include "router.h"
#include "shell/app/tev3_app.h"
#include "shell/views/tev3_view.h"
#include "site_fixture.h"
#include "site_requests.h"
#include "test_doubles.h"
#include "window_harness.h"

namespace site_views_files_test {

using siteman_test::RoutedSiteFixture;
using testkit::EngineScript;
using testkit::FakeEngineControl;

EngineScript Refuse(std::vector<unsigned long> codes) {
  EngineScript script;
  script.action = EngineScript::fail;
  script.error_codes = std::move(codes);
  return script;
}

// The 32-bit words of a copied record.
std::vector<uint32_t> Words(const std::vector<unsigned char> &record) {
  std::vector<uint32_t> words(record.size() / 4);
  if (!words.empty()) std::memcpy(words.data(), record.data(), words.size() * 4);
  return words;
}

class SiteViewsFilesTest : public RoutedSiteFixture {
 protected:
  void SetUp() override {
    RoutedSiteFixture::SetUp();
    processor_ = AddProcessor("core0");
    unit_ = OwnUnit(processor_);
  }
  // An image of the processor with the processor's own unit and a second
  // unit of the same processor in it.
  CImage *MakeImage(const char *name, CUnit **second = nullptr) {
    CDBE_Image *engine = EngineImage(name, processor_->GetEngineProcessor());
    EXPECT_EQ(4, site_->AddImageObject(engine));
    CImage *image = ImageObjectOf(engine);
    site_->LinkContained(image, unit_);
    if (second) {
      CDBE_Thread *thread = EngineThread("task1", processor_->GetEngineProcessor());
      EXPECT_EQ(4, site_->AddUnitObject(thread));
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
TEST_F(SiteViewsFilesTest, ASingleInstanceViewOpenedAgainIsShownAndAnswers11526) {
  EXPECT_EQ(4, site_->OpenProcessorView(unit_, CSiteMan::kProcRegisters));
  CViewBar *bar = unit_->GetDescriptor(CSiteMan::kProcRegisters)->GetFirstBar();
  ASSERT_NE(nullptr, bar);
  seams::show_bar(bar, false);
  EXPECT_EQ(11526, site_->OpenProcessorView(unit_, CSiteMan::kProcRegisters));
  EXPECT_EQ(1, unit_->GetDescriptor(CSiteMan::kProcRegisters)->GetBarCount());
  EXPECT_TRUE(bar->IsBarVisible());
  EXPECT_EQ(1u, seams::unit_requests(unit_, CSiteMan::kProcRegisters, CViewBar::kRequestShown).size());
  // Initialised once, for the unit, as processor view 2 in mode 1.
  std::vector<seams::BarRequest> init = seams::unit_requests(unit_, CSiteMan::kProcRegisters, 0);
  ASSERT_EQ(1u, init.size());
  EXPECT_EQ(1, init[0].scope);
  EXPECT_EQ(2, init[0].arg.GetLong());
}

TEST_F(SiteViewsFilesTest, TheThirdMemoryViewTakesInstance2AndTheUnitsCaption) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(4, site_->OpenProcessorView(unit_, CSiteMan::kProcMemory));
  CViewBar *third = unit_->GetDescriptor(CSiteMan::kProcMemory)->GetFirstBar();  // the newest is first
  ASSERT_NE(nullptr, third);
  EXPECT_EQ((2 << 20) | (1 << 16) | 3, third->GetControlId());
  std::vector<seams::BarRequest> titles =
      seams::unit_requests(unit_, CSiteMan::kProcMemory, CViewBar::kRequestTitle);
  ASSERT_EQ(3u, titles.size());
  EXPECT_EQ("core0 - Memory", titles[2].text);
  EXPECT_EQ(third, titles[2].bar);
}

TEST_F(SiteViewsFilesTest, A33rdMemoryViewOfOneUnitIsRefused) {
  for (int i = 0; i < 32; ++i) ASSERT_EQ(4, site_->OpenProcessorView(unit_, CSiteMan::kProcMemory)) << i;
  testkit::MessageBoxSink boxes({IDOK});
  EXPECT_EQ(7686, site_->OpenProcessorView(unit_, CSiteMan::kProcMemory));
  EXPECT_EQ(32, unit_->GetDescriptor(CSiteMan::kProcMemory)->GetBarCount());
  EXPECT_EQ(1u, boxes.boxes().size());
}

TEST_F(SiteViewsFilesTest, AProcessorViewNeedsTheUnitsProcessor) {
  CDBE_Thread *thread = EngineThread("loose", processor_->GetEngineProcessor());
  ASSERT_EQ(4, site_->AddUnitObject(thread));
  CUnit *loose = UnitOf(thread);  // contained in no processor
  EXPECT_EQ(2566, site_->OpenProcessorView(loose, CSiteMan::kProcWatch));
  EXPECT_EQ(2566, site_->OpenMemoryView(loose, 0, 4));
  EXPECT_EQ(0, seams::view_bars().created);
}

TEST_F(SiteViewsFilesTest, TheMemoryViewOfARangeGetsItsFirstAndLastAddress) {
  EXPECT_EQ(4, site_->OpenMemoryView(unit_, 0x1000, 0x20));
  std::vector<seams::BarRequest> ranges = seams::unit_requests(unit_, CSiteMan::kProcMemory, 26);
  ASSERT_EQ(1u, ranges.size());
  EXPECT_EQ((std::vector<uint32_t>{24, 0, 0x1000, 0, 0x101F, 0}), Words(ranges[0].record));
  // Again: the same bar, no new one.
  EXPECT_EQ(4, site_->OpenMemoryView(unit_, 0x2000, 1));
  EXPECT_EQ(1, unit_->GetDescriptor(CSiteMan::kProcMemory)->GetBarCount());
  ranges = seams::unit_requests(unit_, CSiteMan::kProcMemory, 26);
  ASSERT_EQ(2u, ranges.size());
  EXPECT_EQ(0x2000u, Words(ranges[1].record)[4]);
}

TEST_F(SiteViewsFilesTest, OutputLinesOpenTheOutputViewOnce) {
  EXPECT_EQ(4, site_->WriteToOutput(1, "first", 0));
  EXPECT_EQ(4, site_->WriteToOutput(1, "second", 0));
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), seams::output_lines(1));
  EXPECT_EQ(1, site_->SystemDescriptor(CSiteMan::kViewOutput)->GetBarCount());
  // Request 55 writes a kind-1 line.
  tagSITE_WORDS_BLOCK block{0, reinterpret_cast<LONG_PTR>("third")};
  EXPECT_EQ(1, site_->HandleRequest(0, 55, &block));
  EXPECT_EQ(3u, seams::output_lines(1).size());
}

TEST_F(SiteViewsFilesTest, DockedViewsAreRestoredFromTheOpenStatesOfInstances0To31) {
  CString key = GetTEV3App()->GetInstanceName();
  CWinApp *app = AfxGetApp();
  auto mark_open = [&](int control_id, int open) {
    CString section;
    section.Format("%s\\SizeBars\\%u", static_cast<const char *>(key), static_cast<unsigned>(control_id));
    app->WriteProfileInt(section, "Open", open);
  };
  mark_open(4, 1);                            // the Output system view
  mark_open((31 << 20) | (1 << 16) | 3, 1);   // Memory instance 31
  mark_open((32 << 20) | (1 << 16) | 10, 1);  // RTOS instance 32: beyond the limit
  mark_open((0 << 20) | (1 << 16) | 5, 0);    // Backtrace recorded closed
  HWND client = seams::main_frame_window()->m_hWndMDIClient;
  ASSERT_NE(nullptr, client);
  LONG style_before = ::GetWindowLongA(client, GWL_STYLE) & WS_VISIBLE;
  EXPECT_EQ(4, site_->RestoreDockedViews());
  EXPECT_EQ(1, site_->SystemDescriptor(CSiteMan::kViewOutput)->GetBarCount());
  EXPECT_EQ((std::vector<int>{CSiteMan::kProcMemory}), seams::main_frame().processor_view_commands);
  // Redrawing of the MDI client is on again (turning it off clears the
  // visible style).
  EXPECT_EQ(style_before, ::GetWindowLongA(client, GWL_STYLE) & WS_VISIBLE);
  mark_open(4, 0);
  mark_open((31 << 20) | (1 << 16) | 3, 0);
  mark_open((32 << 20) | (1 << 16) | 10, 0);
}

TEST_F(SiteViewsFilesTest, RestoredViewsGetTheSettingsAndSavedViewsTheirOrdinals) {
  seams::main_frame().view_settings[0] = 11;
  seams::main_frame().view_settings[1] = 22;
  OpenSystemBar(CSiteMan::kViewWatch, false);  // hidden: the requests are forced
  EXPECT_EQ(4, site_->OpenProcessorView(unit_, CSiteMan::kProcMemory));
  EXPECT_EQ(4, site_->OpenProcessorView(unit_, CSiteMan::kProcMemory));
  EXPECT_EQ(4, site_->RestoreViews());
  std::vector<seams::BarRequest> watch = seams::system_requests(CSiteMan::kViewWatch, 47);
  ASSERT_EQ(1u, watch.size());
  EXPECT_EQ(0, watch[0].arg.GetLong());
  std::vector<seams::BarRequest> memory = seams::unit_requests(unit_, CSiteMan::kProcMemory, 47);
  ASSERT_EQ(2u, memory.size());
  EXPECT_EQ(0, memory[0].arg.GetLong());
  EXPECT_EQ(1, memory[1].arg.GetLong());

  EXPECT_EQ(4, site_->SaveViewStates());
  std::vector<seams::BarRequest> saved = seams::unit_requests(unit_, CSiteMan::kProcMemory, 48);
  ASSERT_EQ(2u, saved.size());
  EXPECT_EQ(1, saved[0].force);
  EXPECT_EQ(1, saved[1].arg.GetLong());
  EXPECT_EQ(1u, seams::system_requests(CSiteMan::kViewWatch, 48).size());
}

// ------------------------------------------------------------------ profiling
TEST_F(SiteViewsFilesTest, ACancelledWriteProfileDialogSendsNothingToTheEngine) {
  MakeRouter();
  CImage *image = MakeImage("prog.axf");
  ASSERT_EQ(4, site_->SetCurrentImage(image));
  testkit::DialogDriver driver;
  driver.on_caption("Save As", [](HWND dialog) { testkit::click(dialog, IDCANCEL); });
  EXPECT_EQ(4, site_->ProfileCommand(4));
  EXPECT_EQ(1, driver.handled());
  EXPECT_EQ(0, EngineCalls(30));

  // Start profiling: the request carries the image's interval; the mark is
  // set once the engine accepts.
  image->SetProfilingInterval(125);
  unsigned long interval = 0;
  CDBE_Image *asked = nullptr;
  EngineScript profile;
  profile.fill = [&](CQuillet *request, CQuillet *) {
    if (CDBEC_FileRequest *file = dynamic_cast<CDBEC_FileRequest *>(request)) {
      interval = file->GetProfileInterval();
      asked = file->GetImage();
    }
  };
  FakeEngineControl::Script(30, profile);
  EXPECT_EQ(4, site_->ProfileCommand(1));
  EXPECT_EQ(125u, interval);
  EXPECT_EQ(image->GetEngineImage(), asked);
  EXPECT_TRUE(image->IsProfiling());
  EXPECT_EQ(4, site_->ProfileCommand(2));
  EXPECT_FALSE(image->IsProfiling());
}

// The Write Profile dialog lists the .prf files of its folder with the
// filter it is given.
TEST_F(SiteViewsFilesTest, TheWriteProfileFilterShowsProfileFiles) {
  char temp[MAX_PATH];
  ::GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "vyx_profile_filter";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  for (const char *name : {"\\run.prf", "\\notes.txt"}) {
    HANDLE file = ::CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ::CloseHandle(file);
  }
  char previous[MAX_PATH];
  ::GetCurrentDirectoryA(sizeof previous, previous);
  ::SetCurrentDirectoryA(folder.c_str());

  std::vector<std::string> shown;
  testkit::DialogDriver driver;
  driver.on_caption("Save As", [&](HWND dialog) {
    // The file list fills after the dialog comes up.
    HWND list = nullptr;
    for (int i = 0; i < 200 && shown.empty(); ++i) {
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
      HWND view = ::FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
      list = view ? ::FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
      int count = list ? static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
      for (int item = 0; item < count; ++item) {
        char text[MAX_PATH] = "";
        LVITEMA lvi{};
        lvi.iSubItem = 0;
        lvi.pszText = text;
        lvi.cchTextMax = sizeof text;
        ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
        shown.push_back(text);
      }
      if (shown.empty()) ::Sleep(10);
    }
    testkit::click(dialog, IDCANCEL);
  });
  CString path;
  CFileDialog dialog(FALSE, ".prf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, CSiteMan::kProfileFilter);
  dialog.DoModal();
  ::SetCurrentDirectoryA(previous);
  ::DeleteFileA((folder + "\\run.prf").c_str());
  ::DeleteFileA((folder + "\\notes.txt").c_str());
  ::RemoveDirectoryA(folder.c_str());
  EXPECT_EQ(1, driver.handled());
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(0u, shown[0].rfind("run", 0));
}

// ------------------------------------------------------------------ unloading and reloading
TEST_F(SiteViewsFilesTest, UnloadingKeepsTheProcessorsOwnUnitAndDeletesTheOther) {
  CUnit *second = nullptr;
  CImage *image = MakeImage("prog.axf", &second);
  CDBE_Image *engine = image->GetEngineImage();
  CDBE_Thread *second_thread = second->GetEngineThread();
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  ASSERT_EQ(4, site_->AddFileObject(engine_file, FALSE));
  site_->LinkPeers(image, static_cast<CTargetObj *>(engine_file->GetGUIHandle()));
  ASSERT_EQ(4, site_->SetCurrentImage(image));
  OpenSystemBar(CSiteMan::kViewControl);
  unit_->SetRunning(true);
  unit_->SetShowingDisassembly(true);

  EXPECT_EQ(4, site_->UnloadImage(image));
  EXPECT_EQ(nullptr, UnitOf(second_thread));
  EXPECT_EQ(unit_, OwnUnit(processor_));
  EXPECT_FALSE(unit_->IsRunning());
  EXPECT_FALSE(unit_->IsShowingDisassembly());
  EXPECT_EQ(nullptr, ImageObjectOf(engine));
  EXPECT_EQ(nullptr, engine_file->GetGUIHandle());
  CImage *current = nullptr;
  EXPECT_EQ(0, site_->GetCurrentImage(current));
  ASSERT_FALSE(seams::main_frame().status_image_names.empty());
  EXPECT_EQ("", seams::main_frame().status_image_names.back());
  // The Control view was told the image went (forced request 19).
  std::vector<SiteObjectRecord> removed = ControlRecords(19);
  ASSERT_EQ(1u, removed.size());
  EXPECT_EQ(static_cast<CDBE_External *>(engine), removed[0].object);
  // The action points: the image's removed, then all resumed and purged.
  ASSERT_EQ(1u, seams::list_calls("UnloadImagePoints").size());
  EXPECT_EQ(1, seams::action_points().resumed);
  EXPECT_EQ(1, seams::action_points().purged);
}

TEST_F(SiteViewsFilesTest, AReloadAnswered1034UnloadsAndLoadsAgainWithTheSameProfilingOptions) {
  MakeRouter();
  CImage *image = MakeImage("prog.axf");
  CDBE_Image *engine = image->GetEngineImage();
  image->SetLoadOptions(CImage::kLoadProfiling | CImage::kLoadCallGraph);
  image->SetProfilingInterval(100);
  FakeEngineControl::Script(10, Refuse({8258}));  // changed: the user confirms
  struct Seen {
    std::string name;
    bool profiling = false, call_graph = false;
    unsigned long interval = 0;
    std::vector<CDBE_Processor *> processors;
  } seen;
  EngineScript load = Refuse({4098});
  load.fill = [&](CQuillet *request, CQuillet *) {
    CDBEC_FileRequest *file = dynamic_cast<CDBEC_FileRequest *>(request);
    if (!file) return;
    seen.name = static_cast<const char *>(file->GetName());
    seen.profiling = file->WantProfiling();
    seen.call_graph = file->ProfilingWithCallGraph();
    seen.interval = file->GetProfileInterval();
    CDBE_Index index(0);
    while (CDBE_Processor *processor = file->GetNextProcessor(index)) seen.processors.push_back(processor);
  };
  FakeEngineControl::Script(9, load);
  testkit::MessageBoxSink boxes({IDOK, IDOK, IDOK, IDOK});
  site_->ReloadImage(image);
  EXPECT_EQ(nullptr, ImageObjectOf(engine));  // unloaded
  ASSERT_EQ(1, EngineCalls(9));
  EXPECT_EQ("prog.axf", seen.name);
  EXPECT_TRUE(seen.profiling);
  EXPECT_TRUE(seen.call_graph);
  EXPECT_EQ(100u, seen.interval);
  EXPECT_EQ((std::vector<CDBE_Processor *>{processor_->GetEngineProcessor()}), seen.processors);
  EXPECT_EQ((std::vector<CImage *>{image}), seams::main_frame().saved_sessions);
  ASSERT_EQ(1u, seams::list_calls("ResumeForImage").size());
}

TEST_F(SiteViewsFilesTest, AReloadAnswered1290InterleavesTheFilesAgainAndEndsTheViewsReload) {
  MakeRouter();
  CImage *image = MakeImage("prog.axf");
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  engine_file->SetImage(image->GetEngineImage());
  ASSERT_EQ(4, site_->AddFileObject(engine_file, FALSE));
  CTEV3File *file = static_cast<CTEV3File *>(engine_file->GetGUIHandle());
  site_->LinkPeers(image, file);
  CDBE_Interleave *listing = Own(new CDBE_Interleave);
  EngineScript interleave;
  interleave.fill = FakeEngineControl::PutSingle(2, listing);
  FakeEngineControl::Script(25, interleave);
  FakeEngineControl::Script(25, interleave);
  file->Interleave(image);
  ASSERT_EQ(listing, file->GetInterleave());
  CTEV3View *view = new CTEV3View;
  ASSERT_EQ(4, site_->AttachView(unit_, view, file));

  FakeEngineControl::Script(10, Refuse({8258}));
  testkit::MessageBoxSink boxes({IDCANCEL});  // the changed image is not reloaded
  image->SetProfiling(true);
  EXPECT_EQ(1290, site_->ReloadImage(image));
  EXPECT_EQ(1u, boxes.boxes().size());  // the router's question only
  EXPECT_EQ(2, EngineCalls(25));        // interleaved again
  EXPECT_FALSE(file->IsReinterleavePending());
  ASSERT_EQ(1u, seams::view_actions(view, "SetReloadingImage").size());
  ASSERT_EQ(1u, seams::view_actions(view, "ClearReloadingImage").size());
  EXPECT_EQ((std::vector<std::string>{"SuspendForImage", "ResumeForImage"}), [] {
    std::vector<std::string> names;
    for (const seams::ListCall &call : seams::action_points().calls)
      if (call.member == "SuspendForImage" || call.member == "ResumeForImage") names.push_back(call.member);
    return names;
  }());
  EXPECT_FALSE(image->IsProfiling());
  site_->RemoveView(unit_, view);
  delete view;
}

// ------------------------------------------------------------------ source files
TEST_F(SiteViewsFilesTest, SourceForAnImageWithTwoThreadsOpensNothing) {
  CUnit *second = nullptr;
  CImage *image = MakeImage("prog.axf", &second);
  CDBE_Image *engine = image->GetEngineImage();
  engine->AddThread(unit_->GetEngineThread());
  engine->AddThread(second->GetEngineThread());
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  engine_file->SetImage(engine);
  ASSERT_EQ(4, site_->AddFileObject(engine_file, FALSE));
  tagSITE_UNIT_BLOCK block{};
  block.object = engine_file;
  block.second = engine;
  ASSERT_EQ(1, site_->HandleRequest(0, 29, &block));
  EXPECT_EQ(4, block.status);
  EXPECT_TRUE(seams::text_views().actions.empty());
  int position = 0;
  CTEV3View *view = nullptr;
  EXPECT_EQ(773, site_->GetNextAttachedView(unit_, position, view));
  // Neither a unit nor a file: 262.
  block.object = engine;
  block.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, 29, &block));
  EXPECT_EQ(262, block.status);
}

// ------------------------------------------------------------------ console routing
TEST_F(SiteViewsFilesTest, ConsoleEventsReachTheConsoleViewByKind) {
  CDBE_Thread *thread = unit_->GetEngineThread();
  // Kind 12 opens nothing.
  {
    CDBEC_IORequest io(thread, 12);
    CTEV3IORequest request(&io, nullptr);
    site_->RouteIOToConsole(&request);
    EXPECT_EQ(0, seams::view_bars().created);
  }
  struct Case {
    int kind;
    int code;  // 0: nothing
  };
  const Case cases[] = {{2, 17},  {4, 17},  {8, 17}, {3, 31}, {5, 31}, {9, 31}, {10, 31},
                        {11, 31}, {12, 22}, {1, 0},  {6, 0},  {7, 0},  {13, 0}};
  for (const Case &c : cases) {
    size_t before = seams::unit_requests(unit_, CSiteMan::kProcConsole).size();
    CDBEC_IORequest io(thread, c.kind);
    CTEV3IORequest request(&io, nullptr);
    site_->RouteIOToConsole(&request);
    std::vector<seams::BarRequest> after = seams::unit_requests(unit_, CSiteMan::kProcConsole);
    std::vector<seams::BarRequest> routed;
    for (size_t i = before; i < after.size(); ++i)
      if (after[i].code == 17 || after[i].code == 31 || after[i].code == 22) routed.push_back(after[i]);
    if (c.code == 0) {
      EXPECT_TRUE(routed.empty()) << c.kind;
      continue;
    }
    ASSERT_EQ(1u, routed.size()) << c.kind;
    EXPECT_EQ(c.code, routed[0].code) << c.kind;
    EXPECT_EQ(c.kind, routed[0].kind) << c.kind;
    EXPECT_EQ(0, routed[0].force) << c.kind;
  }
  EXPECT_EQ(1, unit_->GetDescriptor(CSiteMan::kProcConsole)->GetBarCount());

  // The stop request of the engine reaches the Console view as 59.
  site_->NotifyConsoleStop(thread);
  EXPECT_EQ(1u, seams::unit_requests(unit_, CSiteMan::kProcConsole, 59).size());
}

TEST_F(SiteViewsFilesTest, CommsRequestsOpenTheCommsViewAndAreForced) {
  CDBE_Thread *thread = unit_->GetEngineThread();
  const int kinds[] = {8, 9, 2};
  for (int kind : kinds) {
    CDBEC_IORequest io(thread, kind);
    CTEV3IORequest request(&io, nullptr);
    site_->RouteIORequest(&request);
  }
  std::vector<seams::BarRequest> comms = seams::unit_requests(unit_, CSiteMan::kProcComms);
  std::vector<int> codes;
  for (const seams::BarRequest &request : comms)
    if (request.code == 17 || request.code == 31) {
      codes.push_back(request.code);
      EXPECT_EQ(1, request.force);
    }
  EXPECT_EQ((std::vector<int>{17, 31}), codes);
  EXPECT_EQ(1, unit_->GetDescriptor(CSiteMan::kProcComms)->GetBarCount());
  // A thread without a unit: dropped.
  CDBE_Thread *loose = Own(new CDBE_Thread("loose"));
  CDBEC_IORequest io(loose, 8);
  CTEV3IORequest request(&io, nullptr);
  EXPECT_EQ(2566, site_->RouteIORequest(&request));
}

TEST_F(SiteViewsFilesTest, TheCommsViewIsToldTheChannelState) {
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
    thread->SetCapabilities(c.capabilities);
    thread->SetCommsChannel(c.channel);
    thread->SetSemiHosting(c.mode);
    size_t before = seams::unit_requests(unit_, CSiteMan::kProcComms, 52).size();
    site_->OpenProcessorView(unit_, CSiteMan::kProcComms);
    std::vector<seams::BarRequest> states = seams::unit_requests(unit_, CSiteMan::kProcComms, 52);
    ASSERT_EQ(before + 1, states.size());
    EXPECT_EQ(c.state, states.back().data.GetLong()) << c.capabilities << " " << c.channel;
  }
}

}  // namespace site_views_files_test
