// String ids of the storage tests' own key and value names, added to the
// program's string table by storage_tests.rc.
#ifndef VYX_ENGINE_STORAGE_TESTS_STORAGE_TEST_STRINGS_H
#define VYX_ENGINE_STORAGE_TESTS_STORAGE_TEST_STRINGS_H

#define IDS_TEST_NUMBER   47100  // a REG_DWORD value
#define IDS_TEST_TEXT     47101  // a REG_SZ value
#define IDS_TEST_BYTES    47102  // a REG_BINARY value of four bytes
#define IDS_TEST_MISSING  47103  // a value that is never written
#define IDS_TEST_STRING   47104  // the value GetString reads into a small buffer
#define IDS_TEST_SUBKEY   47105  // a subkey name
#define IDS_TEST_UNLISTED 47111  // an id with no text in the table

#endif
