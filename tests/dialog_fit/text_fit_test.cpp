// Every text of both dialogs fits the room its control gives it, measured in
// the dialog layer's own font, in each state the whole session reaches at
// either resolution: a single line no wider than its text area, a wrapping
// static in no more lines than its height holds.
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "dialog_fixture.h"
#include "win32/dialog_script.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// What overflows in one control, or nothing.
std::string overflow(HDC dc, HWND control) {
  const win32_dialogs::Control_Text text = win32_dialogs::control_text(control);
  if (text.text.empty()) return "";
  const LONG width = text.area.right - text.area.left;
  const LONG height = text.area.bottom - text.area.top;
  RECT needed{0, 0, width, 0};
  DrawTextW(dc, text.text.c_str(), static_cast<int>(text.text.size()), &needed, text.format | DT_CALCRECT);
  if (needed.right <= width && needed.bottom <= height) return "";
  std::ostringstream out;
  out << GetDlgCtrlID(control) << ' ' << win32_dialogs::quoted_text(text.text) << " needs " << needed.right << " x "
      << needed.bottom << " pixels in " << width << " x " << height << "\n";
  return out.str();
}

// The dialog opened last of those still open: the one a script acts on.
HWND topmost_dialog() {
  HWND dialog = nullptr;
  for (const win32_test::WindowState& window : win32_test::live_windows()) {
    if (window.class_name == u"#32770" && !window.ended) dialog = window.handle;
  }
  return dialog;
}

// The overflowing controls of the topmost dialog.
std::string overflows() {
  HDC dc = CreateCompatibleDC(nullptr);
  std::string found;
  HWND dialog = topmost_dialog();
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) found += overflow(dc, control);
  }
  DeleteDC(dc);
  return found;
}

// The script's output: each time it shows a dialog (a line that starts with
// the caption in quotes), the dialog is checked then and there.
class Checking_Output : public std::streambuf {
 public:
  struct Checked {
    std::string caption;
    std::string overflows;
  };
  const std::vector<Checked>& checked() const { return m_checked; }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    const std::string written(text, static_cast<std::size_t>(count));
    if (!written.empty() && written.front() == '"') m_checked.push_back({written.substr(0, written.find('\n')), overflows()});
    return count;
  }
  int_type overflow(int_type character) override { return character; }

 private:
  std::vector<Checked> m_checked;
};

class Text_Fit : public Custom_Dialog_Test, public testing::WithParamInterface<float> {
 protected:
  void SetUp() override {
    Custom_Dialog_Test::SetUp();
    fs::copy_file(fs::path(STAGE_DIR) / "color.dll", plug_in_.staged().folder() / "color.dll",
                  fs::copy_options::overwrite_existing);
  }
};

TEST_P(Text_Fit, EveryTextFitsItsControlThroughTheWholeSession) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The definition the session's command line gives.
  Host_Definition_Builder builder = at_resolution(GetParam());
  builder.item(u"Color8Mode", 1).capability(u"Color8Mode");
  builder.flag(u"RASTER_ChangeColor", true).flag(u"RASTER_ConvertColor1", true);
  builder.item(u"RASTER_RGB_Swap1_IndexColor", 0x7F7FFF);
  VX_Smart_Pointer<VX_Plotter_Definition> definition(builder.build().release());
  std::vector<std::unique_ptr<CDlgCustomSettings>> dialogs;
  Checking_Output checking;
  std::ostream out(&checking);
  win32_dialogs::Dialog_Script::parse(read_file(fs::path(SOURCE_DIR) / "docs/sessions/whole-session.txt"))
      .run(
          [&] {
            dialogs.push_back(std::make_unique<CDlgCustomSettings>(definition, nullptr));
            dialogs.back()->DoModal();
          },
          out);
  // The main dialog as it opens and after the colour pick, Paper Config before its OK.
  ASSERT_EQ(3u, checking.checked().size());
  for (const Checking_Output::Checked& dialog : checking.checked()) {
    EXPECT_EQ("", dialog.overflows) << "texts that do not fit " << dialog.caption;
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, Text_Fit, testing::Values(360.0f, 720.0f),
                         [](const testing::TestParamInfo<float>& info) {
                           return std::to_string(static_cast<int>(info.param)) + "dpi";
                         });

}  // namespace
