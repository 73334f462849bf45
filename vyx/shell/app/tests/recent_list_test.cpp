// The recent lists of the File menu: their storage in a session's instance
// subtree and in the application profile, their sizes, the entries their
// popups show, and the main frame's commands, updates and loads by name,
// over the program's main frame (hidden) and the site manager of the site
// manager's test fixture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "instance_settings.h"
#include "recent_list.h"
#include "settings_actions.h"
#include "site_fixture.h"
#include "vyx_resources.h"

namespace recent_list_test {

// The settings actions with the loads of sessions they were asked for.
class RecordingActions : public ISettingsActions {
 public:
  RecordingActions() { SetSettingsActions(this); }
  ~RecordingActions() override { SetSettingsActions(nullptr); }
  void BroadcastViewFonts(CMainFrame *) override { calls.push_back("fonts"); }
  void BroadcastTabSize(CMainFrame *) override { calls.push_back("tab size"); }
  void ApplyDisplayFormats(CMainFrame *) override { calls.push_back("formats"); }
  int LoadSession(CMainFrame *, LPCSTR lpszPath, int bAddToRecent) override {
    calls.push_back("load " + std::string(lpszPath) + " " + std::to_string(bAddToRecent));
    return 1;
  }
  std::vector<std::string> calls;
};

// A list made as the frame makes one, over instance settings of the test's.
class RecentListTest : public ::testing::Test {
 public:
  void TearDown() override { settings_.DeleteInstanceKey(); }
  CAppRecentFileList *NewList(const char *section) {
    CAppRecentFileList *list = new CAppRecentFileList(0, section, "File_%d", 4, 30);
    list->SetSessionSettings(&settings_);
    lists_.emplace_back(list);
    return list;
  }
  // The names of the list from the newest, up to its size.
  static std::vector<std::string> Names(CAppRecentFileList &list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); i++) names.push_back(static_cast<LPCSTR>(list[i]));
    return names;
  }
  // The item texts of a popup after the list's menu update, the update made
  // as the frame makes it for the popup's first item.
  static std::vector<std::string> ItemsAfterUpdate(CAppRecentFileList &list, UINT *state_of_first = nullptr) {
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING | MF_GRAYED, ID_RECENT_FILE_FIRST, "None");
    popup.AppendMenu(MF_SEPARATOR);
    CCmdUpdate update;
    update.m_pMenu = &popup;
    update.m_nID = ID_RECENT_FILE_FIRST;
    update.m_nIndex = 0;
    update.m_nIndexMax = popup.GetMenuItemCount();
    list.UpdateMenu(&update);
    std::vector<std::string> items;
    for (UINT i = 0; i < popup.GetMenuItemCount(); i++) {
      CString text;
      popup.GetMenuString(i, text, MF_BYPOSITION);
      items.push_back(static_cast<LPCSTR>(text));
    }
    if (state_of_first) *state_of_first = popup.GetMenuState(0, MF_BYPOSITION);
    popup.DestroyMenu();
    return items;
  }

 protected:
  CInstanceSettings settings_;
  std::vector<std::unique_ptr<CAppRecentFileList>> lists_;
};

TEST_F(RecentListTest, StoredCountOutsideOneToSixteenKeepsTheSize) {
  struct Case {
    int stored_count;
    int size_before;
    int size_after;
  };
  // stored count, size before, size after
  const Case kCases[] = {
      {0, 4, 4}, {20, 4, 4}, {20, 8, 8}, {-1, 6, 6}, {16, 4, 16}, {1, 4, 1},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.stored_count);
    settings_.WriteSessionInt("RecentFileList", "FileCount", c.stored_count);
    CAppRecentFileList *list = NewList("RecentFileList");
    ASSERT_EQ(1, list->SetSize(c.size_before));
    list->ReadList("RecentFileList", 1);
    EXPECT_EQ(c.size_after, list->GetSize());
  }
}

TEST_F(RecentListTest, WrittenListReadsBackFromItsSectionWithoutEmptyEntries) {
  CAppRecentFileList *list = NewList("RecentImageList");
  list->Add("c:\\first.axf");
  list->Add("c:\\second.axf");
  list->WriteList("RecentImageList", 1);
  EXPECT_EQ(4u, settings_.GetSessionInt("RecentImageList", "FileCount", 0));
  EXPECT_STREQ("c:\\second.axf", settings_.GetSessionString("RecentImageList", "File_1"));
  EXPECT_STREQ("c:\\first.axf", settings_.GetSessionString("RecentImageList", "File_2"));
  EXPECT_STREQ("<none>", settings_.GetSessionString("RecentImageList", "File_3", "<none>"));
  // A second write starts from an empty section.
  list->Remove(0);
  list->WriteList("RecentImageList", 1);
  EXPECT_STREQ("<none>", settings_.GetSessionString("RecentImageList", "File_2", "<none>"));
  CAppRecentFileList *again = NewList("RecentImageList");
  again->ReadList("RecentImageList", 1);
  EXPECT_EQ((std::vector<std::string>{"c:\\first.axf", "", "", ""}), Names(*again));
}

TEST_F(RecentListTest, ReadingTakesTheSectionItIsGiven) {
  CWinApp *app = AfxGetApp();
  struct Case {
    int in_session;
  };
  // 1: the instance subtree; 0: the application profile
  const Case kCases[] = {{1}, {0}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.in_session);
    settings_.DeleteInstanceKey();
    for (const char *section : {"RecentFileList", "OtherList"}) app->WriteProfileString(section, nullptr, nullptr);
    auto write = [&](const char *section, const char *entry, const char *text) {
      if (c.in_session)
        settings_.WriteSessionString(section, entry, text);
      else
        app->WriteProfileString(section, entry, text);
    };
    write("RecentFileList", "File_1", "c:\\own.c");
    write("OtherList", "File_1", "c:\\other.c");
    if (c.in_session)
      settings_.WriteSessionInt("OtherList", "FileCount", 2);
    else
      app->WriteProfileInt("OtherList", "FileCount", 2);
    CAppRecentFileList *list = NewList("RecentFileList");
    list->ReadList("OtherList", c.in_session);
    EXPECT_EQ((std::vector<std::string>{"c:\\other.c", ""}), Names(*list));
    for (const char *section : {"RecentFileList", "OtherList"}) app->WriteProfileString(section, nullptr, nullptr);
  }
}

TEST_F(RecentListTest, SessionListLivesInTheApplicationProfile) {
  CWinApp *app = AfxGetApp();
  app->WriteProfileString("RecentSessionList", nullptr, nullptr);
  CAppRecentFileList *sessions = NewList("RecentSessionList");
  sessions->Add("c:\\work\\one.ses");
  sessions->WriteList("RecentSessionList", 0);
  EXPECT_STREQ("c:\\work\\one.ses", app->GetProfileString("RecentSessionList", "File_1", ""));
  EXPECT_EQ(4u, app->GetProfileInt("RecentSessionList", "FileCount", 0));
  // A session's own section of that name is not the user's list.
  settings_.WriteSessionString("RecentSessionList", "File_1", "c:\\elsewhere.ses");
  CAppRecentFileList *read = NewList("RecentSessionList");
  read->ReadList("RecentSessionList", 0);
  EXPECT_EQ("c:\\work\\one.ses", Names(*read)[0]);
  app->WriteProfileString("RecentSessionList", nullptr, nullptr);
}

// A name added without a full path is kept as the full path it named in
// the current folder, which a later change of folder does not change.
TEST_F(RecentListTest, NamesAreKeptAsFullPaths) {
  char directory[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, directory);
  CAppRecentFileList *list = NewList("RecentImageList");
  list->Add("sample.elf");
  list->WriteList("RecentImageList", 1);
  EXPECT_EQ(std::string(directory) + "\\sample.elf",
            static_cast<LPCSTR>(settings_.GetSessionString("RecentImageList", "File_1")));
}

// Entries an earlier run stored without a full path: each is resolved where
// it was made (the current folder, else the session's folder) or dropped,
// the later entries moving up and the dropped one named.
TEST_F(RecentListTest, StoredNamesWithoutAFullPathAreResolvedOrDropped) {
  char directory[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, directory);
  const std::string here = std::string(directory) + "\\recent-here.elf";
  const std::string folder = std::string(directory) + "\\recent-session-folder";
  const std::string there = folder + "\\recent-there.elf";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const std::string &path : {here, there}) {
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fclose(file);
  }
  settings_.SetSessionPath((folder + "\\kept.ses").c_str());
  // stored entry -> read entry (empty: dropped)
  const char *const stored[] = {"recent-gone.elf", "recent-here.elf", "q:\\absent\\full.elf", "recent-there.elf"};
  settings_.WriteSessionInt("RecentImageList", "FileCount", 4);
  for (int i = 0; i < 4; i++)
    settings_.WriteSessionString("RecentImageList", ("File_" + std::to_string(i + 1)).c_str(), stored[i]);
  CAppRecentFileList *list = NewList("RecentImageList");
  list->ReadList("RecentImageList", 1);
  EXPECT_EQ((std::vector<std::string>{here, "q:\\absent\\full.elf", there, ""}), Names(*list));
  ASSERT_EQ(list->DroppedEntries().GetSize(), 1);
  EXPECT_STREQ(list->DroppedEntries()[0], "recent-gone.elf");
  for (const std::string &path : {here, there}) DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST_F(RecentListTest, ShrinkingKeepsTheNewestAndRefusedSizesChangeNothing) {
  CAppRecentFileList *list = NewList("RecentFileList");
  ASSERT_EQ(1, list->SetSize(8));
  for (const char *name : {"c:\\n1", "c:\\n2", "c:\\n3", "c:\\n4", "c:\\n5", "c:\\n6", "c:\\n7", "c:\\n8"})
    list->Add(name);
  EXPECT_EQ(0, list->SetSize(17));
  EXPECT_EQ(0, list->SetSize(0));
  EXPECT_EQ(8, list->GetSize());
  EXPECT_EQ(1, list->SetSize(4));
  EXPECT_EQ((std::vector<std::string>{"c:\\n8", "c:\\n7", "c:\\n6", "c:\\n5"}), Names(*list));
  EXPECT_EQ(1, list->SetSize(6));
  EXPECT_EQ((std::vector<std::string>{"c:\\n8", "c:\\n7", "c:\\n6", "c:\\n5", "", ""}), Names(*list));
}

TEST_F(RecentListTest, PopupShowsNumberedEntriesWithAmpersandsDoubled) {
  CAppRecentFileList *list = NewList("RecentFileList");
  ASSERT_EQ(1, list->SetSize(10));
  for (const char *name : {"j.c", "i.c", "h.c", "g.c", "f.c", "e.c", "d.c", "c.c", "b.c", "x&y.c"}) list->Add(name);
  // The entries replace the placeholder; the separator after them stays.
  EXPECT_EQ((std::vector<std::string>{"&1 x&&y.c", "&2 b.c", "&3 c.c", "&4 d.c", "&5 e.c", "&6 f.c", "&7 g.c",
                                      "&8 h.c", "&9 i.c", "&0 j.c", ""}),
            ItemsAfterUpdate(*list));
}

TEST_F(RecentListTest, EntriesBelowTheCurrentDirectoryShowRelativeToIt) {
  char directory[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, directory);
  CAppRecentFileList *list = NewList("RecentFileList");
  list->Add("q:\\other\\b.c");
  list->Add((std::string(directory) + "\\src\\a.c").c_str());
  EXPECT_EQ((std::vector<std::string>{"&1 src\\a.c", "&2 q:\\other\\b.c", ""}), ItemsAfterUpdate(*list));
}

TEST_F(RecentListTest, EmptyListShowsItsPlaceholderDisabled) {
  CAppRecentFileList *list = NewList("RecentFileList");
  UINT state = 0;
  EXPECT_EQ((std::vector<std::string>{"None", ""}), ItemsAfterUpdate(*list, &state));
  EXPECT_NE(0u, state & MF_GRAYED);
}

// ------------------------------------------------------------------ the frame's lists

class FrameRecentTest : public siteman_test::SiteFixture {
 public:
  FrameRecentTest() : SiteFixture(vyx_fakes::ShellKind::kRealShell) {}
  // The frame reads the user's session list when it is made and writes it
  // when it goes: each test starts and ends without one.
  void SetUp() override {
    AfxGetApp()->WriteProfileString("RecentSessionList", nullptr, nullptr);
    SiteFixture::SetUp();
  }
  void TearDown() override {
    SiteFixture::TearDown();
    AfxGetApp()->WriteProfileString("RecentSessionList", nullptr, nullptr);
  }
  CMainFrame *Frame() { return main_frame_.Frame(); }
  // One load the engine was asked for: the file and its processors.
  struct Load {
    std::string name;
    std::vector<CDBE_Processor *> processors;
  };
  // The next calls of a load member record their file request here.
  void CaptureLoads(const char *member, int calls) {
    for (int i = 0; i < calls; i++) {
      vyx_fakes::EngineRequestScript script;
      script.fill = [this](CDBE_Param request, CDBE_Param) {
        CDBEC_FileRequest *file = dynamic_cast<CDBEC_FileRequest *>(request.GetObject());
        if (!file) return;
        Load load;
        load.name = static_cast<const char *>(file->GetName());
        CDBE_Index index(0);
        while (CDBE_Processor *processor = file->GetNextProcessor(index)) load.processors.push_back(processor);
        loads_.push_back(load);
      };
      router_.Script(member, script);
    }
  }
  std::vector<Load> loads_;
};

TEST_F(FrameRecentTest, ImageOfAProcessorNamedByNoneLoadsOntoTheCurrentProcessor) {
  CProcessor *first = AddProcessor("Core0");
  CProcessor *second = AddProcessor("Core1");
  ASSERT_EQ(SITEMAN_Ok, site_->SetCurrentUnit(OwnUnit(second), second));
  struct Case {
    const char *stored_processor;
    CProcessor *expected;
  };
  // stored processor name, processor loaded onto
  const Case kCases[] = {
      {"Core0", first}, {"Core9", second}, {"core0", second}, {"", second}, {nullptr, second},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.stored_processor ? c.stored_processor : "(null)");
    loads_.clear();
    CaptureLoads("LoadImage", 1);
    EXPECT_EQ(1, Frame()->LoadImageByName("c:\\prog.axf", c.stored_processor, nullptr, 0, -1, TRUE, FALSE));
    ASSERT_EQ(1u, loads_.size());
    EXPECT_EQ((std::vector<CDBE_Processor *>{c.expected->GetEngineProcessor()}), loads_[0].processors);
  }
}

TEST_F(FrameRecentTest, NoProcessorRefusesBothLoadsByName) {
  testkit::MessageBoxSink boxes({IDOK});
  EXPECT_EQ(0, Frame()->LoadSymbolsByName("c:\\prog.sym"));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Please select a processor.", boxes.boxes()[0].text);
  EXPECT_EQ(0, Frame()->LoadImageByName("c:\\prog.axf", nullptr, nullptr, 0, -1, TRUE, FALSE));
  EXPECT_EQ(1u, boxes.boxes().size());
  EXPECT_TRUE(router_.CallsOf("LoadSymbols").empty());
  EXPECT_TRUE(router_.CallsOf("LoadImage").empty());
}

TEST_F(FrameRecentTest, SymbolsLoadOntoTheCurrentProcessor) {
  CProcessor *processor = AddProcessor("Core0");
  ASSERT_EQ(SITEMAN_Ok, site_->SetCurrentUnit(OwnUnit(processor), processor));
  CaptureLoads("LoadSymbols", 1);
  EXPECT_EQ(1, Frame()->LoadSymbolsByName("c:\\prog.sym"));
  ASSERT_EQ(1u, loads_.size());
  EXPECT_EQ("c:\\prog.sym", loads_[0].name);
  EXPECT_EQ((std::vector<CDBE_Processor *>{processor->GetEngineProcessor()}), loads_[0].processors);
}

TEST_F(FrameRecentTest, EntryCommandsActOnTheEntryOfTheirPosition) {
  RecordingActions actions;
  CProcessor *processor = AddProcessor("Core0");
  ASSERT_EQ(SITEMAN_Ok, site_->SetCurrentUnit(OwnUnit(processor), processor));
  CMainFrame *frame = Frame();
  for (const char *name : {"c:\\old.ses", "c:\\new.ses"}) frame->AddToRecentSessions(name);
  for (const char *name : {"c:\\old.axf", "c:\\new.axf"}) frame->AddToRecentImages(name);
  frame->SendMessage(WM_COMMAND, ID_RECENT_SESSION_FIRST + 1);
  EXPECT_EQ((std::vector<std::string>{"load c:\\old.ses 1"}), actions.calls);
  CaptureLoads("LoadImage", 1);
  frame->SendMessage(WM_COMMAND, ID_RECENT_IMAGE_FIRST + 1);
  ASSERT_EQ(1u, loads_.size());
  EXPECT_EQ("c:\\old.axf", loads_[0].name);
  // Looking for main, without waiting.
  EXPECT_EQ((std::vector<std::pair<BOOL, BOOL>>{{TRUE, FALSE}}), router_.load_words);
}

TEST_F(FrameRecentTest, EmptyListsAreDisabledInTheFileMenu) {
  CMainFrame *frame = Frame();
  CMenu *bar = frame->GetMenu();
  ASSERT_NE(nullptr, bar);
  CMenu *file = bar->GetSubMenu(0);
  ASSERT_NE(nullptr, file);
  struct Case {
    int position;
    UINT first_id;
  };
  // File menu position, the list's first command
  const Case kCases[] = {
      {13, ID_RECENT_FILE_FIRST},
      {14, ID_RECENT_IMAGE_FIRST},
      {15, ID_RECENT_SYMBOLS_FIRST},
      {16, ID_RECENT_SESSION_FIRST},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.position);
    file->EnableMenuItem(UINT(c.position), MF_BYPOSITION | MF_ENABLED);
    CMenu *popup = file->GetSubMenu(c.position);
    ASSERT_NE(nullptr, popup);
    // Opening the File menu grays the list's entry; opening the list's
    // popup leaves the placeholder disabled.
    testkit::menu_state_after_popup(frame, file->m_hMenu, 0);
    EXPECT_NE(0u, file->GetMenuState(UINT(c.position), MF_BYPOSITION) & MF_GRAYED);
    EXPECT_NE(0u, testkit::menu_state_after_popup(frame, popup->m_hMenu, c.first_id) & MF_GRAYED);
    CString text;
    popup->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ("None", text);
  }
}

}  // namespace recent_list_test
