// The requests the lists and rows send to their host through the list's one
// hook (CWatchList::FireControlEvent), the blocks and records those requests
// carry, and the status codes of the library.
//
// Every block is owned by the sender, lives on its stack and is valid only
// during the call.  Each is defined once here with named fields.  In the
// 32-bit configuration the sizes and offsets are those the host reads word by
// word (static asserts below); in the 64-bit one every field that carries an
// address is pointer-sized and the records grow to fit.
#ifndef TEV3LIST_LIST_REQUESTS_H
#define TEV3LIST_LIST_REQUESTS_H

#include <cstddef>

#include "entry/tev3list_api.h"
#include "helpers.h"

class CUnit;  // the host's execution unit; the library only passes it on
class CListOrgWatchData;
class CWatchAndVarList;
class CWatchList;

// Status codes of the library: the two low bits are the severity, so
// (status & 3) == 0 is success.
enum tagLIST_STATUS : unsigned long {
  LIST_AddedToSelection = 4,   // rows were added to the selection
  LIST_RouterDone = 8,         // the router's success; the child-string operations
  LIST_Success = 28,           // success
  LIST_CannotExpand = 31,      // the row cannot be expanded
  LIST_ColumnRefused = 542,    // the list view refused a column set-up
  LIST_ClearRefused = 798,     // the list view refused to clear
  LIST_NoIDExpression = 1310,  // the row has no identifying expression
  LIST_NotDone = 1566,         // nothing to expand or contract, refused, cancelled
  LIST_NoValidRows = 8966,     // no valid rows to add
  LIST_CopyAccepted = 13634,   // accepted by CListOrgWatchData::Copy despite its severity bits
};

// Whether a status is a success by its severity bits.
inline bool ListStatusOK(unsigned long status) { return (status & 3) == 0; }

// The status a host writes for a request code it does not serve.
enum { LIST_UnknownRequest = 266 };
// The preset of the status words the host writes (record word 2, default
// format word 1, external format word 4).
enum { LIST_StatusPreset = 32 };

// Request codes (target 1: site manager; target 2: router).
enum tagLIST_REQUEST : long {
  REQ_GetThread = 19,
  REQ_ArrayExpansionLimit = 53,
  REQ_CommandAllowed = 54,
  REQ_ReadValue = 78,
  REQ_CopyExpression = 79,
  REQ_EvaluateValues = 80,
  REQ_WriteValue = 81,
  REQ_SetStringInChildren = 83,
  REQ_ReleaseValue = 84,
  REQ_GetChildren = 92,
  REQ_FormatValue = 95,
  REQ_EditValue = 97,
  REQ_QueryFormat = 98,
  REQ_QueryDefFormat = 99,
  REQ_EnumDisplayFormats = 103,
  REQ_GetExternalFormat = 106,
};

// Actions asked of the host through request 54 (the host's action numbers).
enum GUICommands : long {
  GUI_RegisterExpand = 75,
  GUI_WatchExpand = 86,
};

// Edit results of request 97 that mean a new value was entered.
enum { LIST_EditEntered1 = 533, LIST_EditEntered2 = 789, LIST_EditEntered3 = 1045 };
inline bool ListEditEntered(long result) {
  return result == LIST_EditEntered1 || result == LIST_EditEntered2 || result == LIST_EditEntered3;
}

// Private messages to the application's main window around the value editor.
enum { WM_LIST_EDIT_BEGIN = 0x2B6E, WM_LIST_EDIT_END = 0x2B6F };

// ------------------------------------------------------------------ target 1 blocks
// Request 19: the engine thread of a unit.
struct tagREQ_GETTHREAD {
  long size;            // 12 in the 32-bit layout
  CUnit *unit;          // in
  CDBE_Thread *thread;  // out, preset null
};

// Request 54: whether an action is allowed for a unit.
struct tagREQ_COMMANDALLOWED {
  long size;           // 20 in the 32-bit layout
  long command;        // a GUICommands value
  CUnit *unit;         // the unit asked about
  LONG_PTR processor;  // reserved, 0
  long allowed;        // out, preset FALSE
};

// ------------------------------------------------------------------ target 2 block
// Every router request: four words.  Word 0 is not read by the host (request
// 83 writes 16 there); the host writes the status of the call into the last.
struct tagROUTER_BLOCK {
  long word0;
  LONG_PTR first;
  LONG_PTR second;
  long status;
};

// ------------------------------------------------------------------ records
// The value cell's record, built by the list for drawing (request 95) and
// editing (request 97).
struct CDisplayData {
  long size;               // word 0: 80 in the 32-bit layout
  long one;                // word 1: 1
  long status;             // word 2: status or edit result, preset 32, written by the host
  long rowKind;            // word 3
  RECT cell;               // words 4 to 7: the value cell
  CWatchAndVarList *list;  // word 8
  HDC dc;                  // word 9: where to draw
  CQuillet *object;        // word 10: the row's CDBE_Value or CDBE_Reg
  CUnit *unit;             // word 11
  long word12;             // word 12: 1
  long word13;             // not set by the list
  long word14;             // word 14: 0
  long word15;             // not set by the list
  long word16;             // not set by the list
  const char *text;        // word 17: kept for the host, empty
  const char *annotation;  // word 18: shown by the host with the value
  CString *output;         // word 19: null from the list; the text a host formats into (automation)

  // A record ready for a row: size, the presets and the words the list sets
  // to fixed values; the rest zero.
  static CDisplayData Make() {
    CDisplayData d{};
    d.size = static_cast<long>(sizeof(CDisplayData));
    d.one = 1;
    d.status = LIST_StatusPreset;
    d.word12 = 1;
    d.text = "";
    d.annotation = "";
    return d;
  }
};

// The formats applicable to a value (request 98); supplied by the caller.
struct tagDM_QUERY {
  long size;
  long status;
  long rowKind;  // word 2
  long format;   // word 3: -1 for watch rows, the list's format for register rows
  long word4;
  unsigned long owner;  // word 5: the row's owner identifier (watch rows)
};

// The default format of a value (request 99).
struct tagDM_DEFAULT {
  long size;             // word 0: 28 in the 32-bit layout
  long status;           // word 1: preset 32
  long rowKind;          // word 2
  long format;           // word 3: the list's display format
  unsigned long owner;   // word 4: the row's owner identifier
  const char *name;      // word 5: the value's name or the register's
  const char *bankName;  // word 6: null for watch rows, the register bank's name

  static tagDM_DEFAULT Make() {
    tagDM_DEFAULT d{};
    d.size = static_cast<long>(sizeof(tagDM_DEFAULT));
    d.status = LIST_StatusPreset;
    return d;
  }
};

// The external format of a display format id (request 106).
struct tagEXTERNAL_FORMAT {
  CString *name;         // word 0: receives the format's name
  CString *parameters;   // word 1: receives its parameters
  long zero;             // word 2: 0
  unsigned long format;  // word 3: the display format id asked about
  long status;           // word 4: preset 32, the request's status
};

// One row of a selection for an "add to view" command (appended to the
// caller's array, owned by the array's owner).
struct tagADD_SELECTION {
  long size;  // 24 in the 32-bit layout
  CListOrgWatchData *row;
  long option;   // the caller's option word
  CString text;  // empty
  CUnit *unit;
  long zero;
};

#define TEV3LIST_ASSERT_LAYOUT(type, field, offset32) \
  static_assert(sizeof(void *) != 4 || offsetof(type, field) == (offset32), #type "::" #field)

TEV3LIST_ASSERT_LAYOUT(tagREQ_GETTHREAD, thread, 8);
TEV3LIST_ASSERT_LAYOUT(tagREQ_COMMANDALLOWED, unit, 8);
TEV3LIST_ASSERT_LAYOUT(tagREQ_COMMANDALLOWED, allowed, 16);
TEV3LIST_ASSERT_LAYOUT(tagROUTER_BLOCK, first, 4);
TEV3LIST_ASSERT_LAYOUT(tagROUTER_BLOCK, second, 8);
TEV3LIST_ASSERT_LAYOUT(tagROUTER_BLOCK, status, 12);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, status, 8);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, rowKind, 12);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, cell, 16);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, list, 32);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, dc, 36);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, object, 40);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, unit, 44);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, word12, 48);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, word14, 56);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, text, 68);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, annotation, 72);
TEV3LIST_ASSERT_LAYOUT(CDisplayData, output, 76);
TEV3LIST_ASSERT_LAYOUT(tagDM_QUERY, rowKind, 8);
TEV3LIST_ASSERT_LAYOUT(tagDM_QUERY, format, 12);
TEV3LIST_ASSERT_LAYOUT(tagDM_QUERY, owner, 20);
TEV3LIST_ASSERT_LAYOUT(tagDM_DEFAULT, owner, 16);
TEV3LIST_ASSERT_LAYOUT(tagDM_DEFAULT, name, 20);
TEV3LIST_ASSERT_LAYOUT(tagDM_DEFAULT, bankName, 24);
TEV3LIST_ASSERT_LAYOUT(tagEXTERNAL_FORMAT, format, 12);
TEV3LIST_ASSERT_LAYOUT(tagEXTERNAL_FORMAT, status, 16);
TEV3LIST_ASSERT_LAYOUT(tagADD_SELECTION, row, 4);
TEV3LIST_ASSERT_LAYOUT(tagADD_SELECTION, option, 8);
TEV3LIST_ASSERT_LAYOUT(tagADD_SELECTION, text, 12);
TEV3LIST_ASSERT_LAYOUT(tagADD_SELECTION, unit, 16);
TEV3LIST_ASSERT_LAYOUT(tagADD_SELECTION, zero, 20);
static_assert(sizeof(void *) != 4 || sizeof(tagREQ_GETTHREAD) == 12, "request 19 block: 12 bytes");
static_assert(sizeof(void *) != 4 || sizeof(tagREQ_COMMANDALLOWED) == 20, "request 54 block: 20 bytes");
static_assert(sizeof(void *) != 4 || sizeof(tagROUTER_BLOCK) == 16, "router blocks: four words");
static_assert(sizeof(void *) != 4 || sizeof(CDisplayData) == 80, "CDisplayData: 80 bytes");
static_assert(sizeof(void *) != 4 || sizeof(tagDM_DEFAULT) == 28, "tagDM_DEFAULT: 28 bytes");
static_assert(sizeof(void *) != 4 || sizeof(tagEXTERNAL_FORMAT) == 20, "external format record: 5 words");
static_assert(sizeof(void *) != 4 || sizeof(tagADD_SELECTION) == 24, "tagADD_SELECTION: 24 bytes");
// Address fields are pointer-sized in both configurations.
static_assert(sizeof(tagROUTER_BLOCK::first) == sizeof(void *) && sizeof(CDisplayData::annotation) == sizeof(void *),
              "address fields are pointer-sized");
static_assert(sizeof(tagADD_SELECTION::text) == sizeof(void *), "CString is one pointer");
#undef TEV3LIST_ASSERT_LAYOUT

// Sends a router request through a list: word 1 and 2 the arguments, the
// status word preset as given; answers the status word after the call (the
// hook's own return is not read: the answer is in the block).
TEV3LIST_API long SendRouterRequest(CWatchList *list, long code, LONG_PTR first, LONG_PTR second, long preset = 0,
                                    long word0 = 0);

#endif
