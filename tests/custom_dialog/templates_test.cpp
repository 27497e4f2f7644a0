// The templates of the custom-properties dialog (101) and of Paper Config
// (133), control by control, as the plug-in's resources deliver them to the
// dialogs. The tables below are the dialogs as designed, written down apart
// from the resources, so that a moved, renamed or restyled control fails.
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "attached_plugin.h"
#include "template_vocabulary.h"

namespace {

std::string hex(DWORD style) {
  std::ostringstream text;
  text << "0x" << std::hex << std::setw(8) << std::setfill('0') << style;
  return text.str();
}
std::string text_of(LPCWSTR text) { return text ? narrow(text) : std::string(); }

struct Rectangle {
  int x, y, w, h;
  bool contains(const Rectangle& r) const { return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h; }
  bool overlaps(const Rectangle& r) const { return r.x < x + w && x < r.x + r.w && r.y < y + h && y < r.y + r.h; }
  int centre_x() const { return x + w / 2; }
  bool operator==(const Rectangle& r) const { return x == r.x && y == r.y && w == r.w && h == r.h; }
};
std::ostream& operator<<(std::ostream& out, const Rectangle& r) {
  return out << r.x << ", " << r.y << ", " << r.w << ", " << r.h;
}
Rectangle rectangle_of(const rc::Control& control) { return {control.x, control.y, control.cx, control.cy}; }

class Template_Test : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plug_in_.attached()); }

  // Control `index` of template `id`, or null after a failure.
  const rc::Control* control(UINT id, std::size_t index) {
    const rc::Dialog* form = plug_in_template(id);
    if (!form) ADD_FAILURE() << "no template " << id;
    if (!form || index >= form->control_count) return nullptr;
    return &form->controls[index];
  }

  Attached_Plug_In plug_in_;
};

// ---------------------------------------------------------------------------
// Template 101, "KORVA Custom Properties": every control in template order,
// positions in dialog units. Every control is a visible child, none starts
// disabled.

struct Control_Row {
  int id;
  const char* kind;
  const char* text;
  Rectangle rectangle;
  const char* styles;
};

const Control_Row kCustomProperties[] = {
    {-1, "group box", "Print Color Conversion", {6, 5, 309, 103}, ""},
    {1001, "automatic check box", "Apply Color Conversion", {65, 15, 85, 10}, "tab stop"},
    {1005, "automatic check box", "Convert all to black", {175, 15, 85, 10}, "tab stop"},
    {-1, "group box", "Substitution", {15, 25, 250, 77}, ""},
    {-1, "static text", "Original Screen Color", {60, 35, 70, 10}, "group"},
    {-1, "static text", "Print Converted Color", {168, 36, 70, 10}, "group"},
    {1021, "automatic check box", "Apply", {20, 48, 33, 10}, "tab stop"},
    {1004, "colour list", "", {54, 45, 80, 70}, "tab stop"},
    {-1, "static text", "->", {146, 48, 12, 8}, "group"},
    {1008, "colour list", "", {164, 46, 80, 70}, "tab stop"},
    {1022, "automatic check box", "Apply", {20, 64, 33, 10}, "tab stop"},
    {1006, "colour list", "", {54, 62, 80, 70}, "tab stop"},
    {-1, "static text", "->", {146, 64, 12, 8}, "group"},
    {1009, "colour list", "", {164, 62, 80, 70}, "tab stop"},
    {1023, "automatic check box", "Apply", {20, 80, 33, 10}, "tab stop"},
    {1007, "colour list", "", {54, 78, 80, 70}, "tab stop"},
    {-1, "static text", "->", {146, 82, 12, 8}, "group"},
    {1010, "colour list", "", {164, 78, 80, 70}, "tab stop"},
    {-1, "group box", "Print settings", {6, 114, 309, 71}, ""},
    {1036, "group box", "Cartridge Option", {11, 124, 300, 35}, "group"},
    {1037, "automatic radio button", "Photo Black", {16, 140, 86, 10}, "group, tab stop"},
    {1038, "automatic radio button", "Matte Black", {154, 139, 90, 10}, "tab stop"},
    {1026, "static text", "Paper Type", {11, 168, 42, 8}, "group"},
    {1002, "drop-down list", "", {59, 166, 167, 83}, "vertical scroll bar, group, tab stop"},
    {1028, "automatic check box", "Bidirectional Printing", {233, 166, 78, 10}, "tab stop"},
    {1035, "group box", "Mode Settings", {6, 189, 196, 50}, "group"},
    // The initialisation replaces this text; the template's own has a semicolon.
    {1031, "static text, sunken", "Quality Selection; High", {23, 202, 84, 10}, "group"},
    {1011, "drop-down list", "", {23, 218, 104, 51}, "vertical scroll bar, group, tab stop"},
    {1032, "push button", "Paper Config...", {139, 202, 54, 14}, "tab stop"},
    {1027, "static text", "Gamma", {212, 195, 29, 8}, "group"},
    {1012, "drop-down list", "", {244, 193, 65, 50}, "vertical scroll bar, group, tab stop"},
    {1033, "push button", "Import...", {10, 251, 41, 14}, "tab stop"},
    {1034, "push button", "Export...", {65, 251, 41, 14}, "tab stop"},
    {1, "default push button", "OK", {128, 251, 50, 14}, "tab stop"},
    {2, "push button", "Cancel", {193, 251, 50, 14}, "tab stop"},
    {1003, "push button", "Help", {258, 251, 50, 14}, "tab stop"},
};

TEST_F(Template_Test, TheCustomPropertiesDialogItself) {
  const rc::Dialog* form = plug_in_template(101);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ("KORVA Custom Properties", text_of(form->caption));
  EXPECT_EQ(323, form->cx);
  EXPECT_EQ(275, form->cy);
  EXPECT_EQ(hex(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT), hex(form->style));
  EXPECT_EQ("MS Sans Serif", text_of(form->font));
  EXPECT_EQ(9, form->point_size);
  EXPECT_EQ(std::size(kCustomProperties), form->control_count);
}

class Custom_Properties_Control : public Template_Test, public testing::WithParamInterface<std::size_t> {};

TEST_P(Custom_Properties_Control, IsAsDesigned) {
  const Control_Row& row = kCustomProperties[GetParam()];
  const rc::Control* control = this->control(101, GetParam());
  ASSERT_NE(nullptr, control) << "the template ends before it";
  const Control_Kind kind = control_kind(row.kind);
  EXPECT_EQ(row.id, control->id);
  EXPECT_EQ(narrow(kind.class_name), text_of(control->class_name));
  EXPECT_EQ(row.text, text_of(control->text));
  EXPECT_EQ(row.rectangle, rectangle_of(*control));
  EXPECT_EQ(hex(WS_CHILD | WS_VISIBLE | kind.style | listed_styles(row.styles)), hex(control->style));
  EXPECT_EQ(0u, control->image);
}

INSTANTIATE_TEST_SUITE_P(Template101, Custom_Properties_Control,
                         testing::Range(std::size_t{0}, std::size(kCustomProperties)), [](const auto& info) {
                           const Control_Row& row = kCustomProperties[info.param];
                           std::ostringstream name;
                           name << "At" << std::setw(2) << std::setfill('0') << info.param << "_" << id_part(row.id)
                                << "_" << name_part(row.kind) << name_part(row.text);
                           return name.str();
                         });

// ---------------------------------------------------------------------------
// Template 133, "Paper Config". Its design gives, per group box, the
// controls in template order with their styles and the labels that go with
// them; not the positions. Each row is a control, then its labels. A row
// without a group (null) belongs to the group above; the three buttons
// (group "") stand outside every group. Tab stops and groups are the
// template's own choice here.

struct Paper_Config_Row {
  const char* group;
  const char* kind;
  int id;
  const char* text;
  const char* styles;
  std::vector<std::string> labels;
};

const char* const kEdit = "border, horizontal auto-scroll";

const Paper_Config_Row kPaperConfigRows[] = {
    {"Color Density", "slider", 1034, "", "automatic ticks", {"-50", "50"}},
    {nullptr, "edit", 1036, "", kEdit, {"(%)"}},
    {"Drying Time Per Head Pass", "slider", 1038, "", "no automatic ticks", {"0", "50"}},
    {nullptr, "edit", 1037, "", kEdit, {"(0.1sec.)"}},
    {"Paper Feed Adjustment", "slider", 1039, "", "automatic ticks", {"-70", "70"}},
    {nullptr, "edit", 1035, "", kEdit, {"(0.01%)"}},
    {"Paper Thickness", "edit", 1033, "", kEdit, {"(0.1mm)"}},
    {"Paper Suction", "slider", 1040, "", "automatic ticks", {"Standard   -1     -2     -3      -4"}},
    {"Cut Method", "drop-down list", 1032, "", "vertical scroll bar", {}},
    {"Platen Gap", "drop-down list", 1041, "", "vertical scroll bar", {}},
    {"", "push button", 1031, "Reset To Defaults", "", {}},
    {"", "default button", 1, "OK", "", {}},
    {"", "push button", 2, "Cancel", "", {}},
};

// One control of template 133, in template order.
struct Paper_Config_Control {
  int id;
  std::string kind, text, styles;
  int group;          // position of its group box; -1 for none (and for a group box)
  int slider = -1;    // position of the slider that the label stands under
  int label = 0;      // which of that slider's labels, and of how many
  int label_count = 0;
};

const std::vector<Paper_Config_Control>& paper_config_controls() {
  static const std::vector<Paper_Config_Control> controls = [] {
    std::vector<Paper_Config_Control> all;
    int group = -1;
    for (const Paper_Config_Row& row : kPaperConfigRows) {
      if (row.group) {
        group = -1;
        if (*row.group) {
          group = static_cast<int>(all.size());
          all.push_back({-1, "group box", row.group, "", -1});
        }
      }
      const int owner = static_cast<int>(all.size());
      all.push_back({row.id, row.kind, row.text, row.styles, group});
      const int count = static_cast<int>(row.labels.size());
      for (int i = 0; i < count; ++i) {
        Paper_Config_Control label{-1, "static text", row.labels[i], "", group};
        if (std::string(row.kind) == "slider") {
          label.slider = owner;
          label.label = i;
          label.label_count = count;
        }
        all.push_back(label);
      }
    }
    return all;
  }();
  return controls;
}

// What a control covers in the dialog: a drop-down list's template height
// is its dropped-down height, closed it is one line of about 12 units.
Rectangle covered(const rc::Control& control, const std::string& kind) {
  Rectangle r = rectangle_of(control);
  if (kind == "drop-down list" && r.h > 12) r.h = 12;
  return r;
}

TEST_F(Template_Test, ThePaperConfigDialogItself) {
  const rc::Dialog* form = plug_in_template(133);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ("Paper Config", text_of(form->caption));
  EXPECT_EQ(219, form->cx);
  EXPECT_EQ(362, form->cy);
  // A modal dialog is a pop-up window whatever its design says.
  EXPECT_EQ(hex(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT), hex(form->style & ~WS_POPUP));
  EXPECT_EQ("MS Sans Serif", text_of(form->font));
  EXPECT_EQ(9, form->point_size);
  EXPECT_EQ(paper_config_controls().size(), form->control_count);
}

class Paper_Config_Template_Control : public Template_Test, public testing::WithParamInterface<std::size_t> {};

TEST_P(Paper_Config_Template_Control, IsAsDesigned) {
  const Paper_Config_Control& expected = paper_config_controls()[GetParam()];
  const rc::Dialog* form = plug_in_template(133);
  const rc::Control* control = this->control(133, GetParam());
  ASSERT_NE(nullptr, control) << "the template ends before it";
  const Control_Kind kind = control_kind(expected.kind);
  EXPECT_EQ(expected.id, control->id);
  EXPECT_EQ(narrow(kind.class_name), text_of(control->class_name));
  EXPECT_EQ(expected.text, text_of(control->text));
  EXPECT_EQ(hex(WS_CHILD | WS_VISIBLE | kind.style | listed_styles(expected.styles)),
            hex(control->style & ~(WS_TABSTOP | WS_GROUP)));
  EXPECT_EQ(0u, control->image);

  const Rectangle place = covered(*control, expected.kind);
  EXPECT_TRUE((Rectangle{0, 0, form->cx, form->cy}.contains(place))) << place << " leaves the dialog";
  // Inside its own group box and no other; group boxes apart.
  const auto& all = paper_config_controls();
  for (std::size_t i = 0; i < all.size() && i < form->control_count; ++i) {
    if (all[i].kind != "group box" || i == GetParam()) continue;
    const Rectangle box = rectangle_of(form->controls[i]);
    if (static_cast<int>(i) == expected.group) {
      EXPECT_TRUE(box.contains(place)) << place << " outside its group box \"" << all[i].text << "\"";
    } else {
      EXPECT_FALSE(box.overlaps(place)) << place << " inside the group box \"" << all[i].text << "\"";
    }
  }
  // A slider's labels stand under it: two under its two ends, one across it.
  if (expected.slider >= 0) {
    const Rectangle slider = rectangle_of(form->controls[expected.slider]);
    EXPECT_GE(place.y, slider.y + slider.h) << "below the slider at " << slider;
    EXPECT_TRUE(place.x < slider.x + slider.w && slider.x < place.x + place.w) << "under the slider at " << slider;
    if (expected.label_count == 1) {
      EXPECT_TRUE(place.x < slider.centre_x() && slider.centre_x() < place.x + place.w) << "across " << slider;
    } else if (expected.label == 0) {
      EXPECT_LT(place.centre_x(), slider.centre_x()) << "under the left end of " << slider;
    } else {
      EXPECT_GT(place.centre_x(), slider.centre_x()) << "under the right end of " << slider;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Template133, Paper_Config_Template_Control,
                         testing::Range(std::size_t{0}, paper_config_controls().size()), [](const auto& info) {
                           const Paper_Config_Control& control = paper_config_controls()[info.param];
                           std::ostringstream name;
                           name << "At" << std::setw(2) << std::setfill('0') << info.param << "_"
                                << id_part(control.id) << "_" << name_part(control.kind) << name_part(control.text);
                           return name.str();
                         });

}  // namespace
