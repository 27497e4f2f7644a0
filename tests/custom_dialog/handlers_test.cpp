// The custom-properties dialog's handlers, driven as a person would: clicks,
// selections and typing, checked on the controls, the members, the record
// store and the export flag.
#include <array>

#include "current_record_row.h"
#include "nivra/help_test_hooks.h"
#include "paper_records.h"
#include "session_fixture.h"

namespace {

// Row r's pair belongs to the Apply box 1021 + r: row 1 has lists 1006 and 1009 beside box 1022.
// The order matters, since row_enables reports the first list of a pair and compares the second
// with it.
constexpr int kRowLists[3][2] = {{1004, 1008}, {1006, 1009}, {1007, 1010}};

// The colour-substitution controls: switches on as given, every colour item bound.
Host_Definition_Builder switches(bool change, bool black, std::array<bool, 3> rows) {
  Host_Definition_Builder builder = at_resolution(360);
  builder.flag(u"RASTER_ChangeColor", change).flag(u"RASTER_Draw2Black", black);
  for (int row = 0; row < 3; ++row) {
    // Row 0 gives the digit 1, so rows[0] sets RASTER_ConvertColor1 and rows[2] sets
    // RASTER_ConvertColor3. Adding to a single character works for one-digit numbers alone.
    builder.flag(u"RASTER_ConvertColor" + std::u16string(1, static_cast<char16_t>(u'1' + row)), rows[row]);
  }
  return builder;
}

// Which "Apply" boxes and row lists are enabled, row by row: "A" for the box,
// "L" for both lists, "-" for neither; rows apart by spaces.
std::string row_enables(const Dialog_Driver& driver) {
  std::string out;
  for (int row = 0; row < 3; ++row) {
    // The space goes in front of the second and third rows, so the text has no trailing space and
    // compares directly with literals such as "AL A- AL".
    if (row) out += ' ';
    out += enabled(driver, 1021 + row) ? "A" : "-";
    const bool screen = enabled(driver, kRowLists[row][0]);
    // A mismatch is reported but does not stop the test; the letter then follows the first list.
    // An ASSERT would not compile here, because it needs a function that returns void.
    EXPECT_EQ(screen, enabled(driver, kRowLists[row][1])) << "the two lists of row " << row + 1 << " go together";
    out += screen ? "L" : "-";
  }
  return out;
}

TEST_F(Session_Test, ConvertAllToBlackKeepsTheRowsOffWhileConversionGoesOffAndOn) {
  // Starting from 1 makes the 0 checked after the session meaningful: it has to come from the
  // session itself.
  g_export_flag = 1;
  session(switches(true, true, {true, false, true}), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    // Rows 1 and 3 are ticked in the definition, yet nothing is enabled, because printing all in
    // black overrides the rows even while conversion is on.
    EXPECT_EQ("-- -- --", row_enables(driver));
    driver.click(1001);
    EXPECT_EQ(0, dialog.m_change_color);
    EXPECT_FALSE(checked(driver, 1001));
    EXPECT_FALSE(enabled(driver, 1005));
    EXPECT_EQ("-- -- --", row_enables(driver));
    driver.click(1001);
    EXPECT_EQ(1, dialog.m_change_color);
    EXPECT_TRUE(checked(driver, 1001));
    EXPECT_TRUE(enabled(driver, 1005));
    EXPECT_EQ("-- -- --", row_enables(driver)) << "everything still printed black";
    driver.click(1005);
    EXPECT_EQ(0, dialog.m_draw2black);
    EXPECT_FALSE(checked(driver, 1005));
    // The Apply boxes come back for all three rows, but the lists only where the definition ticked
    // the box, {true, false, true}. The ticks therefore survived the time the rows were disabled.
    EXPECT_EQ("AL A- AL", row_enables(driver)) << "the rows whose Apply box is checked";
    driver.click(1005);
    EXPECT_EQ(1, dialog.m_draw2black);
    EXPECT_EQ("-- -- --", row_enables(driver));
    // Conversion goes off and on again with black still set. Enabling 1005 again must not bring
    // the rows back with it.
    driver.click(1001);
    driver.click(1001);
    EXPECT_EQ("-- -- --", row_enables(driver));
  });
  EXPECT_EQ(0, g_export_flag) << "by the Cancel that ended the session";
}

TEST_F(Session_Test, ConversionTurnedOnWithoutBlackEnablesTheCheckedRows) {
  session(switches(false, false, {false, true, false}), [](CDlgCustomSettings&, Dialog_Driver& driver) {
    EXPECT_FALSE(enabled(driver, 1005));
    EXPECT_EQ("-- -- --", row_enables(driver));
    driver.click(1001);
    EXPECT_TRUE(enabled(driver, 1005));
    // Black is off here, so one click is enough to free the rows; the middle one was ticked
    // beforehand and gets its lists at once.
    EXPECT_EQ("A- AL A-", row_enables(driver));
  });
}

TEST_F(Session_Test, AnApplyBoxToggledTwiceReturnsToItsFirstStateWithItsLists) {
  session(switches(true, false, {false, false, false}), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    // Set once the dialog is open, so that a change seen at the end can only come from the clicks
    // below.
    g_export_flag = 1;
    EXPECT_EQ("A- A- A-", row_enables(driver));
    // Control 1022 is the box of the middle row, whose member is m_convert_color2 because the
    // members count from 1. Only the middle pair of letters may change.
    driver.click(1022);
    EXPECT_EQ(1, dialog.m_convert_color2);
    EXPECT_TRUE(checked(driver, 1022));
    EXPECT_EQ("A- AL A-", row_enables(driver));
    driver.click(1022);
    EXPECT_EQ(0, dialog.m_convert_color2);
    EXPECT_FALSE(checked(driver, 1022));
    EXPECT_EQ("A- A- A-", row_enables(driver));
    EXPECT_EQ(1, g_export_flag) << "switches leave the export flag";
  });
}

// The nine values of a stored record.
std::array<int, 9> stored_record(int position, float dpi, int cartridge) {
  // The -1 marks a value that the load did not write; no record expected from this helper contains
  // it.
  std::array<int, 9> v{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Index 0 is the gamma mode, 1 the both-way switch, and 2 to 8 are the seven values that
  // paper_values() returns in the same order. A stored {0, 1, 9, 5, -3, 2, 1, 6, 3} thus appears
  // there as {9, 5, -3, 2, 1, 6, 3}.
  LoadPaperRecord(position, dpi, cartridge, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  return v;
}

// The record of a paper as the default settings file holds it.
std::array<int, 9> default_record(int paper_thickness) { return {1, 1, 0, 0, 0, 0, 0, paper_thickness, 0}; }

TEST_F(Session_Test, LeavingAPaperAndComingBackShowsItsValuesAsLeft) {
  // Queued before the session, because the inner dialog opens and ends within the click on 1032.
  // The 9 typed into 1036 replaces the 4 that paper_definition supplies as the first of the seven
  // values.
  then_paper_config([](CDlgDetailSetting&, Dialog_Driver& driver) {
    driver.type(1036, u"9");
    driver.ok();
  });
  session(paper_definition(360), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    // Gamma, the box and one paper value are all moved away from what the definition gave, so that
    // the record saved on leaving can be told from the opening values.
    driver.select(1012, 0);
    driver.click(1028);
    driver.click(1032);
    EXPECT_EQ((std::vector<int>{9, 5, -3, 2, 1, 6, 3}), paper_values());

    // A switch has two halves in a fixed order: the shown values are saved under the paper being
    // left, position 0, and then the record of position 3 is loaded. Loading first would save
    // paper 3's values under position 0.
    driver.select(1002, 3);
    EXPECT_EQ(3, dialog.m_paper_kind_mk);
    EXPECT_EQ((std::array<int, 9>{0, 1, 9, 5, -3, 2, 1, 6, 3}), stored_record(0, 360, 0)) << "the paper left";
    EXPECT_EQ(1, selection(driver, 1012));
    EXPECT_TRUE(checked(driver, 1028));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 1, 0}), paper_values()) << "the stored record of paper 3";

    // The dialog now holds paper 3's values, so what reappears here can only have come from the
    // store.
    driver.select(1002, 0);
    EXPECT_EQ(0, selection(driver, 1012));
    EXPECT_EQ(0, dialog.m_gamma_mode);
    EXPECT_EQ(1, dialog.m_both_side);
    EXPECT_EQ((std::vector<int>{9, 5, -3, 2, 1, 6, 3}), paper_values());
  });
}

// Only a stored 0 or 1 changes the box; any other value leaves it as it
// was, ticked or not.
class Paper_Switch_Bothway : public Session_Test, public testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(Paper_Switch_Bothway, SetsTheBoxOnlyFor0Or1) {
  const auto [ticked, stored] = GetParam();
  session(paper_definition(360), [&](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    if (ticked) driver.click(1028);
    // Asserted, not just expected: if the box did not start in the wanted state, finding it
    // unchanged later would prove nothing.
    ASSERT_EQ(ticked, checked(driver, 1028));
    // Written straight into the store while another paper is shown. The fifth argument is the
    // both-way value under test, and the switch to position 3 loads it.
    SavePaperRecord(3, 360.0f, 0, 1, stored, 0, 0, 0, 0, 0, 1, 0);
    driver.select(1002, 3);
    // The member takes the stored value as it is, even where the box does not follow. With 2
    // stored and the box ticked, m_both_side becomes 2 and the box stays ticked.
    EXPECT_EQ(stored, dialog.m_both_side);
    EXPECT_EQ(bothway_box_after(ticked, stored), checked(driver, 1028));
  });
}
// Two starting states by four stored values make eight cases; 2 and -1 lie on either side of the
// valid pair.
INSTANTIATE_TEST_SUITE_P(Custom_Dialog, Paper_Switch_Bothway,
                         testing::Combine(testing::Bool(), testing::Values(0, 1, 2, -1)), bothway_case_name);

// The handlers that run the data exchange read the dialog into the members:
// a colour chosen in a list just before stays chosen and becomes the slot's.
class Reading_Handlers : public Session_Test, public testing::WithParamInterface<int> {};

TEST_P(Reading_Handlers, KeepAColourChosenJustBefore) {
  // Conversion on, black off and row 1 ticked is the combination that enables list 1008, in which
  // the test chooses.
  Host_Definition_Builder definition = switches(true, false, {true, false, false});
  definition.item(u"RASTER_RGB_Compare1_IndexColor", 0).item(u"RASTER_RGB_Swap1_IndexColor", 0xFFFFFF);
  definition.item(u"Color8Mode", 1).capability(u"Color8Mode");  // shows Photo Black
  session(definition, [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    driver.select(1008, 2);
    driver.click(GetParam());
    // Both sides are checked, because a handler that refilled the list from the members without
    // reading it first would put the old colour back. Slot 3 is the one behind list 1008.
    EXPECT_EQ(2, selection(driver, 1008));
    EXPECT_EQ(u"Yellow", dialog.m_slots[3].name.str());
  });
}
INSTANTIATE_TEST_SUITE_P(Custom_Dialog, Reading_Handlers, testing::Values(1028, 1037, 1038),
                         [](const auto& info) {
                           // The test framework accepts only letters, digits and underscores in
                           // these names, and they must differ within the suite.
                           return std::string(info.param == 1028 ? "Bidirectional"
                                              : info.param == 1037 ? "PhotoBlack" : "MatteBlack");
                         });

TEST_F(Session_Test, ASelectionOfThePaperAlreadyShownReloadsItsStoredRecord) {
  then_paper_config([](CDlgDetailSetting&, Dialog_Driver& driver) {
    driver.type(1037, u"20");
    driver.ok();
  });
  session(paper_definition(360), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    g_export_flag = 1;
    // Neither this gamma nor the accepted paper values have reached the store yet; they live in
    // the dialog alone.
    driver.select(1012, 0);
    driver.click(1032);
    // Position 0 is already current, so there is no paper to leave and nothing may be saved.
    // Saving first would put gamma 0 into the record, and the reload would then show it again.
    driver.select(1002, 0);
    EXPECT_EQ(default_record(1), stored_record(0, 360, 0)) << "nothing saved";
    EXPECT_EQ(1, dialog.m_gamma_mode);
    EXPECT_EQ(1, selection(driver, 1012));
    EXPECT_TRUE(checked(driver, 1028));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 1, 0}), paper_values());
    EXPECT_EQ(0, g_export_flag);
  });
}

// Every record text of the store.
std::vector<std::string> store() {
  // Two resolutions with 8 matte and 12 photo positions each give 40 texts. They are copied into
  // strings, so a snapshot does not change with later saves.
  std::vector<std::string> records;
  for (float dpi : {360.0f, 720.0f}) {
    for (int position = 0; position < 8; ++position) records.emplace_back(GetPaperRecordBuffer(dpi, 0, position));
    for (int position = 0; position < 12; ++position) records.emplace_back(GetPaperRecordBuffer(dpi, 1, position));
  }
  return records;
}

TEST_F(Session_Test, PhotoBlackSwitchesRecordsOnceAndThenOnlyRefillsThePaperList) {
  // Opens under Matte Black with matte paper 2 and photo paper 3 as the current papers, so each
  // cartridge has a different position to return to.
  session(paper_definition(360, {1, 0, 2, 3}), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    g_export_flag = 1;
    driver.click(1037);
    EXPECT_EQ(1, dialog.m_cartridge);
    EXPECT_EQ((std::array<int, 9>{2, 0, 4, 5, -3, 2, 1, 6, 3}), stored_record(2, 360, 0)) << "the matte paper left";
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 1, 0}), paper_values()) << "photo paper 3 loaded";
    EXPECT_EQ(1, selection(driver, 1012));
    EXPECT_TRUE(checked(driver, 1028));
    EXPECT_EQ(12, static_cast<int>(SendMessageW(GetDlgItem(driver.dialog(), 1002), CB_GETCOUNT, 0, 0)));
    EXPECT_EQ(3, selection(driver, 1002));
    EXPECT_EQ(0, g_export_flag);

    // An unsaved change that would betray either mistake: a save would alter the store, and a
    // reload would bring the gamma back from 2 to the stored 1.
    driver.select(1012, 2);
    // Raised again after the gamma selection, because that selection clears the flag itself.
    g_export_flag = 1;
    const std::vector<std::string> before = store();
    // The list is emptied by hand so that the count of 12 afterwards shows that the handler filled
    // it again.
    SendMessageW(GetDlgItem(driver.dialog(), 1002), CB_RESETCONTENT, 0, 0);
    driver.click(1037);
    EXPECT_EQ(before, store()) << "the second click leaves the store";
    EXPECT_EQ(2, dialog.m_gamma_mode) << "and reloads nothing";
    EXPECT_EQ(12, static_cast<int>(SendMessageW(GetDlgItem(driver.dialog(), 1002), CB_GETCOUNT, 0, 0)));
    EXPECT_EQ(3, selection(driver, 1002));
    EXPECT_EQ(0, g_export_flag);

    // The way back saves photo paper 3 with the gamma 2 chosen above, giving {2, 1, 0, 0, 0, 0, 0,
    // 1, 0}, and loads what the first click stored for matte paper 2.
    driver.click(1038);
    EXPECT_EQ(0, dialog.m_cartridge);
    EXPECT_EQ((std::array<int, 9>{2, 1, 0, 0, 0, 0, 0, 1, 0}), stored_record(3, 360, 1)) << "the photo paper left";
    EXPECT_EQ((std::vector<int>{4, 5, -3, 2, 1, 6, 3}), paper_values()) << "the matte paper as it was left";
    EXPECT_EQ(8, static_cast<int>(SendMessageW(GetDlgItem(driver.dialog(), 1002), CB_GETCOUNT, 0, 0)));
    EXPECT_EQ(2, selection(driver, 1002));
  });
}

// Under Photo Black a paper of the first eight positions has a record apart
// from its matte namesake: a switch loads the photo record and saves into it.
TEST_F(Session_Test, APaperSwitchUnderPhotoBlackLoadsAndSavesThePhotoRecords) {
  session(paper_definition(360, {1, 1, 5, 0}), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    // The two records of position 2 differ in all nine values, so what is shown tells which was
    // loaded: a first value of 11 would be the matte one, 21 the photo one.
    SavePaperRecord(2, 360.0f, 0, 0, 0, 11, 12, 13, 1, 1, 7, 1);
    SavePaperRecord(2, 360.0f, 1, 2, 1, 21, 22, 23, 3, 2, 8, 4);
    const std::array<int, 9> matte_0 = stored_record(0, 360, 0);
    driver.select(1002, 2);
    EXPECT_EQ(2, dialog.m_paper_kind_pk);
    // Each cartridge keeps its own current paper, so a switch under Photo Black leaves the matte
    // choice at 5.
    EXPECT_EQ(5, dialog.m_paper_kind_mk);
    EXPECT_EQ((std::array<int, 9>{2, 0, 4, 5, -3, 2, 1, 6, 3}), stored_record(0, 360, 1)) << "the photo paper left";
    EXPECT_EQ(matte_0, stored_record(0, 360, 0));
    EXPECT_EQ(2, selection(driver, 1012));
    EXPECT_TRUE(checked(driver, 1028));
    EXPECT_EQ((std::vector<int>{21, 22, 23, 3, 2, 8, 4}), paper_values()) << "the photo record of position 2";

    // Only the gamma changes after the load, so the record saved on leaving must be the loaded one
    // with 0 in front.
    driver.select(1012, 0);
    driver.select(1002, 3);
    EXPECT_EQ((std::array<int, 9>{0, 1, 21, 22, 23, 3, 2, 8, 4}), stored_record(2, 360, 1));
    EXPECT_EQ((std::array<int, 9>{0, 0, 11, 12, 13, 1, 1, 7, 1}), stored_record(2, 360, 0)) << "the matte record";
  });
}

TEST_F(Session_Test, PaperConfigAt720WithPhotoPaper3RunsOnRecordRow43) {
  int row = -2;
  then_paper_config([&](CDlgDetailSetting&, Dialog_Driver& driver) {
    // Row 5 belongs to matte position 5 at 360 dpi, as a later test checks. Here the resolution
    // and the cartridge move the row 40 on from position 3, to 43.
    row = g_current_record_row;
    driver.cancel();
  });
  session(paper_definition(720, {1, 1, 0, 3}), [](CDlgCustomSettings&, Dialog_Driver& driver) { driver.click(1032); });
  EXPECT_EQ(43, row);
}

TEST_F(Session_Test, PaperConfigCancelledChangesNothing) {
  // Typing, sliding and Reset To Defaults all happen before the Cancel, so each way of changing a
  // value has to be undone by it.
  then_paper_config([](CDlgDetailSetting&, Dialog_Driver& driver) {
    driver.type(1036, u"-20");
    driver.slide(1040, 4, win32_dialogs::Slide::mouse);
    driver.click(1031);
    driver.cancel();
  });
  session(paper_definition(360, {0, 0, 5, 0}), [](CDlgCustomSettings&, Dialog_Driver& driver) {
    g_export_flag = 1;
    const std::vector<std::string> before = store();
    driver.click(1032);
    EXPECT_EQ((std::vector<int>{4, 5, -3, 2, 1, 6, 3}), paper_values());
    EXPECT_EQ(before, store());
    EXPECT_EQ(1, g_export_flag);
  });
}

// Papers whose position from the host configuration lies outside its list:
// Reset To Defaults reads no row and leaves what is shown.
struct Outside_Case {
  const char* name;
  Paper_Choice papers;
};
// Matte positions run from 0 to 7 and photo positions from 0 to 11, so 8 and 12 are the first ones
// outside. Each name says which row plain arithmetic on the position would reach.
const Outside_Case kOutside[] = {
    {"MattePosition8WouldReadThePhotoRow", {0, 0, 8, 0}},
    {"MattePosition30WouldReadAnEmptyRow", {0, 0, 30, 0}},
    {"MattePosition70WouldReadPastTheTable", {0, 0, 70, 0}},
    {"MattePositionMinus1WouldReadBeforeIt", {0, 0, -1, 0}},
    {"PhotoPosition12WouldReadAnEmptyRow", {1, 1, 0, 12}},
};
// The test framework finds this by its name and argument type and prints the case's name instead
// of its raw bytes.
void PrintTo(const Outside_Case& value, std::ostream* out) { *out << value.name; }

class Reset_Outside : public Session_Test, public testing::WithParamInterface<Outside_Case> {};

TEST_P(Reset_Outside, LeavesTheShownValues) {
  then_paper_config([](CDlgDetailSetting& paper_config, Dialog_Driver& driver) {
    EXPECT_EQ(kNoRecordRow, g_current_record_row);
    driver.click(1031);
    EXPECT_EQ(u"6", text(driver, 1033));
    EXPECT_EQ(u"4", text(driver, 1036));
    EXPECT_EQ(2, static_cast<int>(SendMessageW(GetDlgItem(driver.dialog(), 1040), TBM_GETPOS, 0, 0)));
    EXPECT_EQ(6, paper_config.m_paperthick);
    EXPECT_EQ(3, paper_config.m_gap);
    // Ending with OK hands the values back to the outer dialog, so the check there also covers the
    // ones not read here.
    driver.ok();
  });
  session(paper_definition(360, GetParam().papers), [](CDlgCustomSettings&, Dialog_Driver& driver) {
    driver.click(1032);
    EXPECT_EQ((std::vector<int>{4, 5, -3, 2, 1, 6, 3}), paper_values());
  });
}
INSTANTIATE_TEST_SUITE_P(Custom_Dialog, Reset_Outside, testing::ValuesIn(kOutside),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Session_Test, ResetToDefaultsShowsTheRowOfTheCurrentPaper) {
  then_paper_config([](CDlgDetailSetting&, Dialog_Driver& driver) {
    EXPECT_EQ(5, g_current_record_row);
    driver.click(1031);
    EXPECT_EQ(u"2", text(driver, 1033)) << "Heavy Matte Paper";
    EXPECT_EQ(u"0", text(driver, 1036));
    driver.ok();
  });
  session(paper_definition(360, {0, 0, 5, 0}), [](CDlgCustomSettings&, Dialog_Driver& driver) {
    driver.click(1032);
    // The row's defaults travel back through the OK: the thickness, sixth of the seven, goes from
    // 6 to 2, and the others become 0.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 2, 0}), paper_values());
  });
}

TEST_F(Session_Test, HelpOpensTheTopicOfTheDialogAndF1NothingAtAll) {
  nivra_test::clear_help_calls();
  session(paper_definition(), [](CDlgCustomSettings&, Dialog_Driver& driver) {
    g_export_flag = 1;
    driver.key_f1();
    EXPECT_TRUE(nivra_test::help_calls().empty());
    driver.click(1003);
    // Asserted because the lines below index the first call.
    ASSERT_EQ(1u, nivra_test::help_calls().size());
    EXPECT_EQ(u"drv_korva_mr402517_en.chm", nivra_test::help_calls()[0].help_file);
    EXPECT_EQ(u"html/menu02", nivra_test::help_calls()[0].topic);
    EXPECT_EQ(0u, nivra_test::help_calls()[0].data);
    EXPECT_FALSE(driver.ended());
    EXPECT_EQ(1, g_export_flag);
  });
}

// The export flag in a dialog opened after an OK in the same process.
struct Flag_Case {
  const char* name;
  std::function<void(Dialog_Driver&)> act;
  int expected;
  int paper_config_end = 0;  // IDOK or IDCANCEL for a Paper Config dialog
};
// The two Paper Config cases click the same button and differ only in how the inner dialog is
// ended.
const Flag_Case kFlagCases[] = {
    {"ColourCorrectionKeepsIt", [](Dialog_Driver& d) { d.select(1011, 1); }, 1},
    {"GammaClearsIt", [](Dialog_Driver& d) { d.select(1012, 0); }, 0},
    {"PaperTypeClearsIt", [](Dialog_Driver& d) { d.select(1002, 1); }, 0},
    {"BidirectionalClearsIt", [](Dialog_Driver& d) { d.click(1028); }, 0},
    {"MatteBlackClearsIt", [](Dialog_Driver& d) { d.click(1038); }, 0},
    {"PhotoBlackClearsIt", [](Dialog_Driver& d) { d.click(1037); }, 0},
    {"PaperConfigOkClearsIt", [](Dialog_Driver& d) { d.click(1032); }, 0, IDOK},
    {"PaperConfigCancelKeepsIt", [](Dialog_Driver& d) { d.click(1032); }, 1, IDCANCEL},
    {"SwitchesKeepIt", [](Dialog_Driver& d) { d.click(1001); d.click(1001); }, 1},
    {"ColourListsKeepIt", [](Dialog_Driver& d) { d.closeup(1004); }, 1},
    {"HelpKeepsIt", [](Dialog_Driver& d) { d.click(1003); }, 1},
};
void PrintTo(const Flag_Case& value, std::ostream* out) { *out << value.name; }

class Export_Flag : public Session_Test, public testing::WithParamInterface<Flag_Case> {};

TEST_P(Export_Flag, AfterAnOkReopen) {
  // Gives each case something to act on: conversion and row 1 are on for the colour list, and the
  // correction mode starts at 0 so that selecting 1 is a change.
  const Host_Definition_Builder definition = paper_definition(360, {1, 0, 0, 0})
                                                 .item(u"ColorCorrectMode", 0)
                                                 .capability(u"ColorCorrectMode")
                                                 .flag(u"RASTER_ChangeColor", true)
                                                 .flag(u"RASTER_ConvertColor1", true)
                                                 .item(u"RASTER_RGB_Compare1_IndexColor", 0);
  EXPECT_EQ(IDOK, session(definition, [](CDlgCustomSettings&, Dialog_Driver& driver) { driver.ok(); }));
  ASSERT_EQ(1, g_export_flag);
  if (GetParam().paper_config_end) {
    then_paper_config([](CDlgDetailSetting&, Dialog_Driver& driver) {
      if (GetParam().paper_config_end == IDOK) driver.ok(); else driver.cancel();
    });
  }
  int flag = -1;
  session(definition, [&](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    EXPECT_EQ(1, g_export_flag) << "the opening leaves it";
    GetParam().act(driver);
    // Copied while the dialog is still open, since the closing Cancel sets the flag to 0 and would
    // hide the result. The initial -1 equals neither expected value.
    flag = g_export_flag;
    if (std::string(GetParam().name) == "ColourCorrectionKeepsIt") EXPECT_EQ(1, dialog.m_color_correct_mode);
  });
  EXPECT_EQ(GetParam().expected, flag);
  EXPECT_EQ(0, g_export_flag) << "Cancel clears it";
}
INSTANTIATE_TEST_SUITE_P(Custom_Dialog, Export_Flag, testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
