// The fake main frame of the site manager: what it was given (status bar
// names, recent lists, sessions, processor-view commands, Search Memory
// calls, frame messages) and the answers a test sets (interleave setting,
// view-settings words), and the host of fake view bars and text documents
// (IViewHost) with the docking library's records a test sets (bar sizes and
// open states).  No window is made: the frame's window is null.
#ifndef VYX_ENGINE_TESTING_FAKE_MAIN_FRAME_H
#define VYX_ENGINE_TESTING_FAKE_MAIN_FRAME_H

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fake_views.h"
#include "site_frame.h"
#include "view_host.h"

namespace vyx_fakes {

class FakeMainFrame : public ISiteFrame, public IViewHost {
 public:
  // Bars, views and frame messages record into the log.
  explicit FakeMainFrame(FakeViewLog &log);
  ~FakeMainFrame() override;
  FakeMainFrame(const FakeMainFrame &) = delete;
  FakeMainFrame &operator=(const FakeMainFrame &) = delete;

  // ---- ISiteFrame
  void SetStatusImageName(LPCSTR lpszName) override;
  void SetStatusUnitName(LPCSTR lpszName) override;
  void AddToRecentImages(LPCSTR lpszPath) override;
  void AddToRecentSymbols(LPCSTR lpszPath) override;
  void SaveImageSession(CImage *pImage) override { saved_sessions.push_back(pImage); }
  void OpenProcessorView(int nKind) override { processor_view_commands.push_back(nKind); }
  int GetInterleaveSetting() const override { return interleave_setting; }
  long GetViewSettingsWord(int nIndex) const override;
  void ShowSearchMemoryDlg(CUnit *pUnit, unsigned long nStart, unsigned long nLength, LPCSTR lpszText) override;
  void SendFrameMessage(UINT message) override;

  // ---- IViewHost
  IViewBar *NewViewBar(CSiteDescriptor *descriptor, DWORD dwStyleFlags) override;
  CFrameWnd *GetFrameWnd() override { return nullptr; }
  void GetFrameRect(RECT &rect) const override { rect = frame_rect; }
  void ShowViewBar(IViewBar *bar, BOOL bShow) override;
  void ActivateFloatingFrame(IViewBar *bar) override { floating_activated.push_back(bar); }
  CSize GetBarSize(UINT nControlId, DWORD dwDockStyle, int nViewState, LPCSTR lpszInstanceKey) override;
  BOOL IsWindowOpen(UINT nControlId, LPCSTR lpszInstanceKey) override;
  int GetViewState() const override { return view_state; }
  void BeginViewRestore() override { restores_begun++; }
  void EndViewRestore() override { restores_ended++; }
  CDocumentTemplate *GetFirstDocTemplate() override { return has_template ? &template_ : nullptr; }
  ITextDocument *OpenTextDocument(CDocumentTemplate *doc_template) override;

  // A bar of the descriptor made and created as the site manager makes one,
  // with the unit, added to the descriptor and shown or hidden.
  FakeViewBar *OpenBar(CSiteDescriptor *descriptor, CUnit *unit = nullptr, bool shown = true);
  // A document of the template, in a mode, with a file, its view attached by
  // the caller.
  FakeTextDocument *NewDocument();

  // ---- what it was given
  struct FrameMessage {
    UINT message;
    long sequence;  // shared with the bar requests and view actions of the log
  };
  struct SearchMemoryCall {
    CUnit *unit;
    unsigned long start;
    unsigned long length;
    std::string text;
  };
  std::vector<std::string> status_image_names;
  std::vector<std::string> status_unit_names;
  std::vector<std::string> recent_images;
  std::vector<std::string> recent_symbols;
  std::vector<CImage *> saved_sessions;
  std::vector<int> processor_view_commands;
  std::vector<SearchMemoryCall> search_memory;
  std::vector<FrameMessage> messages;
  std::vector<IViewBar *> floating_activated;
  struct BarSizeQuery {
    UINT control_id;
    DWORD dock_style;
    int view_state;
    std::string key;
  };
  std::vector<BarSizeQuery> bar_size_queries;
  std::vector<std::string> open_state_keys;  // the instance keys IsWindowOpen was asked with
  int restores_begun = 0;
  int restores_ended = 0;
  // Run inside AddToRecentImages, after it is recorded, when set.
  std::function<void()> on_recent_image;

  // ---- the answers a test sets
  int interleave_setting = 0;
  long view_settings[2] = {0, 0};
  RECT frame_rect = {0, 0, 600, 440};
  int view_state = 0;
  std::map<UINT, CSize> bar_sizes;  // by control id; CSize(0, 0) otherwise
  std::set<UINT> open_windows;      // control ids recorded open
  bool has_template = true;         // a first document template exists

  FakeViewLog &log;

 private:
  CMultiDocumentTemplate template_;
  std::vector<std::unique_ptr<FakeTextDocument>> documents_;
};

}  // namespace vyx_fakes

#endif
