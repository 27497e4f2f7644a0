// What the custom-properties dialog shows when it opens, for host
// configurations at the edges of the rules, checked on its controls.
#include <fstream>
#include <map>
#include <sstream>

#include "dialog_fixture.h"
#include "display_palette.h"
#include "paper_values.h"
#include "win32/afx_gdi.h"
#include "win32/gdi_test_hooks.h"

namespace {

using win32_dialogs::Dialog_Driver;

// Written as `show` prints list entries, with "|" between the names. The eight names take indices
// 0 to 7, so a selection of 3 must read "Tracing Paper". The Photo Black row of the table appends
// four more, which puts index 9 on "Studio Semigloss Photo Paper".
constexpr const char* kMatteEntries =
    "Plain Paper|Plain Paper (line drawing)|Plain Paper (draft)|Tracing Paper|Coated Inkjet Paper|Heavy Matte "
    "Paper|Museum Matte Paper|Light Matte Paper";
// These take indices 0 to 7, so the "Other Colors" entry that some rows append lands on 8, the
// index used by the GetItemData check and by the swatch tests.
constexpr const char* kColorEntries = "White|Red|Yellow|Green|Cyan|Blue|Magenta|Black";

// One row of the table: the host definition to open with, then what must be seen. The definition
// is a function and not a ready builder because kCases is set up before main runs, and the
// building should wait until the row's own test asks for it.
struct Opening_Case {
  const char* name;
  std::function<Host_Definition_Builder()> definition;
  // Compared as whole strings, so a row fixes text, enabling, visibility, selection and entries
  // together. An empty map checks no control, which suits a row that looks only at values.
  std::map<int, std::string> lines;  // control id: its `show` line
  // Does nothing unless a row supplies it, so rows about controls alone can leave it out.
  std::function<void(const CDlgCustomSettings&)> members = [](const CDlgCustomSettings&) {};
};

// Gamma and bidirectional printing at both resolutions, each with its capability.
Host_Definition_Builder per_resolution(float dpi) {
  Host_Definition_Builder builder = at_resolution(dpi);
  // The two values differ so that the shown gamma tells which item was read: 1 selects "1.8" for
  // 360 and 2 selects "2.2" for 720.
  builder.item(u"GammaMode_360", 1).capability(u"GammaMode_360").item(u"GammaMode_720", 2).capability(u"GammaMode_720");
  return builder;
}

// Selection and text are passed separately and must agree with the fixed entries: 0 is "1.5", 1 is
// "1.8" and 2 is "2.2".
std::string gamma_line(int selection, const char* text) {
  return "1012 list \"" + std::string(text) + "\" enabled visible sel=" + std::to_string(selection) +
         " entries=\"1.5|1.8|2.2\"";
}

// The name of a row becomes part of its test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
const Opening_Case kCases[] = {
    {"At720TheHighLabelAndThe720Items",
     [] { return per_resolution(720); },
     {{1031, "1031 static \"Quality Selection: High\" enabled visible"}, {1012, gamma_line(2, "2.2")}}},
    {"At360TheFastLabelAndThe360Items",
     [] { return per_resolution(360); },
     {{1031, "1031 static \"Quality Selection: Fast\" enabled visible"}, {1012, gamma_line(1, "1.8")}}},
    {"At300TheHighLabelAndThe720Items",
     [] { return per_resolution(300); },
     {{1031, "1031 static \"Quality Selection: High\" enabled visible"}, {1012, gamma_line(2, "2.2")}}},
    {"ColourDepth2LeavesTheQualityListEmptyAndDisabled",
     [] { return at_resolution(360, 2).item(u"ColorCorrectMode", 1).capability(u"ColorCorrectMode"); },
     {{1011, "1011 list \"\" disabled visible sel=-1 entries=\"\""}},
     [](const CDlgCustomSettings& d) { EXPECT_EQ(1, d.m_color_correct_mode) << "still read, for OK to write back"; }},
    {"ColourDepth256ListsTheQualities",
     [] { return at_resolution(360, 256).item(u"ColorCorrectMode", 1).capability(u"ColorCorrectMode"); },
     {{1011, "1011 list \"Vivid\" enabled visible sel=1 entries=\"Photo-realistic|Vivid\""}}},
    {"ColourDepth4ListsTheQualities",
     [] { return at_resolution(360, 4).item(u"ColorCorrectMode", 0).capability(u"ColorCorrectMode"); },
     {{1011, "1011 list \"Photo-realistic\" enabled visible sel=0 entries=\"Photo-realistic|Vivid\""}}},
    {"ColourDepth24LeavesTheQualityListEmptyAndDisabled",
     [] { return at_resolution(360, 24).item(u"ColorCorrectMode", 0).capability(u"ColorCorrectMode"); },
     {{1011, "1011 list \"\" disabled visible sel=-1 entries=\"\""}}},
    {"TheHorizontalResolutionDecides360",
     [] { return per_resolution(360).current_resolution(360, 720); },
     {{1031, "1031 static \"Quality Selection: Fast\" enabled visible"}, {1012, gamma_line(1, "1.8")}}},
    {"TheHorizontalResolutionDecides720",
     [] { return per_resolution(720).current_resolution(720, 360); },
     {{1031, "1031 static \"Quality Selection: High\" enabled visible"}, {1012, gamma_line(2, "2.2")}}},
    {"Color8Mode0WithPhotoBlackHidesPhotoBlack",
     [] {
       // The two paper items differ to show which one is in use. CartrigeOpt 1 does not bring
       // Photo Black while Color8Mode is 0: m_cartridge is 0, and the selection is the 3 of
       // PaperKindMode_mk, not the 9 of PaperKindMode_pk.
       return at_resolution(360)
           .item(u"Color8Mode", 0).capability(u"Color8Mode").item(u"CartrigeOpt", 1).capability(u"CartrigeOpt")
           .item(u"PaperKindMode_mk", 3).capability(u"PaperKindMode_mk")
           .item(u"PaperKindMode_pk", 9).capability(u"PaperKindMode_pk");
     },
     {{1037, "1037 radio \"Photo Black\" enabled hidden unchecked"},
      {1038, "1038 radio \"Matte Black\" enabled visible checked"},
      {1002, "1002 list \"Tracing Paper\" enabled visible sel=3 entries=\"" + std::string(kMatteEntries) + "\""}},
     [](const CDlgCustomSettings& d) { EXPECT_EQ(0, d.m_cartridge); }},
    {"Color8Mode1WithCartridge3ChoosesPhotoBlack",
     [] {
       // A CartrigeOpt of 3 counts as Photo Black here, and m_cartridge is expected to become 1.
       // The selection 9 then comes from PaperKindMode_pk, in a list of the eight matte names and
       // four more.
       return at_resolution(360)
           .item(u"Color8Mode", 1).capability(u"Color8Mode").item(u"CartrigeOpt", 3).capability(u"CartrigeOpt")
           .item(u"PaperKindMode_mk", 3).capability(u"PaperKindMode_mk")
           .item(u"PaperKindMode_pk", 9).capability(u"PaperKindMode_pk");
     },
     {{1037, "1037 radio \"Photo Black\" enabled visible checked"},
      {1038, "1038 radio \"Matte Black\" enabled visible unchecked"},
      {1002, "1002 list \"Studio Semigloss Photo Paper\" enabled visible sel=9 entries=\"" + std::string(kMatteEntries) +
                 "|Studio Glossy Photo Paper|Studio Semigloss Photo Paper|Studio Glossy Photo Paper (170)|Studio "
                 "Semigloss Photo Paper (170)\""}},
     [](const CDlgCustomSettings& d) { EXPECT_EQ(1, d.m_cartridge); }},
    {"ACompareColourOfNoNameShowsWhite",
     [] { return at_resolution(360).item(u"RASTER_RGB_Compare1_IndexColor", 0x000001); },
     {{1004, "1004 list \"White\" disabled visible sel=0 entries=\"" + std::string(kColorEntries) + "\""}},
     [](const CDlgCustomSettings& d) { EXPECT_EQ(-1, d.m_slots[0].list.m_custom_color); }},
    {"AnIndexSwapColourShowsOtherColorsWithItsSwatch",
     [] { return at_resolution(360).item(u"RASTER_RGB_Swap1_IndexColor", 0x7F7FFF); },
     {{1008, "1008 list \"Other Colors\" disabled visible sel=8 entries=\"" + std::string(kColorEntries) +
                 "|Other Colors\""}},
     [](const CDlgCustomSettings& d) {
       // The colour is kept in the list's own member and also as the data of the added entry 8. A
       // value such as 0x000001 leaves the member at -1, as the next row shows.
       EXPECT_EQ(0x7F7FFF, d.m_slots[3].list.m_custom_color);
       EXPECT_EQ(0x7F7FFFu, d.m_slots[3].list.GetItemData(8));
     }},
    {"ASwapColourOfNoIndexShowsOtherColorsWithoutSwatch",
     [] { return at_resolution(360).item(u"RASTER_RGB_Swap1_IndexColor", 0x000001); },
     {{1008, "1008 list \"Other Colors\" disabled visible sel=8 entries=\"" + std::string(kColorEntries) +
                 "|Other Colors\""}},
     [](const CDlgCustomSettings& d) { EXPECT_EQ(-1, d.m_slots[3].list.m_custom_color); }},
    {"SwitchesOnWithoutColourItemsEnableEmptyLists",
     [] {
       // Only the first row's switch has an item. Its box is therefore ticked and its two lists
       // are enabled, though without colour items they stay empty with selection -1, while list
       // 1006 of the second row stays disabled.
       return at_resolution(360)
           .flag(u"RASTER_ChangeColor", true).flag(u"RASTER_Draw2Black", false).flag(u"RASTER_ConvertColor1", true);
     },
     {{1001, "1001 checkbox \"Apply Color Conversion\" enabled visible checked"},
      {1005, "1005 checkbox \"Convert all to black\" enabled visible unchecked"},
      {1021, "1021 checkbox \"Apply\" enabled visible checked"},
      {1022, "1022 checkbox \"Apply\" enabled visible unchecked"},
      {1004, "1004 list \"\" enabled visible sel=-1 entries=\"\""},
      {1008, "1008 list \"\" enabled visible sel=-1 entries=\"\""},
      {1006, "1006 list \"\" disabled visible sel=-1 entries=\"\""}}},
    {"DrawToBlackDisablesTheRows",
     [] {
       // Draw2Black is the one difference from the row above. Box 1021 and list 1004 become
       // disabled, but the box stays ticked, so disabling a row does not lose its switch.
       return at_resolution(360)
           .flag(u"RASTER_ChangeColor", true).flag(u"RASTER_Draw2Black", true).flag(u"RASTER_ConvertColor1", true);
     },
     {{1005, "1005 checkbox \"Convert all to black\" enabled visible checked"},
      {1021, "1021 checkbox \"Apply\" disabled visible checked"},
      {1004, "1004 list \"\" disabled visible sel=-1 entries=\"\""}}},
    {"AnItemWithoutItsCapabilityIsBoundAndShowsTheDefault",
     [] { return at_resolution(360).item(u"PaperThick_360", 7).item(u"GammaMode_360", 2); },
     {{1012, gamma_line(0, "1.5")}},
     [](const CDlgCustomSettings& d) {
       // paperthick is a global, not a member of the dialog. The item's 7 is not taken, for want
       // of a capability, and the default 1 stands.
       EXPECT_EQ(1, paperthick);
       // Bound all the same, which is what lets OK write the shown default back into the item.
       EXPECT_TRUE(d.m_item_paper_thick);
       EXPECT_TRUE(d.m_item_gamma_mode);
     }},
    {"ACapabilityWithoutItsItemShowsTheDefaultUnbound",
     [] { return at_resolution(720).capability(u"FeedOffset_720", 5).capability(u"GammaMode_720", 2); },
     {{1012, gamma_line(0, "1.5")}},
     [](const CDlgCustomSettings& d) {
       // The 5 given to the capability is not taken as a value: without an item, feedoffset stays
       // 0.
       EXPECT_EQ(0, feedoffset);
       EXPECT_FALSE(d.m_item_feed_offset);
     }},
    {"PaperValuesComeFromTheItemsOfTheResolution",
     [] {
       // The density is given for both resolutions with different values, -7 and 9, so reading the
       // item of the wrong one would show.
       return at_resolution(720)
           .item(u"InkDensity_720", -7).capability(u"InkDensity_720").item(u"InkDensity_360", 9)
           .capability(u"InkDensity_360").item(u"PlatenGapMode_720", 4).capability(u"PlatenGapMode_720");
     },
     {},
     [](const CDlgCustomSettings&) {
       EXPECT_EQ(-7, inkdensity);
       EXPECT_EQ(4, gap);
       EXPECT_EQ(1, paperthick) << "the default of an absent thickness";
     }},
    {"BothSideProcess2LeavesTheBoxUnchecked",
     [] { return at_resolution(360).item(u"BothSideProcess_360", 2).capability(u"BothSideProcess_360"); },
     {{1028, "1028 checkbox \"Bidirectional Printing\" enabled visible unchecked"}},
     [](const CDlgCustomSettings& d) { EXPECT_EQ(2, d.m_both_side); }},
    {"BothSideProcess1ChecksTheBox",
     [] { return at_resolution(360).item(u"BothSideProcess_360", 1).capability(u"BothSideProcess_360"); },
     {{1028, "1028 checkbox \"Bidirectional Printing\" enabled visible checked"}}},
    {"AGammaOutsideItsListSelectsNothing",
     [] { return at_resolution(360).item(u"GammaMode_360", 5).capability(u"GammaMode_360"); },
     {{1012, "1012 list \"\" enabled visible sel=-1 entries=\"1.5|1.8|2.2\""}}},
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Opening_Case. Without it a failure would print the row as raw bytes.
void PrintTo(const Opening_Case& value, std::ostream* out) { *out << value.name; }

// Uses WithParamInterface and not TestWithParam, because the dialog fixture is already a
// testing::Test and a second such base would make the class ambiguous.
class Opening : public Custom_Dialog_Test, public testing::WithParamInterface<Opening_Case> {};

TEST_P(Opening, ShowsWhatTheHostConfigurationSays) {
  // The checks sit in the callback because that is where the open dialog and its driver are handed
  // over.
  open(GetParam().definition(), [&](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    // EXPECT and not ASSERT, so that one wrong control does not hide the others or the member
    // checks after them.
    for (const auto& [id, line] : GetParam().lines) EXPECT_EQ(line, shown_line(driver, id));
    GetParam().members(dialog);
  });
}
// Names each test after its row and not its index, so a filter for one row keeps working when
// others are inserted before it.
INSTANTIATE_TEST_SUITE_P(Custom_Dialog, Opening, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The swatch that the dialog's first converted-colour list draws for an entry.
COLORREF swatch_of(CDlgCustomSettings& dialog, int entry) {
  // The entry is drawn by calling DrawItem directly with a hand-made request into a bitmap in
  // memory, so the result does not depend on the list being dropped down or painted.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 16);
  // The previous bitmap is kept because it has to go back into the DC before the new one can be
  // deleted.
  HGDIOBJ previous = SelectObject(dc, bitmap);
  // The rectangle covers the whole 100 by 16 bitmap, so the point (8, 8) sampled below lies at
  // half height near the left edge.
  DRAWITEMSTRUCT item{ODT_COMBOBOX, 1008, static_cast<UINT>(entry), ODA_DRAWENTIRE, 0, dialog.m_slots[3].list.m_hWnd,
                      dc, {0, 0, 100, 16}, 0};
  dialog.m_slots[3].list.DrawItem(&item);
  const COLORREF swatch = dc.GetPixel(8, 8);
  // The order matters: GDI does not delete a bitmap that is still selected into a DC, so it is
  // taken out first and deleted last.
  SelectObject(dc, previous);
  dc.DeleteDC();
  DeleteObject(bitmap);
  return swatch;
}

struct Swatch_Case {
  const char* name;
  std::int32_t item;
  COLORREF swatch;
};
void PrintTo(const Swatch_Case& value, std::ostream* out) { *out << value.name; }

class Other_Colors_Swatch : public Custom_Dialog_Test, public testing::WithParamInterface<Swatch_Case> {};

TEST_P(Other_Colors_Swatch, IsTheIndexColourOfTheItemOrWhite) {
  // Starts as black, which none of the cases expects, so the test also fails if the callback never
  // runs.
  COLORREF swatch = 0;
  // Entry 8 is "Other Colors", one past the eight named colours.
  open(at_resolution(360).item(u"RASTER_RGB_Swap1_IndexColor", GetParam().item),
       [&](CDlgCustomSettings& dialog, Dialog_Driver&) { swatch = swatch_of(dialog, 8); });
  EXPECT_EQ(GetParam().swatch, swatch);
}
// A COLORREF holds red in its lowest byte, so 0x7F7FFF is red 0xFF, green 0x7F and blue 0x7F. The
// item 0x000001 leaves the list without a custom colour, and the swatch is then expected to be
// white.
INSTANTIATE_TEST_SUITE_P(Custom_Dialog, Other_Colors_Swatch,
                         testing::Values(Swatch_Case{"IndexColour", 0x7F7FFF, RGB(0xFF, 0x7F, 0x7F)},
                                         Swatch_Case{"Grey", 0xBABABA, RGB(0xBA, 0xBA, 0xBA)},
                                         Swatch_Case{"NoIndexColour", 0x000001, RGB(0xFF, 0xFF, 0xFF)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Custom_Dialog_Test, OpensWithTheTemplatesControlsAndCaption) {
  open(at_resolution(360), [](CDlgCustomSettings&, Dialog_Driver& driver) {
    const std::string text = driver.show();
    // Position 0 means that the dump begins with this text: the caption, then the first control,
    // whose id is -1.
    EXPECT_EQ(0u, text.find("\"KORVA Custom Properties\"\n-1 group \"Print Color Conversion\" enabled visible\n"));
    EXPECT_EQ("1003 button \"Help\" enabled visible", shown_line(driver, 1003));
    // The caption takes the first line, hence the minus one: 37 line ends stand for 36 controls.
    EXPECT_EQ(36, std::count(text.begin(), text.end(), '\n') - 1) << "every control of the template";
  });
}

TEST_F(Custom_Dialog_Test, ADefinitionWithoutPartsOpensWithTheDefaultsAndNothingBound) {
  // This test builds the dialog itself and does not go through open, so it switches MFC to the
  // module's own state, where resources such as the dialog template are looked up. The switch
  // lasts until the end of the scope.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VX_Smart_Pointer<VX_Plotter_Definition> bare(new VX_Std_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler>()));
  CDlgCustomSettings dialog(bare, nullptr);
  std::string quality;
  // Has to be set before DoModal, during which it runs with the dialog's window. It captures by
  // reference, which holds because dialog and quality outlive that call.
  win32_dialogs::set_modal_hook([&](HWND window) {
    Dialog_Driver driver(window);
    quality = shown_line(driver, 1031);
    EXPECT_FALSE(dialog.m_item_change_color);
    EXPECT_FALSE(dialog.m_item_gamma_mode);
    EXPECT_EQ(1, paperthick);
  });
  // The hook presses no button, and the dialog is expected to end as if cancelled.
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ("1031 static \"Quality Selection: High\" enabled visible", quality);
}

TEST_F(Custom_Dialog_Test, TheFirstOpeningWritesTheDefaultSettingsFileWithoutAMessage) {
  // Ends the test if the file is already there, since the last check would then pass without the
  // dialog having written anything.
  ASSERT_FALSE(std::filesystem::exists(settings_file()));
  open(at_resolution(360), [](CDlgCustomSettings&, Dialog_Driver&) {});
  EXPECT_TRUE(win32_test::message_boxes().empty());
  EXPECT_TRUE(std::filesystem::exists(settings_file()));
}

TEST_F(Custom_Dialog_Test, ADamagedSettingsFileIsReportedThenReplacedByTheDefaults) {
  // Opened once only to have the default file written; its text is what the repaired file is
  // compared with.
  open(at_resolution(360), [](CDlgCustomSettings&, Dialog_Driver&) {});
  std::stringstream defaults;
  defaults << std::ifstream(settings_file()).rdbuf();
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next opening reads it.
  std::ofstream(settings_file()) << "damaged";
  open(at_resolution(360), [](CDlgCustomSettings&, Dialog_Driver& driver) {
    // 25 is the length of the caption with its two quotation marks.
    EXPECT_EQ("\"KORVA Custom Properties\"", driver.show().substr(0, 25)) << "the message came before";
  });
  // ASSERT, because the lines below index the first box.
  ASSERT_EQ(1u, win32_test::message_boxes().size());
  EXPECT_EQ(u"Custom Properties Error", win32_test::message_boxes()[0].caption);
  EXPECT_EQ(u"The contents of the definition file are incorrect.\nDefaults will be used.",
            win32_test::message_boxes()[0].text);
  std::stringstream rewritten;
  rewritten << std::ifstream(settings_file()).rdbuf();
  EXPECT_EQ(defaults.str(), rewritten.str());
}

TEST_F(Custom_Dialog_Test, TheDisplayPaletteIsMadeOnceOnTheFirst256ColourScreen) {
  // The palette lives as long as the process: ctest runs each test in one of its own.
  if (DisplayPalette()) GTEST_SKIP() << "an earlier test of this process made the palette";
  win32_test::set_screen_palette(false);
  open(at_resolution(360), [](CDlgCustomSettings&, Dialog_Driver&) {});
  EXPECT_EQ(nullptr, DisplayPalette()) << "a screen without a palette";

  win32_test::set_screen_palette(true);
  open(at_resolution(360), [](CDlgCustomSettings&, Dialog_Driver&) {});
  CPalette* palette = DisplayPalette();
  ASSERT_NE(nullptr, palette);
  // Checked before the entries are copied into an array of exactly this size.
  ASSERT_EQ(256, palette->GetEntryCount());
  PALETTEENTRY entries[256];
  palette->GetPaletteEntries(0, 256, entries);
  // Leaves out peFlags, so that colour and flags are compared apart.
  const auto rgb = [](const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); };
  // Twenty even steps from black to white, i * 255 / 19 with the fraction dropped: step 2 is 510 /
  // 19 = 26.8 and is expected as 26.
  const int kGreys[20] = {0, 13, 26, 40, 53, 67, 80, 93, 107, 120, 134, 147, 161, 174, 187, 201, 214, 228, 241, 255};
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(RGB(kGreys[i], kGreys[i], kGreys[i]), rgb(entries[226 + i])) << "grey ramp entry " << 226 + i;
    EXPECT_EQ(PC_NOCOLLAPSE, entries[226 + i].peFlags);
  }
  // PC_NOCOLLAPSE asks for a slot of its own in the system palette, where an entry without it may
  // be matched to a colour already there.
  EXPECT_EQ(PC_NOCOLLAPSE, entries[100].peFlags);
  EXPECT_EQ(0, entries[0].peFlags) << "system entries are kept";
  EXPECT_EQ(RGB(255, 255, 255), rgb(entries[225])) << "the cube ends white";

  win32_test::set_screen_palette(false);
  open(at_resolution(360), [](CDlgCustomSettings&, Dialog_Driver&) {});
  // Compares pointers: the same object must survive an opening on a screen without a palette, and
  // below also a return to a screen that has one.
  EXPECT_EQ(palette, DisplayPalette()) << "kept for the process";
  win32_test::set_screen_palette(true);
  open(at_resolution(360), [](CDlgCustomSettings&, Dialog_Driver&) {});
  EXPECT_EQ(palette, DisplayPalette()) << "never made again";
}

}  // namespace
