// Control ids of the "Paper Config" dialog (template 133). They reuse numbers
// of the custom-properties dialog, so they live apart from its ids.
#pragma once

constexpr unsigned IDD_PAPER_CONFIG = 133;
constexpr int IDC_PC_RESET_TO_DEFAULTS = 1031;
constexpr int IDC_PC_CUT_METHOD = 1032;
constexpr int IDC_PC_PAPER_THICKNESS = 1033;
constexpr int IDC_PC_DENSITY_SLIDER = 1034;
constexpr int IDC_PC_FEED_ADJUSTMENT = 1035;
constexpr int IDC_PC_COLOR_DENSITY = 1036;
constexpr int IDC_PC_DRYING_TIME = 1037;
constexpr int IDC_PC_DRYING_SLIDER = 1038;
constexpr int IDC_PC_FEED_SLIDER = 1039;
constexpr int IDC_PC_SUCTION_SLIDER = 1040;
constexpr int IDC_PC_PLATEN_GAP = 1041;
