// The site manager as far as the engine router uses it: the Output view, the
// notifications of units and views, the objects made and removed for images
// and processors, the current objects, the console routing, the statistics
// requests and the statistics table.  Status 4 is the site manager's success.
#ifndef VYX_ENGINE_SITEMAN_SITE_MAN_H
#define VYX_ENGINE_SITEMAN_SITE_MAN_H

#include "framework.h"
#include "helpers.h"
#include "quillet.h"

class CImage;
class CProcessor;
class CStatisticTable;
class CUnit;

class CSiteMan {
 public:
  // Writes a line to the Output view: kind 1 engine messages, 2 target
  // console output.
  int WriteToOutput(int kind, const char *text, int value);
  // Sends a site event to a unit's views (code 32 stopped or changed, 55 trace
  // buffer changed, 56 trace packets read, 52 processor modes changed).
  int Notify(CUnit *unit, int code, CDBE_Param data, long arg, int force);
  // Sends a site event to every unit's views and the system views.
  int NotifyAllUnits(int code, CDBE_Param data, long arg, int force);
  // Sends a site event to the Registers views of a unit.
  int NotifyRegisterViews(CUnit *unit, int code, CDBE_Param data);

  int UnloadImage(CImage *image);
  int LoadedImage(CDBE_Image *image, CDBEC_Event *event, BOOL symbols_only);
  int ReloadedImage(CDBE_Image *image, CDBEC_Event *event);
  int AddProcessorObject(CDBE_Processor *processor);
  int SelectProcessor(CProcessor *processor);
  // Answer 4; the object is null when there is none.
  int GetCurrentUnit(CUnit *&unit);
  int GetCurrentProcessor(CProcessor *&processor);

  int OnRegisterChanged(CDBE_Param item);

  // Console requests of the target: to the comms channel view, to the
  // console view, and the console view told that the program was stopped.
  int RouteIORequest(CTEV3IORequest *request);
  int RouteIOToConsole(CTEV3IORequest *request);
  int NotifyConsoleStop(CDBE_Param object);

  // Statistics requests of the router's dispatcher (8 done, 14342 failed).
  unsigned long AddStatistic(LONG_PTR word1);
  unsigned long DeleteStatistic(LONG_PTR word1);
  unsigned long CopyStatistics(LONG_PTR word1);
  unsigned long RefreshStatistics(LONG_PTR word1, LONG_PTR word2);
  CStatisticTable *GetStatisticTable();
};

#endif
