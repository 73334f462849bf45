// The status words of the windowed side that cross from one part to another:
// answered by an operation of the list library, the router, the site
// manager, a view bar or an automation member, or written into a request
// block.  Every status is 32 bits whose two low bits are its severity (0
// none, 1 warning, 2 error, 3 fatal): callers test (status & 3) == 0 for
// success and compare a value only where its name is meant.  Where a value
// means different things to different operations, each meaning has its name.
#ifndef QOR_WINDOWED_STATUS_WORDS_H
#define QOR_WINDOWED_STATUS_WORDS_H

// Whether a status is a success by its severity bits.
inline bool StatusOK(unsigned long status) { return (status & 3) == 0; }

// ---- the list library
enum tagLIST_STATUS : unsigned long {
  LIST_AddedToSelection = 4,   // rows were added to the selection
  LIST_Success = 28,           // success
  LIST_CannotExpand = 31,      // the row cannot be expanded
  LIST_StatusPreset = 32,      // the preset of a status word the host writes (record word 2, default format word 1,
                               // external format word 4)
  LIST_ColumnRefused = 542,    // the list view refused a column set-up
  LIST_ClearRefused = 798,     // the list view refused to clear
  LIST_NoIDExpression = 1310,  // the row has no identifying expression
  LIST_NotDone = 1566,         // nothing to expand or contract, refused, cancelled
  LIST_NoValidRows = 8966,     // no valid rows to add
  LIST_CopyAccepted = 13634,   // accepted by CListOrgWatchData::Copy despite its severity bits
  // The edit results of REQ_EditValue that mean a new value was entered.
  LIST_EditEntered1 = 533,
  LIST_EditEntered2 = 789,
  LIST_EditEntered3 = 1045,
};
inline bool ListEditEntered(long result) {
  return result == LIST_EditEntered1 || result == LIST_EditEntered2 || result == LIST_EditEntered3;
}

// ---- the engine router (also the status of a target-2 request block)
enum tagROUTER_STATUS : unsigned long {
  ROUTER_Ok = 8,                  // done; also the list's child-string operations
  ROUTER_EDMListFailed = 10,      // a listed display-format control could not be read or created
  ROUTER_NoMemory = 11,           // a control host could not be allocated
  ROUTER_UnknownRequest = 266,    // a target-2 request code the router does not serve
  ROUTER_DefaultEDMFailed = 523,  // the default display-format control's strings or control are missing
  ROUTER_WindowFailed = 779,      // the router window or the engine control was not made
  ROUTER_ReloadConfirmed = 1034,  // the image changed since its load and the user chose to load it anew
  ROUTER_ConnectFailed = 1035,
  ROUTER_ReloadRefused = 1290,  // the image changed since its load and the user kept it: nothing reloads
  ROUTER_TargetLoadFailed = 1291,
  ROUTER_StatisticsFailed = 14342,  // a statistics request the site manager could not serve
};

// ---- the site manager (also the status of most target-1 request blocks)
enum tagSITEMAN_STATUS : int {
  SITEMAN_Ok = 4,
  SITEMAN_PointMade = 8,          // REQ_TogglePointAtAddress: a breakpoint was made
  SITEMAN_BadId = 262,            // bad id, or an object of the wrong kind
  SITEMAN_BadChildId = 518,       // LinkParentChildById: bad or zero child id
  SITEMAN_EndOfWalk = 773,        // end of an enumeration
  SITEMAN_BadParentId = 774,      // LinkParentChildById: bad or zero parent id
  SITEMAN_BadContainedId = 1030,  // LinkContainedById: bad or zero object id
  SITEMAN_BadContainerId = 1286,  // LinkContainedById: bad or zero container id
  SITEMAN_NotCurrentable = 1542,  // an object of a kind that cannot be made current
  SITEMAN_EmptySlot = 1542,       // CUnit::RemoveSite: the slot is empty or outside
  SITEMAN_WrongProcessor = 1798,  // a processor that does not match the unit, or not a processor
  SITEMAN_NoRegister = 1798,      // no register of that bank and name
  SITEMAN_NotImage = 2054,        // not an image (also: no document template for the source files)
  SITEMAN_NoUnit = 2566,          // no unit (or not a unit), or no position
  SITEMAN_NoView = 3078,          // the document template made no view
  SITEMAN_IncompletePosition = 3334,
  SITEMAN_BarNotMade = 7686,  // a bar or its view was not made
  SITEMAN_NotMade = 7942,     // an object, document or breakpoint was not made
  SITEMAN_NoFurtherUnit = 8966,
  SITEMAN_BarAlreadyOpen = 11526,  // the single-instance bar was open already (shown instead)
  SITEMAN_NoImageObject = 14086,
};

// ---- a view bar
enum tagVIEWBAR_STATUS : int {
  VIEWBAR_CreateFailed = 8710,  // no instance was free, or the bar window was not made
};

// ---- a view control (its answer to a request of its bar)
enum tagVIEWCONTROL_STATUS : int {
  VIEWCTL_Ok = 4,              // served; also the answer to a site event the control does not use
  VIEWCTL_BadRequest = 16134,  // a null or short record, or a request after the view was ended
};

// ---- the automation members of the target objects
enum tagAUTO_STATUS : unsigned long {
  AUTO_ActionRefused = 334,   // the command availability check refused
  AUTO_NoPosition = 590,      // no position (or context) given
  AUTO_WrongObject = 846,     // no engine object, or one of the wrong class (a watchpoint's member
                              // called on a breakpoint, or the other way round)
  AUTO_NoCollection = 1102,   // a list request failed or a collection was not made
  AUTO_PointNotKept = 1614,   // an action point set on the target could not be added to the list
  AUTO_BadRange = 1870,       // a memory size or length outside 1 to AUTO_MaxMemoryRange bytes, or more
                              // than AUTO_MaxCollection lines asked for
  AUTO_BadValue = 2126,       // a value the member does not take (a count below 1, a breakpoint size
                              // other than 0, 16 and 32)
  AUTO_TargetRunning = 2382,  // the command availability refused while the processor runs
};

// The largest block of target memory an automation member reads, fills or
// saves at once (16 MB).
constexpr unsigned long AUTO_MaxMemoryRange = 0x1000000;
// The most items a collection hands out (its Count is a 16-bit number).
constexpr unsigned long AUTO_MaxCollection = 0x7FFF;

#endif
