// Resource ids of the list library: its two dialogs with their controls, its
// strings and its tree icons.  Plain definitions, read by the resource
// compiler and by the code.
#ifndef TEV3LIST_RESOURCES_TEV3LIST_RES_H
#define TEV3LIST_RESOURCES_TEV3LIST_RES_H

// Default Display Options.
#define IDD_DISPLAY_OPTIONS    170
#define IDC_FORMAT_TREE        4601
#define IDC_APPLY_TO_GROUP     4605
#define IDC_APPLY_ALL          4606
#define IDC_APPLY_DEFAULT_ONLY 4607

// Array Expansion.
#define IDD_ARRAY_EXPANSION 171
#define IDC_EXPAND_ALL      1722
#define IDC_LIMIT_EXPANSION 1723
#define IDC_START_ELEMENT   1725
#define IDC_END_ELEMENT     1726
#define IDC_ARRAY_CAPTION   1727
#define IDC_END_LABEL       1728
#define IDC_START_LABEL     1729

// The Help button of both dialogs.
#define IDC_TEV3LIST_HELP 57670

// Strings: the Array Expansion dialog's two warnings and the message of an
// empty selection.
#define IDS_ARRAY_CAPACITY      1
#define IDS_ARRAY_ELEMENT_LIMIT 2
#define IDS_NO_VALID_ITEMS      3

// The tree glyphs, in the order the list loads them.
#define IDI_EXPAND        130
#define IDI_CONTRACT      131
#define IDI_NO_IMAGE      132
#define IDI_ITEM_IN_SET   133
#define IDI_LAST_ITEM     134
#define IDI_LINE_DOWN     135
#define IDI_LINE_ACROSS   136
#define IDI_CONTRACT_LINE 137
#define IDI_CONTRACT_LAST 138
#define IDI_EXPAND_LINE   139
#define IDI_EXPAND_LAST   140

#endif
