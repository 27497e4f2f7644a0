// The "KORVA Custom Properties" dialog: edits the custom-configuration items
// of one printer-model definition.
#pragma once

#include <cstdint>

#include "color_combo_box.h"
#include "custom_items.h"
#include "nivra/custom_data.h"
#include "nivra/plotter_definition.h"
#include "win32/mfc_data_exchange.h"
#include "win32/mfc_dialog.h"
#include "win32/modules.h"

// Holds the dialog's working copy of the settings. OnInitDialog binds the items and reads them
// into the members, the handlers change only members and controls, and OnOK writes the items. The
// remaining paper values, such as inkdensity and vacuum, are shared variables outside the class.
class CDlgCustomSettings : public CDialog {
 public:
  CDlgCustomSettings(VX_Smart_Pointer<VX_Plotter_Definition> definition, CWnd* parent);
  ~CDlgCustomSettings() override;

  BOOL OnInitDialog() override;

  // One per colour list, in the order 1004, 1006, 1007 (screen colours),
  // 1008, 1009, 1010 (converted colours).
  struct Color_Slot {
    CColorComboBox list;
    CString name;                   // the text of the entry the exchange selects
    // Keeps the colour read at opening; a later pick goes to m_last_picked and the list's entry
    // data.
    std::int32_t value = 0;         // the colour, 0x00BBGGRR
    int other_colors_position = 0;  // 8 once the list's item is bound
  };
  // Row r of the dialog uses slots r and r + 3: row 1 pairs screen list 1 with converted list 4.
  static constexpr int kSlotCount = 6;

  HMODULE m_color_dll = nullptr;
  int m_change_color = 0;
  int m_draw2black = 0;
  int m_convert_color1 = 0;
  int m_convert_color2 = 0;
  int m_convert_color3 = 0;
  Color_Slot m_slots[kSlotCount];
  // Stays 1 when the definition has no resolution and colour settings.
  int m_is_color = 1;
  int m_color_correct_mode = 0;
  // A position in the gamma list and part of the paper record, so a paper or cartridge switch
  // reloads it. OnOK finally overwrites it with the other resolution's value.
  int m_gamma_mode = 0;
  // Each cartridge remembers its own paper position: this one serves m_cartridge 0, the next one
  // m_cartridge 1.
  int m_paper_kind_mk = 0;
  int m_paper_kind_pk = 0;
  int m_both_side = 0;
  int m_cartridge = 0;
  int m_color8_mode = 0;
  int m_device_id = 0;
  // Selects the per-resolution items and paper records; 0 when the definition does not tell.
  float m_x_dpi = 0.0f;
  std::int32_t m_last_picked[kSlotCount];
  VX_Smart_Pointer<VX_Plotter_Definition> m_definition;

  using Item_Binding = VX_Smart_Pointer<VX_Custom_Item>;
  // A binding is null when the definition lacks the item, and writing through it is then skipped.
  Item_Binding m_item_change_color;
  Item_Binding m_item_draw2black;
  Item_Binding m_item_convert_color1;
  Item_Binding m_item_convert_color2;
  Item_Binding m_item_convert_color3;
  Item_Binding m_item_compare1;
  Item_Binding m_item_compare2;
  Item_Binding m_item_compare3;
  Item_Binding m_item_swap1;
  Item_Binding m_item_swap2;
  Item_Binding m_item_swap3;
  Item_Binding m_item_device_id;
  Item_Binding m_item_gamma_mode;
  Item_Binding m_item_paper_kind_mk;
  Item_Binding m_item_paper_kind_pk;
  Item_Binding m_item_both_side;
  Item_Binding m_item_color_correct_mode;
  Item_Binding m_item_cut_adjust_mode;
  Item_Binding m_item_feed_offset;
  Item_Binding m_item_ink_density;
  Item_Binding m_item_path_delay_time;
  Item_Binding m_item_paper_thick;
  Item_Binding m_item_vacuum_index;
  Item_Binding m_item_cartridge;
  Item_Binding m_item_color8_mode;
  Item_Binding m_item_platen_gap_mode;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;
  void OnCancel() override;

  void OnBnClickedHelp();
  BOOL OnHelpInfo(HELPINFO* info);
  void OnBnClickedApplyColorConversion();
  void OnBnClickedConvertAllToBlack();
  void OnBnClickedApplyRow1();
  void OnBnClickedApplyRow2();
  void OnBnClickedApplyRow3();
  // The close-ups of lists 1004, 1006, 1007, 1008, 1009, 1010.
  void OnCloseupColorCombo1();
  void OnCloseupColorCombo2();
  void OnCloseupColorCombo3();
  void OnCloseupColorCombo4();
  void OnCloseupColorCombo5();
  void OnCloseupColorCombo6();
  void OnSelchangeQuality();
  void OnSelchangeGamma();
  void OnSelchangePaperType();
  void OnBnClickedPaperConfig();
  void OnBnClickedBidirectional();
  void OnBnClickedMatteBlack();
  void OnBnClickedPhotoBlack();
  void OnBnClickedImport();
  void OnBnClickedExport();

  DECLARE_MESSAGE_MAP()

 public:
  // What the initialisation reads through.
  struct Host_Parts;

 private:
  void bind_color_slots(const Host_Parts& host);
  void bind_switches(const Host_Parts& host);
  void apply_switch_enables();
  void read_long_settings(const Host_Parts& host);
  void set_cartridge_buttons();
  void fill_paper_list();
  void fill_named_values(int id, const Named_Value_Entry* table, int selection);

  void apply_row(int row);
  // Returns a reference into the current cartridge's member, so take it again after m_cartridge
  // changes.
  int& paper_kind_of_cartridge();
  // Takes the cartridge explicitly because a switch saves the old cartridge's record before
  // loading the new one's.
  void save_shown_record(int position, int cartridge);
  void load_shown_record(int position, int cartridge);
  void choose_cartridge(int cartridge);
  void close_up_color_list(int slot);
  // Leaves value and pick untouched when the library does not load or the colour is not changed.
  void run_color_picker(std::uint32_t& value, std::int32_t& pick, Color_Slot& slot);

  void write_color_items();
  void write_switch_items();
  void write_long_items();
  // Must run last in OnOK: it replaces the shown values and rebinds the nine per-resolution items.
  void write_other_resolution(const Host_Parts& host);
};
