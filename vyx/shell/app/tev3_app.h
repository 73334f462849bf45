// The application object as far as the engine router and the watch-only list
// use it: the objects it owns.  GetTEV3App answers the program's one
// application object.
#ifndef VYX_SHELL_APP_TEV3_APP_H
#define VYX_SHELL_APP_TEV3_APP_H

class CActionPtList;
class CCommandState;
class CRouter;
class CSiteMan;

class CTEV3App {
 public:
  // Null before the object is made and after the main frame's closing
  // deleted it.
  CSiteMan *GetSiteMan() const;
  CCommandState *GetCommandState() const;
  CRouter *GetRouter() const;
  CActionPtList *GetActionPtList() const;
};

CTEV3App *GetTEV3App();

#endif
