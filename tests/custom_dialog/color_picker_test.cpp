// The colour picker behind the converted-colour lists: which start index it
// gets, what a pick stores and selects, and how "color.dll" is found and
// loaded. Picks are answered by dialog scripts, as a person would pick.
#include <unistd.h>

#include <memory>
#include <sstream>

#include "color_picker/color_dll.h"
#include "display_palette.h"
#include "session_fixture.h"
#include "win32/dialog_script.h"

namespace {

namespace fs = std::filesystem;
using color_picker_test::Picker_Call;

// Row 1 switched on, its screen colour White and its converted colour `swap`.
Host_Definition_Builder swap_definition(std::int32_t swap) {
  Host_Definition_Builder builder = at_resolution(360);
  builder.flag(u"RASTER_ChangeColor", true).flag(u"RASTER_ConvertColor1", true);
  // A stored 0 stands for White and 0xFFFFFF for Black, as the cases of kPicks show, the reverse
  // of a COLORREF. The other values keep red in the low byte, so 0x0000FF is Red.
  builder.item(u"RASTER_RGB_Compare1_IndexColor", 0).item(u"RASTER_RGB_Swap1_IndexColor", swap);
  return builder;
}

// Tests put a picker library into a folder, close up a list, then read the dialog's members and
// the calls the library recorded.
class Picker_Test : public Session_Test {
 protected:
  void SetUp() override {
    Session_Test::SetUp();
    win32_test::set_screen_palette(true);
    MakeDisplayPalette();
  }
  void TearDown() override {
    // The program path is not kept in the fixture, so it would reach the next test; clearing it
    // here also covers a test that stopped early.
    win32_test::set_program_path(u"");
    Session_Test::TearDown();
  }

  // Puts a colour-picker library into `folder` as "color.dll".
  static fs::path put_picker(const fs::path& folder, const fs::path& library = fs::path(STAGE_DIR) / "color.dll") {
    fs::create_directories(folder);
    fs::copy_file(library, folder / "color.dll", fs::copy_options::overwrite_existing);
    // canonical needs an existing file, so it follows the copy; tests look the result up in the
    // module counts, which go by path.
    return fs::canonical(folder / "color.dll");
  }
  fs::path plug_in_folder() const { return plug_in_.staged().folder(); }

  // Runs a dialog script on dialogs of the definition; answers what it printed.
  std::string run_script(const Host_Definition_Builder& builder, const std::string& text) {
    // MFC uses the plug-in's module state until this scope ends, which covers the whole run of the
    // dialog.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    VX_Smart_Pointer<VX_Plotter_Definition> definition(builder.build().release());
    std::ostringstream out;
    win32_dialogs::Dialog_Script::parse(text).run(
        [&] {
          // The dialog is kept in dialogs_ because DoModal ends before the caller reads what was
          // stored in the dialog's members.
          dialogs_.push_back(std::make_unique<CDlgCustomSettings>(definition, nullptr));
          dialogs_.back()->DoModal();
        },
        out);
    return out.str();
  }

  static std::vector<Picker_Call> calls(HMODULE library) {
    if (!library) return {};
    const auto entry = reinterpret_cast<color_picker_test::Calls_Proc>(GetProcAddress(library, color_picker_test::kCallsEntry));
    return entry ? entry() : std::vector<Picker_Call>{};
  }
  static int init_count(HMODULE library) {
    const auto entry =
        reinterpret_cast<color_picker_test::Init_Count_Proc>(GetProcAddress(library, color_picker_test::kInitCountEntry));
    // -1 tells a library without the counter apart from one that was never started.
    return entry ? entry() : -1;
  }

  // Destroyed after TearDown but before the inherited plug_in_, which therefore outlives the
  // dialogs.
  std::vector<std::unique_ptr<CDlgCustomSettings>> dialogs_;
};

// Leaves out peFlags, which may differ between two palettes that hold the same colours.
COLORREF rgb(const PALETTEENTRY& entry) { return RGB(entry.peRed, entry.peGreen, entry.peBlue); }

// The `show` line of list 1008 as the script printed it last.
std::string print_list_line(const std::string& output) {
  // rfind takes the last print, and the leading newline keeps a longer number such as 11008 from
  // matching. The list's line must therefore not be the first of the output.
  const std::size_t at = output.rfind("\n1008 list ");
  // With the newline at 10 and the next one at 40, substr(11, 29) gives characters 11 to 39.
  // Without a closing newline the length is larger than what is left, and substr stops at the end.
  return at == std::string::npos ? "" : output.substr(at + 1, output.find('\n', at + 1) - at - 1);
}

std::string print_list(const char* name, int selection) {
  return "1008 list \"" + std::string(name) + "\" enabled visible sel=" + std::to_string(selection) +
         " entries=\"White|Red|Yellow|Green|Cyan|Blue|Magenta|Black|Other Colors\"";
}

// 0x7F7FFF is none of the named colours, so the list opens on "Other Colors" and a close-up alone
// asks for the picker. A case with a named `swap` has to select entry 8 first.
struct Pick_Case {
  const char* name;
  std::int32_t swap;
  std::string script;
  // One start index for each time the picker opens, in order; empty when it must not open.
  std::vector<int> starts;
  std::string shown;
  std::int32_t picked;         // the slot's last picked colour
  std::int32_t custom_colour;  // the list's swatch of "Other Colors"
};
// In the case that returns to Red, the first close-up starts at 11 and the answer 1 stores
// 0x0000FF. Entry 8 is then selected, the second close-up starts at 1, and leaving it puts the
// list back on Red. Results 0 and 256 lie just outside the accepted 1 to 255, and a result equal
// to the start index counts as no pick.
const Pick_Case kPicks[] = {
    {"Index1StoresRedAndSelectsIt", 0x7F7FFF, "answer picker 1\ncloseup 1008\n", {11}, print_list("Red", 1), 0x0000FF,
     0x0000FF},
    {"Index7StoresWhiteAndSelectsIt", 0x7F7FFF, "answer picker 7\ncloseup 1008\n", {11}, print_list("White", 0), 0,
     0},
    {"Index12StoresItsColourAsOtherColors", 0x7F7FFF, "answer picker 12\ncloseup 1008\n", {11},
     print_list("Other Colors", 8), 0x0000A5, 0x0000A5},
    {"Index255StoresTheLastColourOfTheTable", 0x7F7FFF, "answer picker 255\ncloseup 1008\n", {11},
     print_list("Other Colors", 8), 0xFCFCFC, 0xFCFCFC},
    {"LeavingWithoutAChoiceChangesNothing", 0x7F7FFF, "answer picker none\ncloseup 1008\n", {11},
     print_list("Other Colors", 8), -1, 0x7F7FFF},
    {"Result0ChangesNothing", 0x7F7FFF, "answer picker 0\ncloseup 1008\n", {11}, print_list("Other Colors", 8), -1,
     0x7F7FFF},
    {"Result256ChangesNothing", 0x7F7FFF, "answer picker 256\ncloseup 1008\n", {11}, print_list("Other Colors", 8), -1,
     0x7F7FFF},
    {"TheStartIndexChangesNothing", 0x7F7FFF, "answer picker 11\ncloseup 1008\n", {11},
     print_list("Other Colors", 8), -1, 0x7F7FFF},
    {"BlackStartsAtIndex7", 0xFFFFFF, "select 1008 8\nanswer picker none\ncloseup 1008\n", {7}, print_list("Black", 7),
     -1, -1},
    {"WhiteStartsAtIndex0", 0x000000, "select 1008 8\nanswer picker none\ncloseup 1008\n", {0}, print_list("White", 0),
     -1, -1},
    {"OtherColorsAfterRedStartsAtRedAndLeavingSelectsRedAgain", 0x7F7FFF,
     "answer picker 1\ncloseup 1008\nselect 1008 8\nanswer picker none\ncloseup 1008\n", {11, 1}, print_list("Red", 1),
     0x0000FF, 0x0000FF},
    {"APickedColourStaysShownThroughAHandlersDataExchange", 0x7F7FFF, "answer picker 12\ncloseup 1008\nclick 1028\n",
     {11}, print_list("Other Colors", 8), 0x0000A5, 0x0000A5},
    {"ClosingOnANamedColourOpensNoPicker", 0x7F7FFF, "select 1008 2\ncloseup 1008\n", {}, print_list("Yellow", 2), -1,
     0x7F7FFF},
};
void PrintTo(const Pick_Case& value, std::ostream* out) { *out << value.name; }

class Picks : public Picker_Test, public testing::WithParamInterface<Pick_Case> {};

TEST_P(Picks, StoreAndSelectWhatThePersonPicked) {
  const Pick_Case& c = GetParam();
  put_picker(plug_in_folder());
  // `show` comes last so that the line found is the state after the whole script.
  const std::string output = run_script(swap_definition(c.swap), c.script + "show\n");
  ASSERT_EQ(1u, dialogs_.size());
  const CDlgCustomSettings& dialog = *dialogs_[0];
  EXPECT_EQ(c.shown, print_list_line(output));
  EXPECT_EQ(c.picked, dialog.m_last_picked[3]);
  EXPECT_EQ(c.custom_colour, dialog.m_slots[3].list.m_custom_color);

  const std::vector<Picker_Call> given = calls(dialog.m_color_dll);
  ASSERT_EQ(c.starts.size(), given.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    EXPECT_EQ(c.starts[i], given[i].start);
    EXPECT_EQ(256, given[i].count);
    EXPECT_EQ(0, given[i].third);
    EXPECT_EQ(0, given[i].fourth);
    PALETTEENTRY display[256];
    ASSERT_EQ(256u, DisplayPalette()->GetPaletteEntries(0, 256, display));
    ASSERT_EQ(256u, given[i].palette.size()) << "the display palette selected into the device context";
    for (int e = 0; e < 256; ++e) EXPECT_EQ(rgb(display[e]), rgb(given[i].palette[e])) << "entry " << e;
  }
}
// GoogleTest needs these names unique and free of spaces and punctuation, so a new case's `name`
// has to keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(Color_Picker, Picks, testing::ValuesIn(kPicks),
                         [](const auto& info) { return std::string(info.param.name); });

// The custom colour follows the slot's index colour in both directions of the data exchange.
TEST_F(Picker_Test, TheSavingDataExchangeSetsTheCustomColourToo) {
  session(swap_definition(0x7F7FFF), [](CDlgCustomSettings& dialog, Dialog_Driver&) {
    // -1 wipes what opening the dialog had set, so the right value afterwards can only come from
    // the saving exchange.
    dialog.m_slots[3].list.m_custom_color = -1;
    dialog.UpdateData(TRUE);
    EXPECT_EQ(0x7F7FFF, dialog.m_slots[3].list.m_custom_color);
  });
}

TEST_F(Picker_Test, AResultBelowZeroChangesNothing) {
  put_picker(plug_in_folder(), fs::path(FIXTURES_DIR) / "picker_answers_minus_5.dll");
  session(swap_definition(0x7F7FFF), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    driver.closeup(1008);
    // The handle shows that the library was loaded, so the unchanged list comes from refusing the
    // result and not from a missing library.
    EXPECT_NE(nullptr, dialog.m_color_dll);
    EXPECT_EQ(8, selection(driver, 1008));
    EXPECT_EQ(-1, dialog.m_last_picked[3]);
    EXPECT_EQ(0x7F7FFF, dialog.m_slots[3].list.m_custom_color);
  });
}

TEST_F(Picker_Test, AMissingLibraryShowsNoPickerAndIsTriedAgainAtTheNextCloseUp) {
  session(swap_definition(0x7F7FFF), [&](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    // No copy has been put beside the plug-in yet, so the load fails; the list stays on entry 8
    // with its colour and no message appears.
    driver.closeup(1008);
    EXPECT_EQ(nullptr, dialog.m_color_dll);
    EXPECT_EQ(8, selection(driver, 1008));
    EXPECT_EQ(0x7F7FFF, static_cast<std::int32_t>(SendMessageW(GetDlgItem(driver.dialog(), 1008), CB_GETITEMDATA, 8, 0)));
    EXPECT_TRUE(win32_test::message_boxes().empty());

    // The copy arrives while the same dialog is open. A failed load leaves the handle null, and
    // the next close-up tries again.
    put_picker(plug_in_folder());
    driver.closeup(1008);
    ASSERT_NE(nullptr, dialog.m_color_dll);
    EXPECT_EQ(1, init_count(dialog.m_color_dll));
    ASSERT_EQ(1u, calls(dialog.m_color_dll).size());
    EXPECT_EQ(11, calls(dialog.m_color_dll)[0].start);
  });
}

TEST_F(Picker_Test, ALibraryWithoutThePickerShowsNone) {
  put_picker(plug_in_folder(), fs::path(FIXTURES_DIR) / "picker_without_dialog.dll");
  session(swap_definition(0x7F7FFF), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    driver.closeup(1008);
    // The second close-up meets a library that is already loaded but has no picker, and has to
    // stay as quiet as the first.
    driver.closeup(1008);
    EXPECT_NE(nullptr, dialog.m_color_dll);
    EXPECT_EQ(8, selection(driver, 1008));
    EXPECT_EQ(-1, dialog.m_last_picked[3]);
    EXPECT_TRUE(win32_test::message_boxes().empty());
  });
}

TEST_F(Picker_Test, TheLibraryIsLoadedOncePerDialogNeverFreedAndStartedInEachDialog) {
  const fs::path library = put_picker(plug_in_folder());
  HMODULE loaded[2] = {};
  for (HMODULE& module : loaded) {
    session(swap_definition(0x7F7FFF), [&](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
      driver.closeup(1008);
      driver.closeup(1008);
      module = dialog.m_color_dll;
    });
  }
  ASSERT_NE(nullptr, loaded[0]);
  EXPECT_EQ(loaded[0], loaded[1]) << "still loaded after the first dialog";
  const win32_test::ModuleCounts counts = win32_test::module_counts(library.string());
  // Two dialogs with two close-ups each give two loads and two starts, one per dialog, but four
  // picker calls.
  EXPECT_EQ(2, counts.loads);
  EXPECT_EQ(0, counts.frees);
  EXPECT_EQ(2, init_count(loaded[0]));
  EXPECT_EQ(4u, calls(loaded[0]).size());
}

TEST_F(Picker_Test, NoListWithoutItsItemOrWithoutOtherColorsLoadsTheLibrary) {
  put_picker(plug_in_folder());
  Host_Definition_Builder unbound = at_resolution(360);
  unbound.flag(u"RASTER_ChangeColor", true).flag(u"RASTER_ConvertColor1", true);
  // Only the compare item is given, so list 1008 has no item behind it, while 1004 stands for a
  // list without "Other Colors".
  unbound.item(u"RASTER_RGB_Compare1_IndexColor", 0x7F7FFF);
  session(unbound, [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    driver.closeup(1008);
    driver.closeup(1004);
    EXPECT_EQ(nullptr, dialog.m_color_dll);
  });
}

TEST_F(Picker_Test, TheHostProgramsFolderComesFirstAndTheCurrentFolderNever) {
  TempDir elsewhere;
  put_picker(elsewhere.path() / "current");
  // The current folder belongs to the whole process, so it is put back before the last checks.
  const fs::path previous = fs::current_path();
  fs::current_path(elsewhere.path() / "current");
  win32_test::reset_module_log();
  session(swap_definition(0x7F7FFF), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    driver.closeup(1008);
    EXPECT_EQ(nullptr, dialog.m_color_dll) << "only in the current folder";
  });

  const fs::path beside_host = put_picker(elsewhere.path() / "host");
  // With a copy in both places, the loaded flags checked below show which folder was taken first.
  const fs::path beside_plug_in = put_picker(plug_in_folder());
  win32_test::set_program_path(win32::to_wide((elsewhere.path() / "host" / "nivra-plot").string()));
  session(swap_definition(0x7F7FFF), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    driver.closeup(1008);
    EXPECT_NE(nullptr, dialog.m_color_dll);
  });
  fs::current_path(previous);
  EXPECT_TRUE(win32_test::module_counts(beside_host.string()).loaded);
  EXPECT_FALSE(win32_test::module_counts(beside_plug_in.string()).loaded);
  for (const std::u16string& request : win32_test::load_requests()) {
    if (request.find(u"color.dll") == std::u16string::npos) continue;
    // A path from the root leaves the loader no folders to search, the current one among them.
    EXPECT_EQ(u'/', request[0]) << win32::to_utf8(request) << ": never a bare name";
  }
}

}  // namespace
