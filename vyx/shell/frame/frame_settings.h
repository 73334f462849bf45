// CFrameSettings: the main frame's settings as the settings groups read and
// write them (the application's CFrameSettingsGroups) and the Configure
// Interface pages edit them: the display settings the views copy, the
// display formats, the session and start-up switches, the timed refresh,
// the recent lists' sizes and the session's source directories.  The router
// reads three of them through IRouterSettings.
#ifndef VYX_SHELL_FRAME_FRAME_SETTINGS_H
#define VYX_SHELL_FRAME_FRAME_SETTINGS_H

#include "framework.h"
#include "quillet.h"
#include "router_frame.h"

class CFrameSettings : public IRouterSettings {
 public:
  // The display formats, in the order of their string ids.
  enum { kFormatDecimal, kFormatHex, kFormatDouble, kFormatSingle, kFormatQ15, kFormatQ31, kFormats };
  // The recent lists.
  enum { kRecentFiles, kRecentImages, kRecentSymbols, kRecentSessions, kRecentLists };
  // The tab size the source views expand tabs with.
  enum { kDefaultTabSize = 4 };
  // The settings words of the views' controls, from "Interface\Views":
  // 0 show tooltips, 1 the initial view state.
  enum { kViewWordTooltips, kViewWordInitialState };

  // The fonts at the desktop's text height and the formats' default texts.
  CFrameSettings();

  // ---- IRouterSettings
  int GetReportAllWarnings() const override { return m_bReportAllWarnings; }
  int GetReportExceptions() const override { return m_bReportExceptions; }
  int GetArrayThreshold() const override { return m_nArrayThreshold; }

  long GetViewSettingsWord(int nIndex) const;
  // The source directories: the list read from a ";"-separated text (empty
  // pieces kept); the pieces of one inserted at a position, in order (1);
  // the non-empty ones joined with ";".
  void SetSourcePaths(const CString &strText);
  int InsertSourcePaths(LPCSTR lpszText, int nPosition);
  void GetSourcePaths(CString &rText) const;

  // ---- "Interface\Views"
  LOGFONTA m_lfGeneral;
  LOGFONTA m_lfFixed;
  int m_nInterleave = 0;
  int m_bShowLineNumbers = 1;
  int m_bShowMargin = 1;
  int m_bShowTooltips = 1;
  int m_nTabSize = kDefaultTabSize;
  int m_nInitViewState = 0;  // a new view: 0 docked, 1 undocked, 2 floating
  // ---- "Interface\General"
  int m_bReportExceptions = 1;
  int m_bReportAllWarnings = 0;
  int m_nTargetConnection = 1;
  int m_bAutoSession = 1;  // the application profile's "Auto Session"
  int m_nRecentSizes[kRecentLists] = {4, 4, 4, 4};
  // ---- "Interface\SessionFiles"
  int m_bReselectTarget = 1;
  int m_bReloadImages = 0;
  int m_bRunConfigScript = 0;
  CString m_strConfigScript;
  // ---- "Interface\Formatting"
  int m_bFormatIsUser[kFormats] = {};
  CString m_strFormats[kFormats];
  int m_nArrayThreshold = 16;
  // ---- "Interface\AutoRefresh"
  int m_bTimedRefresh = 0;
  int m_nRefreshInterval = 100;
  int m_bTerminateOnSuspend = 0;
  // ---- "Interface\SourcePaths"
  CStringArray m_sourceDirectories;
};

#endif
