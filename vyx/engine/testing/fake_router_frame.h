// The fake main frame of the router: a hidden frame window (the router's
// window is its child) that records what the router gave it and asked of it
// (progress, flags, tracing, run polling, sessions restored, source paths
// applied, status messages, and the messages posted and sent to it) and
// answers the settings a test sets.  It is each of the router's small
// interfaces of the frame itself.  The window is made on first use of
// Window(), on the calling thread.
#ifndef VYX_ENGINE_TESTING_FAKE_ROUTER_FRAME_H
#define VYX_ENGINE_TESTING_FAKE_ROUTER_FRAME_H

#include <string>
#include <vector>

#include "router_frame.h"

namespace vyx_fakes {

class FakeRouterFrame : public CFrameWnd,
                        public IRouterFrame,
                        public IRouterSettings,
                        public IRouterProgress,
                        public IRouterConnection,
                        public IRouterTracing,
                        public IRouterSessions {
 public:
  FakeRouterFrame() = default;
  ~FakeRouterFrame() override;
  FakeRouterFrame(const FakeRouterFrame &) = delete;
  FakeRouterFrame &operator=(const FakeRouterFrame &) = delete;

  // The frame's window, made when it has none.
  CWnd *Window();
  // What it was given forgotten and the answers back to their defaults (the
  // window stays).
  void Clear();

  // Each of the router's interfaces is the fake itself.
  IRouterSettings *GetRouterSettings() override { return this; }
  IRouterProgress *GetRouterProgress() override { return this; }
  IRouterConnection *GetRouterConnection() override { return this; }
  IRouterTracing *GetRouterTracing() override { return this; }
  IRouterSessions *GetRouterSessions() override { return this; }
  int GetReportAllWarnings() const override { return report_all_warnings; }
  int GetReportExceptions() const override { return report_exceptions; }
  int GetArrayThreshold() const override { return array_threshold; }
  void SetStatusMessage(const char *text) override;
  void BeginProgress(UINT nTextId) override { progress_begun.push_back(nTextId); }
  void EndProgress() override { progress_ended++; }
  void CheckRunningProcessors(int) override { running_checked++; }
  BOOL GetCapabilityFlag() const override { return capability; }
  void SetCapabilityFlag(BOOL bOn) override { capability = bOn; }
  void SetConnectWarning(BOOL bOn) override { connect_warning = bOn; }
  BOOL IsTracingEnabled() const override { return tracing; }
  int EnableTracing(BOOL bOn) override;
  int StartTracing() override {
    tracing_started++;
    return 1;
  }
  int StopTracing() override {
    tracing_stopped++;
    return 1;
  }
  int GetReprogramCount() const override { return reprogram_count; }
  void ReprogramPrizm() override { reprogrammed++; }
  void StartRunPolling(CDBE_Thread *pThread) override { run_polling.push_back(pThread); }
  void RestoreImageSession(CImage *pImage, int) override { sessions_restored.push_back(pImage); }
  void SaveImageSession(CImage *pImage) override { sessions_saved.push_back(pImage); }
  CStringArray &GetSourceDirectories() override { return source_directories; }
  void ApplySourcePaths() override { source_paths_applied++; }
  CDBE_Target *GetConnectedEngineTarget() const override { return connected_target; }
  void PostFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // How many of a message were posted (of one command, for WM_COMMAND sent).
  int Posted(UINT message) const;
  int Sent(UINT message, WPARAM command = 0) const;

  // ---- the answers a test sets
  int report_all_warnings = 0;
  int report_exceptions = 1;
  int array_threshold = 16;
  BOOL capability = FALSE;
  BOOL tracing = FALSE;
  int reprogram_count = 0;
  CDBE_Target *connected_target = nullptr;

  // ---- what it was given
  struct StatusMessage {
    std::string text;
    DWORD thread;
  };
  struct FrameMessage {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  };
  std::vector<StatusMessage> status_messages;
  std::vector<UINT> progress_begun;
  int progress_ended = 0;
  int running_checked = 0;
  BOOL connect_warning = FALSE;
  int tracing_started = 0;
  int tracing_stopped = 0;
  std::vector<BOOL> tracing_switched;
  int reprogrammed = 0;
  std::vector<CDBE_Thread *> run_polling;
  std::vector<CImage *> sessions_restored;
  std::vector<CImage *> sessions_saved;
  CStringArray source_directories;
  int source_paths_applied = 0;
  std::vector<FrameMessage> posted;
  std::vector<FrameMessage> sent;

 protected:
  void PostNcDestroy() override {}  // the test owns the object
};

}  // namespace vyx_fakes

#endif
