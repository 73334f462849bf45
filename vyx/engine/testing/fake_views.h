// Fakes of the view bars, text views and documents the engine talks to, and
// the record they keep: every request that reaches a bar's view control (a
// hidden bar passes on only the forced ones), with a copy of the record it
// carried taken at the time, and every action asked of a text view or a
// document.  A test makes one FakeViewLog and reads it; the bars and views
// made over it record there.  GUI thread only; no window is made.
#ifndef VYX_ENGINE_TESTING_FAKE_VIEWS_H
#define VYX_ENGINE_TESTING_FAKE_VIEWS_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework.h"
#include "quillet.h"
#include "text_view_site.h"
#include "view_bar_site.h"

class CSiteDescriptor;

namespace vyx_fakes {

class FakeViewBar;
class FakeTextView;

// The Output view's line record as the fake reads it: the kind and the text
// (the value that follows is not read).
struct OutputRecordHead {
  int kind;
  const char *text;
};

// One request that reached a view control (or, in withheld, one a hidden bar
// kept back).
struct BarRequest {
  IViewBar *bar;        // the fake bar, or the real one that passed the request on
  bool processor_view;  // the bar's descriptor is a processor view
  int view;             // the descriptor's kind index
  CUnit *unit;          // the bar's unit (processor views)
  int code;
  CDBE_Param data;  // VIEW_Init and VIEW_CommandLine: the target object (the real bar's record names it)
  CDBE_Param arg;   // VIEW_Init: the view number
  int force;        // the bar's force flag (VIEW_Init and VIEW_Closing: 1)
  int scope;        // VIEW_Init: the scope given to InitView
  std::vector<unsigned char> record;  // a sized record (its first word is its size), copied
  std::string text;                   // VIEW_Title: the title; Output SITE_Add: the line; console: the IO text
  int kind;       // Output SITE_Add: the line's kind; console and comms: the IO event's kind; else -1
  long sequence;  // order among bar requests, view actions and frame messages
  DWORD thread;   // the thread the request reached the control on
};

// An action asked of a text view or of its document.
struct ViewAction {
  FakeTextView *view;
  std::string action;  // the member's name
  CDBE_Param p;        // its first argument (an engine object, image, address or number)
  CDBE_Param q;        // its second argument
  int flag;            // its last flag (repaint, select)
  long sequence;
};

// Takes what a request's data points to while it is still alive: the title
// text, a console event's kind and text, the Memory view's range, the
// Control view's object records and the Output view's lines.
void TakeRequestSnapshot(BarRequest &request);

class FakeViewLog {
 public:
  std::vector<BarRequest> requests;  // reached the control, in order
  std::vector<BarRequest> withheld;  // not passed on by a hidden bar
  std::map<int, int> answers;        // the control's answer by code; SITEMAN_Ok otherwise
  bool fail_create = false;          // CreateViewWindow makes no window (VIEWBAR_CreateFailed)
  int created = 0;                   // bar windows made
  int deleted = 0;                   // bars deleted
  // Run for every request that reaches a control, after it is recorded.
  std::function<void(const BarRequest &)> on_request;

  std::vector<ViewAction> actions;          // every text view action, in order
  std::map<std::string, int> view_answers;  // ShowPosition and ShowAddress answers by name; 0 otherwise

  // The next sequence number (bar requests, view actions and the frame
  // messages of a fake frame made over this log share it).
  long next_sequence() { return ++sequence_; }

  // The requests that reached the bars of a system view index (0-8), or the
  // bars of a unit's processor view kind (1-11), optionally of one code (-1
  // any), in order.
  std::vector<BarRequest> system_requests(int index, int code = -1) const;
  std::vector<BarRequest> unit_requests(CUnit *unit, int kind, int code = -1) const;
  // The lines of a kind that reached the Output view, in order.
  std::vector<std::string> output_lines(int kind) const;
  // The actions of one view (or of every view, null) named so (empty: any).
  std::vector<ViewAction> view_actions(FakeTextView *view, const std::string &action = std::string()) const;
  // The names of the actions asked of a view, in order.
  std::vector<std::string> action_names(FakeTextView *view) const;

 private:
  long sequence_ = 0;
};

class FakeViewBar : public IViewBar {
 public:
  // The style flags are not read.
  FakeViewBar(FakeViewLog &log, CSiteDescriptor *descriptor, DWORD dwStyleFlags);
  // VIEW_Closing while the control exists; the bar takes itself off its
  // descriptor.
  ~FakeViewBar() override;
  FakeViewBar(const FakeViewBar &) = delete;
  FakeViewBar &operator=(const FakeViewBar &) = delete;

  int CreateViewWindow(CFrameWnd *pFrame, DWORD dwStyle, const RECT &rect, LPCSTR lpszTitle) override;
  int InitView(CTargetObj *pTarget, int nViewNumber, int nScope) override;
  int InitCommandLineView(CUnit *pUnit) override;
  int SetViewTitle(LPCSTR lpszTitle) override;
  int NotifyShown() override;
  int NotifyHidden() override;
  int SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce) override;
  CSiteDescriptor *GetSiteDescriptor() const override { return descriptor_; }
  int GetControlId() const override { return control_id_; }
  CUnit *GetUnit() const override { return unit_; }
  void SetUnit(CUnit *pUnit) override { unit_ = pUnit; }
  BOOL IsBarVisible() const override { return visible_; }
  int GetRequestNesting() const override { return nesting_; }
  void SetBarSize(CSize size) override { size_ = size; }
  void UpdateBarWindow() override { updates_++; }

  // What the test sets and reads.
  void SetVisible(bool visible) { visible_ = visible; }
  void SetRequestNesting(int count) { nesting_ = count; }
  CSize GetBarSize() const { return size_; }
  int GetUpdates() const { return updates_; }
  const RECT &GetCreateRect() const { return rect_; }
  const std::string &GetTitle() const { return title_; }

 private:
  BarRequest Make(int code, CDBE_Param data, CDBE_Param arg, int force) const;
  int Deliver(BarRequest request);

  FakeViewLog &log_;
  CSiteDescriptor *descriptor_;
  CUnit *unit_ = nullptr;
  int control_id_ = -1;
  int nesting_ = 0;
  bool has_control_ = false;
  bool visible_ = false;
  CSize size_;
  int updates_ = 0;
  RECT rect_ = {};
  std::string title_;
};

class FakeTextDocument;

class FakeTextView : public ITextView {
 public:
  explicit FakeTextView(FakeViewLog &log) : log_(log) {}
  FakeTextView(const FakeTextView &) = delete;
  FakeTextView &operator=(const FakeTextView &) = delete;

  ITextDocument *GetTEV3Document() const override;
  CUnit *GetUnit() const override { return unit_; }
  void SetUnit(CUnit *pUnit) override { unit_ = pUnit; }
  int GetSlot() const override { return slot_; }
  void SetSlot(int nSlot) override { slot_ = nSlot; }
  void SetTimeStampText(LPCSTR lpszText) override;
  int GetMode() const override { return mode_; }
  void UpdateFrameTitle() override;
  void SetViewFont(const LOGFONTA *pFont) override;
  void SetTabSize(int nTabSize) override;
  void SetExecutionContext(CDBE_Param p, CDBE_Param q, int nRepaint) override;
  void OnRefresh() override;
  void OnImageRemoved(CDBE_Image *pImage) override;
  void OnImageUnloadedEvent() override;
  void OnImageReloadedEvent() override;
  // Recorded as "UpdateActionPoint" with the point, the change and the
  // extra word as its flag.
  void UpdateActionPoint(CActionPt *pPoint, int nChange, LPARAM lExtra) override;
  int ShowPosition(CDBE_Position *pPosition, int nScroll, int nSelect) override;
  int ShowAddress(unsigned long nAddress, int nScroll, int nSelect) override;
  void ClearExecutionMarkers() override;
  void ToggleInterleave() override;
  void SetDisassemblyMode(unsigned long nMode) override;
  void SetReloadingImage(CImage *pImage) override;
  void ClearReloadingImage() override;
  void OnImageReloaded() override;
  void ActivateViewFrame() override;
  void BringViewToFront() override;
  void InvalidateView() override;

  // How often the view's frame was activated, brought to the front, and the
  // view painted again (not among the recorded actions).
  int activated = 0;
  int brought_to_front = 0;
  int invalidated = 0;

  // From the document.
  void SetMode(int nMode);
  void SetDocument(FakeTextDocument *document) { document_ = document; }
  CString GetTimeStampText() const { return time_stamp_; }

 private:
  void Record(const char *action, CDBE_Param p = 0, CDBE_Param q = 0, int flag = 0);
  int Answer(const char *action) const;

  FakeViewLog &log_;
  FakeTextDocument *document_ = nullptr;
  CUnit *unit_ = nullptr;
  int slot_ = -1;
  int mode_ = kModeSource;
  CString time_stamp_;
};

// A document with its one view; the view's actions and the document's are
// recorded in the view's name.
class FakeTextDocument : public ITextDocument {
 public:
  explicit FakeTextDocument(FakeViewLog &log);
  FakeTextDocument(const FakeTextDocument &) = delete;
  FakeTextDocument &operator=(const FakeTextDocument &) = delete;

  void SetContents(CImage *pImage, CProcessor *pProcessor, CTEV3File *pFile, int nMode) override;
  ITextView *GetView() const override { return const_cast<FakeTextView *>(&view_); }
  CTEV3File *GetFile() const override { return file_; }
  CImage *GetImage() const override { return image_; }
  void SetImage(CImage *pImage) override;
  CProcessor *GetProcessor() const override { return processor_; }
  int GetMode() const override { return mode_; }
  void RefreshDisassembly() override;

  FakeTextView *View() { return &view_; }

 private:
  FakeViewLog &log_;
  FakeTextView view_;
  CTEV3File *file_ = nullptr;
  CImage *image_ = nullptr;
  CProcessor *processor_ = nullptr;
  int mode_ = 0;
};

}  // namespace vyx_fakes

#endif
