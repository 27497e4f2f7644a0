// OK of the custom-properties dialog: what Export relies on. Writing the
// items and the settings file is OK's own change.
#include "dlg_custom_settings.h"
#include "export_flag.h"

void CDlgCustomSettings::OnOK() {
  if (!UpdateData(TRUE)) return;
  g_export_flag = 1;
  EndDialog(IDOK);
}
