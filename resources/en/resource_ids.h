// Resource ids shared by the plug-in's code and its resources.
#pragma once

// Strings
constexpr unsigned IDS_BY_LINE = 2;
constexpr unsigned IDS_COLOR_WHITE = 3;  // ids 3 to 11: the colour names, in list order
constexpr unsigned IDS_MEMORY_ALLOCATION = 100;
constexpr unsigned IDS_UNEXPECTED_NULL = 101;
constexpr unsigned IDS_DEVICE_INIT_FAILURE = 102;
constexpr unsigned IDS_DRIVER_INIT_FAILURE = 103;
constexpr unsigned IDS_ENGINE_LOAD_FAILURE = 104;
constexpr unsigned IDS_IMAGE_CREATION_FAILURE = 107;
constexpr unsigned IDS_IMAGE_INVALID = 108;
constexpr unsigned IDS_WRITE_CONTEXT_FAILURE = 109;
constexpr unsigned IDS_PALETTE_INSTALL_FAILURE = 115;
constexpr unsigned IDS_INVALID_COLOR_SYSTEM = 116;

// Spool-status dialogs: to the printer, to a file, nothing sent
constexpr unsigned IDD_SPOOL_PRINTER = 112;
constexpr unsigned IDD_SPOOL_FILE = 116;
constexpr unsigned IDD_SPOOL_NOTHING = 117;
constexpr int IDC_SPOOL_UPPER_TEXT = 1041;
constexpr int IDC_SPOOL_LOWER_TEXT = 1042;
constexpr unsigned IDB_LOGO = 138;
constexpr unsigned IDB_PRINTER = 139;
constexpr unsigned IDB_FILE = 140;
constexpr unsigned IDB_NOTHING = 141;
