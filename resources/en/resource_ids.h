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

// The custom-properties dialog
constexpr unsigned IDD_CUSTOM_SETTINGS = 101;
constexpr int IDC_APPLY_COLOR_CONVERSION = 1001;
constexpr int IDC_PAPER_TYPE = 1002;
constexpr int IDC_HELP_BUTTON = 1003;
constexpr int IDC_CONVERT_ALL_TO_BLACK = 1005;
constexpr int IDC_QUALITY = 1011;
constexpr int IDC_GAMMA = 1012;
constexpr int IDC_APPLY_ROW1 = 1021;  // 1021 to 1023: "Apply" of rows 1 to 3
constexpr int IDC_PAPER_TYPE_LABEL = 1026;
constexpr int IDC_GAMMA_LABEL = 1027;
constexpr int IDC_BIDIRECTIONAL = 1028;
constexpr int IDC_QUALITY_LABEL = 1031;
constexpr int IDC_PAPER_CONFIG = 1032;
constexpr int IDC_IMPORT = 1033;
constexpr int IDC_EXPORT = 1034;
constexpr int IDC_MODE_GROUP = 1035;
constexpr int IDC_CARTRIDGE_GROUP = 1036;
constexpr int IDC_PHOTO_BLACK = 1037;
constexpr int IDC_MATTE_BLACK = 1038;
// The colour lists of rows 1 to 3: screen colours, then converted colours.
constexpr int IDC_SCREEN_COLOR[3] = {1004, 1006, 1007};
constexpr int IDC_PRINT_COLOR[3] = {1008, 1009, 1010};

// The help file of this build and the topic of the custom-properties dialog.
inline constexpr const char16_t* kHelpFileName = u"drv_korva_mr402517_en.chm";
inline constexpr const char16_t* kCustomSettingsHelpTopic = u"html/menu02";
