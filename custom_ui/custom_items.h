// What the custom-properties dialogs and the print-time device share: the
// custom-configuration items by name, the selection lists with the values
// the printer engine expects, the paper lists and the named colours.
#pragma once

#include <cstdint>

// Switches (host Boolean custom data).
inline constexpr const char16_t* kItemChangeColor = u"RASTER_ChangeColor";
inline constexpr const char16_t* kItemDrawToBlack = u"RASTER_Draw2Black";
inline constexpr const char16_t* kItemConvertColor[3] = {u"RASTER_ConvertColor1", u"RASTER_ConvertColor2",
                                                         u"RASTER_ConvertColor3"};

// Colours as 0x00BBGGRR (host Long custom data).
inline constexpr const char16_t* kItemCompareColor[3] = {
    u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Compare2_IndexColor", u"RASTER_RGB_Compare3_IndexColor"};
inline constexpr const char16_t* kItemSwapColor[3] = {u"RASTER_RGB_Swap1_IndexColor", u"RASTER_RGB_Swap2_IndexColor",
                                                      u"RASTER_RGB_Swap3_IndexColor"};
inline constexpr const char16_t* kItemBackColor = u"RASTER_RGB_Back_Color";

// Numbers and list positions (host Long custom data). "CartrigeOpt" is
// spelled as host configurations store it.
inline constexpr const char16_t* kItemDeviceId = u"Device_ID";
inline constexpr const char16_t* kItemPaperKindMatte = u"PaperKindMode_mk";
inline constexpr const char16_t* kItemPaperKindPhoto = u"PaperKindMode_pk";
inline constexpr const char16_t* kItemColorCorrectMode = u"ColorCorrectMode";
inline constexpr const char16_t* kItemCartridge = u"CartrigeOpt";
inline constexpr const char16_t* kItemColor8Mode = u"Color8Mode";

// The nine settings held once per resolution, in this order.
enum Resolution_Setting {
  kGammaMode,
  kBothSideProcess,
  kCutAdjustMode,
  kFeedOffset,
  kInkDensity,
  kPathDelayTime,
  kPaperThick,
  kVacuumIndex,
  kPlatenGapMode,
  kResolutionSettingCount
};
inline constexpr const char16_t* kItems360[kResolutionSettingCount] = {
    u"GammaMode_360",     u"BothSideProcess_360", u"CutAdjustMode_360", u"FeedOffset_360",   u"InkDensity_360",
    u"PathDelayTime_360", u"PaperThick_360",      u"VacuumIndex_360",   u"PlatenGapMode_360"};
inline constexpr const char16_t* kItems720[kResolutionSettingCount] = {
    u"GammaMode_720",     u"BothSideProcess_720", u"CutAdjustMode_720", u"FeedOffset_720",   u"InkDensity_720",
    u"PathDelayTime_720", u"PaperThick_720",      u"VacuumIndex_720",   u"PlatenGapMode_720"};

// The per-resolution item names of a horizontal resolution: "_360" only for exactly 360.
const char16_t* const* resolution_items(double horizontal_dpi);

// A list row: a display name (60 characters with its terminating 0) and the
// value the engine expects. Each table ends with a row of empty name.
struct Named_Value_Entry {
  char16_t name[60];
  std::int32_t value;
};

extern const Named_Value_Entry Gamma_Table[4];
extern const Named_Value_Entry Color_Correction_Table[3];
extern const Named_Value_Entry Cut_Method_Table[5];
extern const Named_Value_Entry Platen_Gap_Table[6];

// Paper kinds by cartridge: Matte Black 8, Photo Black 12 (the same 8 first),
// each ending with an empty name.
using Paper_Name = char16_t[60];
extern const Paper_Name Matte_Black_Papers[9];
extern const Paper_Name Photo_Black_Papers[13];

// Rows before the empty name that ends a table or list.
int named_value_count(const Named_Value_Entry* table);
int paper_count(const Paper_Name* papers);

// The colours the dialog's lists offer, as stored in colour items. White and
// Black are stored exchanged: White as 0x000000, Black as 0xFFFFFF.
struct Named_Color {
  unsigned string_id;  // the name in the plug-in's string table
  std::uint32_t value;
};
inline constexpr int kNamedColorCount = 8;
extern const Named_Color Named_Colors[kNamedColorCount];
inline constexpr unsigned kOtherColorsStringId = 11;
