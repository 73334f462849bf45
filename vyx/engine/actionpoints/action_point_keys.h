// The names of the session sections and keys that keep the action points:
// one subsection per point below "Breakpoints" and "Watchpoints", numbered
// from 1 in list order per kind.  The 64-bit values are two keys, the name
// with "Lo" and "Hi" appended.
//
// | key                      | type   | kind       | meaning                                   |
// |--------------------------|--------|------------|-------------------------------------------|
// | Processor                | string | both       | the name of the point's unit              |
// | Target Count             | int    | both       | target count                              |
// | Condition                | string | both       | condition                                 |
// | Action                   | int    | both       | 0 stop, 1 log the text and go on          |
// | Log Text                 | string | both       | action text                               |
// | State                    | int    | both       | 0 enabled, 1 disabled, 3 not created      |
// | Parent Image             | string | both       | the engine point's parent image, or empty |
// | Set By Source Pos        | int    | breakpoint | 1 when set by source position             |
// | Image                    | string | breakpoint | the position's image                      |
// | File                     | string | breakpoint | the position's source file                |
// | Line                     | int    | breakpoint | line number, counted from 1               |
// | Column                   | int    | breakpoint | column as the engine keeps it             |
// | Address                  | 64-bit | breakpoint | the position's assembly line address      |
// | Breakpoint Size          | int    | breakpoint | breakpoint size                           |
// | Item                     | string | watchpoint | first expression                          |
// | Value                    | string | watchpoint | second expression                         |
// | Have Scope Info          | int    | watchpoint | 1 when the point carries scope information|
// | Scope Start              | 64-bit | watchpoint | start address of the scope                |
// | Watchpoint Forced Size   | int    | watchpoint | 1 when the size is forced                 |
// | Watchpoint Size          | int    | watchpoint | the forced size                           |
#ifndef VYX_ENGINE_ACTIONPOINTS_ACTION_POINT_KEYS_H
#define VYX_ENGINE_ACTIONPOINTS_ACTION_POINT_KEYS_H

inline constexpr char kBreakPointsSection[] = "Breakpoints";
inline constexpr char kWatchPointsSection[] = "Watchpoints";

inline constexpr char kKeyProcessor[] = "Processor";
inline constexpr char kKeyTargetCount[] = "Target Count";
inline constexpr char kKeyCondition[] = "Condition";
inline constexpr char kKeyAction[] = "Action";
inline constexpr char kKeyLogText[] = "Log Text";
inline constexpr char kKeyState[] = "State";
inline constexpr char kKeyParentImage[] = "Parent Image";
inline constexpr char kKeySetBySourcePos[] = "Set By Source Pos";
inline constexpr char kKeyImage[] = "Image";
inline constexpr char kKeyFile[] = "File";
inline constexpr char kKeyLine[] = "Line";
inline constexpr char kKeyColumn[] = "Column";
inline constexpr char kKeyAddress[] = "Address";
inline constexpr char kKeyBreakPointSize[] = "Breakpoint Size";
inline constexpr char kKeyItem[] = "Item";
inline constexpr char kKeyValue[] = "Value";
inline constexpr char kKeyHaveScopeInfo[] = "Have Scope Info";
inline constexpr char kKeyScopeStart[] = "Scope Start";
inline constexpr char kKeyWatchPointForcedSize[] = "Watchpoint Forced Size";
inline constexpr char kKeyWatchPointSize[] = "Watchpoint Size";

#endif
