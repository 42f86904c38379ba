// Numbers of the test resources (test_resources.rc), for the script and the
// tests alike.
#pragma once

// Strings: two bundles (1 and 2 in bundle 1, 17 in bundle 2) and one in
// bundle 7; bundle 1 also exists in German.
#define IDS_FIRST 1
#define IDS_SECOND 2
#define IDS_SEVENTEEN 17
#define IDS_WIDE 103

#define IDB_PICTURE24 200
#define IDB_PICTURE24_TOPDOWN 201
#define IDB_PICTURE32 202
#define IDB_PICTURE8 203
#define IDB_PICTURE4 204
#define IDB_PICTURE1 205

#define IDI_TEST 300

#define IDR_DATA 400
#define IDR_FRENCH_ONLY 401
#define IDR_LANGUAGES 402
#define IDR_CEUX_NUMBERED 403

#define IDD_TEST 500
#define IDC_TEST_TEXT 501
