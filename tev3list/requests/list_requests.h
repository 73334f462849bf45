// The blocks and records the requests of the lists and rows carry to their
// host through the list's one hook (IRowHost::FireControlEvent, which
// CWatchList implements); the codes are in view_requests.h and the status
// words in status_words.h, both shared with the host.
//
// Every block is owned by the sender, lives on its stack and is valid only
// during the call.  Each is defined once here with named fields.  In the
// 32-bit configuration the sizes and offsets are those the host reads word by
// word (static asserts below); in the 64-bit one every field that carries an
// address is pointer-sized and the records grow to fit.
#ifndef TEV3LIST_LIST_REQUESTS_H
#define TEV3LIST_LIST_REQUESTS_H

#include <cstddef>

#include "command_actions.h"
#include "helpers.h"
#include "row_host.h"
#include "status_words.h"
#include "tev3list_api.h"
#include "view_requests.h"
#include "window_messages.h"

class CUnit;  // the host's execution unit; the library only passes it on
class CListOrgWatchData;
class CWatchAndVarList;

// ------------------------------------------------------------------ target 1 blocks
// REQ_GetThread: the engine thread of a unit.
struct tagREQ_GETTHREAD {
  long size;            // 12 in the 32-bit layout
  CUnit *unit;          // in
  CDBE_Thread *thread;  // out, preset null
};

// REQ_CommandAllowed: whether an action is allowed for a unit.
struct tagREQ_COMMANDALLOWED {
  long size;           // 20 in the 32-bit layout
  long command;        // a GUICommands value
  CUnit *unit;         // the unit asked about
  LONG_PTR processor;  // reserved, 0
  long allowed;        // out, preset FALSE
};

// ------------------------------------------------------------------ target 2 block
// Every router request: four words.  Word 0 is not read by the host
// (REQ_SetStringInChildren writes 16 there); the host writes the status of
// the call into the last.
struct tagROUTER_BLOCK {
  long word0;
  LONG_PTR first;
  LONG_PTR second;
  long status;
};

// ------------------------------------------------------------------ records
// The value cell's record, built by the list for drawing (REQ_FormatValue)
// and editing (REQ_EditValue).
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

// The formats applicable to a value (REQ_QueryFormat); supplied by the
// caller.
struct tagDM_QUERY {
  long size;
  long status;
  long rowKind;  // word 2
  long format;   // word 3: -1 for watch rows, the list's format for register rows
  long word4;
  unsigned long owner;  // word 5: the row's owner identifier (watch rows)
};

// The default format of a value (REQ_QueryDefFormat).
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

// The external format of a display format id (REQ_GetExternalFormat).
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
  CQuillet *context;  // null; the Add Watch dialog puts the evaluation context of the first entry here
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
TEV3LIST_ASSERT_LAYOUT(tagADD_SELECTION, context, 20);
static_assert(sizeof(void *) != 4 || sizeof(tagREQ_GETTHREAD) == 12, "REQ_GetThread block: 12 bytes");
static_assert(sizeof(void *) != 4 || sizeof(tagREQ_COMMANDALLOWED) == 20, "REQ_CommandAllowed block: 20 bytes");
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

// Sends a router request through a row host: word 1 and 2 the arguments,
// the status word preset as given; answers the status word after the call
// (the hook's own return is not read: the answer is in the block).
TEV3LIST_API long SendRouterRequest(IRowHost *host, long code, LONG_PTR first, LONG_PTR second, long preset = 0,
                                    long word0 = 0);
// REQ_GetThread through a row host: the unit's engine thread, null when
// unanswered.
TEV3LIST_API CDBE_Thread *RequestThread(IRowHost *host, CUnit *unit);
// REQ_CommandAllowed through a row host: FALSE when unanswered.
TEV3LIST_API BOOL RequestCommandAllowed(IRowHost *host, GUICommands command, CUnit *unit);

#endif
