/*
 * Runs a modal dialog that edits seven paper settings through sliders, number edits and lists.
 * OnInitDialog copies the shared globals into int members and show_values pushes those into the
 * controls. Typed numbers pass through validate_edit, which also moves the linked slider, and
 * slider moves pass through OnSliderChanged, which rewrites the linked edit. OnOK copies the int
 * members, not the texts, back to the globals, so closing by Cancel leaves the globals as they
 * were.
 */
#include "dlg_detail_setting.h"

#include <cstdlib>
#include <string>

#include "current_record_row.h"
#include "list_text_exchange.h"
#include "paper_config_ids.h"
#include "paper_records.h"
#include "paper_values.h"
#include "win32/text.h"

// EN_UPDATE arrives before the edit draws its changed text, so a wrong character is taken out
// before it shows. Suction shares the release handler with the other sliders but has its own
// redraw handler.
BEGIN_MESSAGE_MAP(CDlgDetailSetting, CDialog)
  ON_BN_CLICKED(IDC_PC_RESET_TO_DEFAULTS, OnBnClickedResetToDefaults)
  ON_CBN_SELCHANGE(IDC_PC_CUT_METHOD, OnSelchangeCutMethod)
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_PC_DENSITY_SLIDER, OnSliderChanged)
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_PC_DRYING_SLIDER, OnSliderChanged)
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_PC_FEED_SLIDER, OnSliderChanged)
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_PC_SUCTION_SLIDER, OnSliderChanged)
  ON_EN_UPDATE(IDC_PC_COLOR_DENSITY, OnEnUpdateColorDensity)
  ON_EN_UPDATE(IDC_PC_DRYING_TIME, OnEnUpdateDryingTime)
  ON_EN_UPDATE(IDC_PC_FEED_ADJUSTMENT, OnEnUpdateFeedAdjustment)
  ON_EN_UPDATE(IDC_PC_PAPER_THICKNESS, OnEnUpdatePaperThickness)
  // Read on every redraw too, which a keyboard move causes: what a slider
  // shows is what OK stores.
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_PC_DENSITY_SLIDER, OnSliderChanged)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_PC_DRYING_SLIDER, OnSliderChanged)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_PC_FEED_SLIDER, OnSliderChanged)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_PC_SUCTION_SLIDER, OnSuctionRedrawn)
  ON_CBN_SELCHANGE(IDC_PC_PLATEN_GAP, OnSelchangePlatenGap)
END_MESSAGE_MAP()

struct CDlgDetailSetting::Edit_Rule {
  int edit;
  // Pointers to members let validate_edit serve four edits without knowing which fields it
  // touches.
  CString CDlgDetailSetting::*text;
  int CDlgDetailSetting::*value;
  bool signed_value;
  int low, high;
  // The bounds again as text, written into the edit when a number is corrected; they must agree
  // with low and high.
  const char16_t* low_text;
  const char16_t* high_text;
  CSliderCtrl CDlgDetailSetting::*slider;  // null: no slider, and the caret stays
};

namespace {

using Dlg = CDlgDetailSetting;

// The bounds match the slider range set in show_values. A number that a slider writes into its
// edit therefore passes validation unchanged.
const Dlg::Edit_Rule kColorDensity = {IDC_PC_COLOR_DENSITY, &Dlg::m_inkdensity_text, &Dlg::m_inkdensity, true,
                                      -50, 50, u"-50", u"50", &Dlg::m_inkdensity_slider};
const Dlg::Edit_Rule kDryingTime = {IDC_PC_DRYING_TIME, &Dlg::m_delaytime_text, &Dlg::m_delaytime, false,
                                    0, 50, u"0", u"50", &Dlg::m_delaytime_slider};
const Dlg::Edit_Rule kFeedAdjustment = {IDC_PC_FEED_ADJUSTMENT, &Dlg::m_feedoffset_text, &Dlg::m_feedoffset, true,
                                        -70, 70, u"-70", u"70", &Dlg::m_feedoffset_slider};
// 0 or below becomes 1.
const Dlg::Edit_Rule kPaperThickness = {IDC_PC_PAPER_THICKNESS, &Dlg::m_paperthick_text, &Dlg::m_paperthick, false,
                                        1, 15, u"1", u"15", nullptr};

// A slider whose position is shown as a number in an edit, or none (1040).
struct Slider_Link {
  int slider;
  CSliderCtrl CDlgDetailSetting::*control;
  int CDlgDetailSetting::*value;
  // The edit id is used only when text is not null, so the suction row carries 0 and null
  // together.
  int edit;
  CString CDlgDetailSetting::*text;
};
const Slider_Link kSliderLinks[] = {
    {IDC_PC_DENSITY_SLIDER, &Dlg::m_inkdensity_slider, &Dlg::m_inkdensity, IDC_PC_COLOR_DENSITY,
     &Dlg::m_inkdensity_text},
    {IDC_PC_DRYING_SLIDER, &Dlg::m_delaytime_slider, &Dlg::m_delaytime, IDC_PC_DRYING_TIME, &Dlg::m_delaytime_text},
    {IDC_PC_FEED_SLIDER, &Dlg::m_feedoffset_slider, &Dlg::m_feedoffset, IDC_PC_FEED_ADJUSTMENT,
     &Dlg::m_feedoffset_text},
    {IDC_PC_SUCTION_SLIDER, &Dlg::m_vacuum_slider, &Dlg::m_vacuum, 0, nullptr},
};

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_sign(char16_t c) { return c == u'-' || c == u'+'; }

// The value of a sign and digits; far too many digits saturate, and the
// bounds then take over.
long long decimal_value(const std::u16string& text) {
  return std::strtoll(win32::to_utf8(text).c_str(), nullptr, 10);
}

}  // namespace

CDlgDetailSetting::CDlgDetailSetting(CWnd* parent) : CDialog(IDD_PAPER_CONFIG, parent) {}

CDlgDetailSetting::~CDlgDetailSetting() = default;

INT_PTR CDlgDetailSetting::DoModal() { return CDialog::DoModal(); }

void CDlgDetailSetting::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  // Three characters hold a sign and two digits such as "-70"; the unsigned edits need only two.
  // Each length check follows the exchange of its own edit, because it applies to the control
  // exchanged last.
  DDX_Text(exchange, IDC_PC_FEED_ADJUSTMENT, m_feedoffset_text);
  DDV_MaxChars(exchange, m_feedoffset_text, 3);
  DDX_Text(exchange, IDC_PC_DRYING_TIME, m_delaytime_text);
  DDV_MaxChars(exchange, m_delaytime_text, 2);
  DDX_Text(exchange, IDC_PC_PAPER_THICKNESS, m_paperthick_text);
  DDV_MaxChars(exchange, m_paperthick_text, 2);
  // The lists are exchanged by entry text although their values are kept as positions. A refresh
  // reselects from this text, so it has to be read from the list before it is written back.
  DDX_ListText(exchange, IDC_PC_CUT_METHOD, m_adjustmode_text);
  DDX_ListText(exchange, IDC_PC_PLATEN_GAP, m_gap_text);
  // Attaches the slider members to their controls; until the first exchange has run they cannot be
  // used.
  DDX_Control(exchange, IDC_PC_DENSITY_SLIDER, m_inkdensity_slider);
  DDX_Control(exchange, IDC_PC_DRYING_SLIDER, m_delaytime_slider);
  DDX_Control(exchange, IDC_PC_FEED_SLIDER, m_feedoffset_slider);
  DDX_Control(exchange, IDC_PC_SUCTION_SLIDER, m_vacuum_slider);
  DDX_Text(exchange, IDC_PC_COLOR_DENSITY, m_inkdensity_text);
  DDV_MaxChars(exchange, m_inkdensity_text, 3);
}

BOOL CDlgDetailSetting::OnInitDialog() {
  // Must come first: the base class runs the initial data exchange, which attaches the sliders
  // that show_values sets up.
  CDialog::OnInitDialog();
  m_adjustmode = adjustmode;
  m_feedoffset = feedoffset;
  m_inkdensity = inkdensity;
  m_delaytime = delaytime;
  m_paperthick = paperthick;
  m_vacuum = vacuum;
  m_gap = gap;
  show_values();
  return TRUE;
}

void CDlgDetailSetting::show_values() {
  // The tick frequency of 50 over -50..50 leaves marks at -50, 0 and 50, so the neutral middle is
  // visible; feed does the same with 70.
  set_up_slider(m_inkdensity_slider, -50, 50, 50, m_inkdensity);
  show_number(IDC_PC_COLOR_DENSITY, m_inkdensity_text, m_inkdensity);
  set_up_slider(m_delaytime_slider, 0, 50, 1, m_delaytime);
  show_number(IDC_PC_DRYING_TIME, m_delaytime_text, m_delaytime);
  set_up_slider(m_feedoffset_slider, -70, 70, 70, m_feedoffset);
  show_number(IDC_PC_FEED_ADJUSTMENT, m_feedoffset_text, m_feedoffset);
  set_up_slider(m_vacuum_slider, 0, 4, 1, m_vacuum);
  // Read back from the control instead of copied from m_vacuum. A stored 7 shows at 4, so 4
  // becomes the mark, and redraws leave the 7 alone until the position differs from 4.
  m_vacuum_shown = m_vacuum_slider.GetPos();
  fill_list(IDC_PC_CUT_METHOD, Cut_Method_Table, m_adjustmode);
  show_number(IDC_PC_PAPER_THICKNESS, m_paperthick_text, m_paperthick);
  fill_list(IDC_PC_PLATEN_GAP, Platen_Gap_Table, m_gap);
}

void CDlgDetailSetting::set_up_slider(CSliderCtrl& slider, int low, int high, int frequency, int position) {
  // The range goes in before the position, since a slider limits a position to the range it has at
  // that moment.
  slider.SetRange(low, high);
  slider.SetTicFreq(frequency);
  slider.SetPageSize(1);
  slider.SetPos(position);
}

void CDlgDetailSetting::show_number(int id, CString& text, int value) {
  text.Format(u"%d", value);
  GetDlgItem(id)->SetWindowText(text);
}

void CDlgDetailSetting::fill_list(int id, const Named_Value_Entry* table, int selection) {
  auto* list = static_cast<CComboBox*>(GetDlgItem(id));
  // The lists are filled again on every reset to defaults, so old entries have to go first or they
  // would double.
  list->ResetContent();
  // The table ends at an entry with an empty name. Inserting at i keeps the table order, which
  // makes the list position equal to the stored value.
  for (int i = 0; table[i].name[0]; ++i) list->InsertString(i, table[i].name);
  list->SetCurSel(selection);
}

// Typing is corrected in place: a text that is no number is emptied or cut
// before its first wrong character, and a number outside the bounds becomes
// the bound. Setting the text notifies again, so the shortened text is
// checked in turn.
void CDlgDetailSetting::validate_edit(const Edit_Rule& rule) {
  // Reads all controls, not just this edit, so that the UpdateData(FALSE) below writes back
  // current texts and list choices instead of stale ones.
  UpdateData(TRUE);
  const std::u16string text = (this->*rule.text).str();
  // An empty edit, or a lone sign below, is an unfinished entry: the value member keeps the last
  // accepted number, and that is what OK would store.
  if (text.empty()) return;
  if (rule.signed_value && text.size() == 1 && is_sign(text[0])) return;
  if (!is_digit(text[0]) && !(rule.signed_value && is_sign(text[0]))) {
    (this->*rule.text).Empty();
    UpdateData(FALSE);
    return;
  }
  CWnd* edit = GetDlgItem(rule.edit);
  // The first character was checked above, so the scan starts at 1. With "12a" it stops at i = 2
  // and sets "12"; the notification from that handles the shorter text, and this call has to stop
  // there.
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (is_digit(text[i])) continue;
    edit->SetWindowText(text.substr(0, i).c_str());
    return;
  }
  long long value = decimal_value(text);
  // For density, "80" becomes 50: the edit gets "50", the member 50 and the slider moves to 50.
  if (value < rule.low) {
    value = rule.low;
    edit->SetWindowText(rule.low_text);
  } else if (value > rule.high) {
    value = rule.high;
    edit->SetWindowText(rule.high_text);
  }
  this->*rule.value = static_cast<int>(value);
  if (!rule.slider) return;
  (this->*rule.slider).SetPos(static_cast<int>(value));
  // Moving the slider can redraw it, and its handler then rewrites this edit, which loses the
  // caret. It goes back to the end; a position past a shortened text also lands there.
  const int caret = static_cast<int>(text.size());
  static_cast<CEdit*>(edit)->SetSel(caret, caret);
}

void CDlgDetailSetting::OnEnUpdateColorDensity() { validate_edit(kColorDensity); }
void CDlgDetailSetting::OnEnUpdateDryingTime() { validate_edit(kDryingTime); }
void CDlgDetailSetting::OnEnUpdateFeedAdjustment() { validate_edit(kFeedAdjustment); }
void CDlgDetailSetting::OnEnUpdatePaperThickness() { validate_edit(kPaperThickness); }

// Serves both mouse release and redraw. The zero result tells a redrawing slider to go on with its
// default drawing.
void CDlgDetailSetting::OnSliderChanged(NMHDR* header, LRESULT* result) {
  for (const Slider_Link& link : kSliderLinks) {
    if (static_cast<int>(header->idFrom) != link.slider) continue;
    this->*link.value = (this->*link.control).GetPos();
    if (link.text) show_number(link.edit, this->*link.text, this->*link.value);
  }
  *result = 0;
}

// Suction shows no number, and a stored value outside 0..4 shows at the
// nearest end: a redraw stores the position only once the user moved it.
void CDlgDetailSetting::OnSuctionRedrawn(NMHDR*, LRESULT* result) {
  const int position = m_vacuum_slider.GetPos();
  if (position != m_vacuum_shown) m_vacuum = m_vacuum_shown = position;
  *result = 0;
}

void CDlgDetailSetting::OnSelchangeCutMethod() {
  // The list position is the stored value, because fill_list inserts entries in table order.
  m_adjustmode = static_cast<CComboBox*>(GetDlgItem(IDC_PC_CUT_METHOD))->GetCurSel();
}

void CDlgDetailSetting::OnSelchangePlatenGap() {
  m_gap = static_cast<CComboBox*>(GetDlgItem(IDC_PC_PLATEN_GAP))->GetCurSel();
}

// Shows the built-in defaults of the current paper; the shared values change
// only on OK. Without a row of its own the paper keeps what is shown.
void CDlgDetailSetting::OnBnClickedResetToDefaults() {
  // The row indexes DefaultPaperSettings directly, so it is checked against both ends of the
  // table.
  const int row = g_current_record_row;
  if (row < 0 || row >= static_cast<int>(DefaultPaperSettings.size())) return;
  const Paper_Record_Values& defaults = DefaultPaperSettings[static_cast<std::size_t>(row)];
  // Columns 0 and 1, gamma and bothway, are skipped because this dialog does not edit them. Row 5,
  // for example, gives thickness 2 and zero for the other six.
  m_inkdensity = defaults[2];
  m_delaytime = defaults[3];
  m_feedoffset = defaults[4];
  m_vacuum = defaults[5];
  m_adjustmode = defaults[6];
  m_paperthick = defaults[7];
  m_gap = defaults[8];
  show_values();
}

void CDlgDetailSetting::OnOK() {
  // A failed length check keeps the dialog open with the globals untouched.
  if (!UpdateData(TRUE)) return;
  adjustmode = m_adjustmode;
  feedoffset = m_feedoffset;
  inkdensity = m_inkdensity;
  delaytime = m_delaytime;
  paperthick = m_paperthick;
  vacuum = m_vacuum;
  gap = m_gap;
  // Ends the dialog directly, as the base OnOK would run the data exchange a second time.
  EndDialog(IDOK);
}

void CDlgDetailSetting::OnCancel() { CDialog::OnCancel(); }
