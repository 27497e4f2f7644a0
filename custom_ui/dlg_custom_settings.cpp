/*
 * Ties the dialog's controls to its members. The message map sends clicks, list changes and help
 * requests to the handlers, and DoDataExchange carries the five switches and six colour lists in
 * the direction UpdateData asks for. The constructor sets only members, because no control exists
 * before the dialog opens. The exchange first runs inside CDialog::OnInitDialog, before any item
 * is read, so the names and picks it uses need valid starting values.
 */
#include "dlg_custom_settings.h"

#include "color_lists.h"
#include "list_text_exchange.h"
#include "resource_ids.h"

BEGIN_MESSAGE_MAP(CDlgCustomSettings, CDialog)
  ON_BN_CLICKED(IDC_HELP_BUTTON, OnBnClickedHelp)
  ON_WM_HELPINFO()
  ON_BN_CLICKED(IDC_APPLY_COLOR_CONVERSION, OnBnClickedApplyColorConversion)
  ON_BN_CLICKED(IDC_CONVERT_ALL_TO_BLACK, OnBnClickedConvertAllToBlack)
  ON_BN_CLICKED(IDC_APPLY_ROW1, OnBnClickedApplyRow1)
  ON_BN_CLICKED(IDC_APPLY_ROW1 + 1, OnBnClickedApplyRow2)
  ON_BN_CLICKED(IDC_APPLY_ROW1 + 2, OnBnClickedApplyRow3)
  ON_CBN_CLOSEUP(IDC_SCREEN_COLOR[0], OnCloseupColorCombo1)
  ON_CBN_CLOSEUP(IDC_SCREEN_COLOR[1], OnCloseupColorCombo2)
  ON_CBN_CLOSEUP(IDC_SCREEN_COLOR[2], OnCloseupColorCombo3)
  ON_CBN_CLOSEUP(IDC_PRINT_COLOR[0], OnCloseupColorCombo4)
  ON_CBN_CLOSEUP(IDC_PRINT_COLOR[1], OnCloseupColorCombo5)
  ON_CBN_CLOSEUP(IDC_PRINT_COLOR[2], OnCloseupColorCombo6)
  ON_CBN_SELCHANGE(IDC_QUALITY, OnSelchangeQuality)
  ON_CBN_SELCHANGE(IDC_GAMMA, OnSelchangeGamma)
  ON_CBN_SELCHANGE(IDC_PAPER_TYPE, OnSelchangePaperType)
  ON_BN_CLICKED(IDC_PAPER_CONFIG, OnBnClickedPaperConfig)
  ON_BN_CLICKED(IDC_BIDIRECTIONAL, OnBnClickedBidirectional)
  ON_BN_CLICKED(IDC_MATTE_BLACK, OnBnClickedMatteBlack)
  ON_BN_CLICKED(IDC_PHOTO_BLACK, OnBnClickedPhotoBlack)
  ON_BN_CLICKED(IDC_IMPORT, OnBnClickedImport)
  ON_BN_CLICKED(IDC_EXPORT, OnBnClickedExport)
END_MESSAGE_MAP()

namespace {
// Index i here must mean the same list as in m_slots and m_last_picked: 0 to 2 are screen colours,
// 3 to 5 converted ones.
const int kSlotIds[CDlgCustomSettings::kSlotCount] = {
    IDC_SCREEN_COLOR[0], IDC_SCREEN_COLOR[1], IDC_SCREEN_COLOR[2],
    IDC_PRINT_COLOR[0],  IDC_PRINT_COLOR[1],  IDC_PRINT_COLOR[2],
};
}  // namespace

CDlgCustomSettings::CDlgCustomSettings(VX_Smart_Pointer<VX_Plotter_Definition> definition, CWnd* parent)
    : CDialog(IDD_CUSTOM_SETTINGS, parent), m_definition(definition) {
  for (Color_Slot& slot : m_slots) slot.name.LoadString(IDS_COLOR_WHITE);
  // -1 marks "nothing picked"; 0 cannot, as it is the colour black.
  for (std::int32_t& picked : m_last_picked) picked = -1;
}

CDlgCustomSettings::~CDlgCustomSettings() = default;

void CDlgCustomSettings::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Check(exchange, IDC_APPLY_COLOR_CONVERSION, m_change_color);
  DDX_Check(exchange, IDC_CONVERT_ALL_TO_BLACK, m_draw2black);
  DDX_Check(exchange, IDC_APPLY_ROW1, m_convert_color1);
  DDX_Check(exchange, IDC_APPLY_ROW1 + 1, m_convert_color2);
  DDX_Check(exchange, IDC_APPLY_ROW1 + 2, m_convert_color3);
  for (int i = 0; i < kSlotCount; ++i) {
    // The first exchange attaches the list object to its window; the lists can be filled only
    // after that.
    DDX_Control(exchange, kSlotIds[i], m_slots[i].list);
    DDX_ListText(exchange, kSlotIds[i], m_slots[i].name);
  }
  // An index colour that no named entry shows is the swatch of "Other
  // Colors"; a colour picked since the opening stays shown, as OK stores it.
  for (int i = 0; i < kSlotCount; ++i) {
    Color_Slot& slot = m_slots[i];
    const auto value = static_cast<std::uint32_t>(slot.value);
    // A pick does not update slot.value, so without this skip a later UpdateData(TRUE) would put
    // the opening colour back as the swatch.
    if (m_last_picked[i] != -1) continue;
    if (!IsNamedColorValue(value) && ColorToPaletteIndex(value) != 0) slot.list.m_custom_color = slot.value;
  }
}
