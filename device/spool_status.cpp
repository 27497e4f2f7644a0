/*
 * Shows how far a print job has come, with up to two progress bars in a modeless dialog. All
 * functions work on the one global state: show fills in the ranges and then creates the dialog,
 * whose procedure reads them back to build the bars. After that each tick moves the lines bar, and
 * the copies bar at every hundredth of the job, until end clears the state.
 */
#include "spool_status.h"

#include "application.h"
#include "resource_ids.h"
#include "win32/mfc.h"
#include "win32/progress_bar.h"
#include "win32/styles.h"

namespace {

Spool_Status_State g_spool;

constexpr int kBarX = 15;
constexpr int kUpperBarY = 25;
constexpr int kLowerBarY = 75;
constexpr int kBarWidth = 300;
constexpr int kBarHeight = 20;

// The range message carries 16-bit bounds: larger ranges are cut.
void set_range(HWND bar, std::int32_t range) {
  SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(range)));
  // Without this, PBM_STEPIT would advance by the control's default of 10 instead of one line.
  SendMessageW(bar, PBM_SETSTEP, 1, 0);
}

HWND create_bar(HWND dialog, int y, std::int32_t range) {
  HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, kBarX, y, kBarWidth,
                             kBarHeight, dialog, nullptr, g_spool.module, nullptr);
  set_range(bar, range);
  return bar;
}

UINT template_for(bool output_has_file_name, bool device_active) {
  if (!device_active) return IDD_SPOOL_NOTHING;
  return output_has_file_name ? IDD_SPOOL_FILE : IDD_SPOOL_PRINTER;
}

}  // namespace

// Runs inside CreateDialogParamW, so the handle and the bars are in the state before show goes on.
// With a single copy the lines bar takes the upper place.
INT_PTR spool_status_dialog_proc(HWND window, UINT message, WPARAM, LPARAM) {
  g_spool.dialog = window;
  if (message != WM_INITDIALOG) return FALSE;
  int lines_y = kUpperBarY;
  if (g_spool.copies_range != 0) {
    g_spool.copies_bar = create_bar(window, kUpperBarY, g_spool.copies_range);
    lines_y = kLowerBarY;
  }
  g_spool.lines_bar = create_bar(window, lines_y, g_spool.lines_range);
  return TRUE;
}

namespace spool_status {

void show(std::int32_t raster_height, std::int32_t copies, bool output_has_file_name, bool device_active) {
  g_spool = Spool_Status_State{};
  g_spool.module = GetResourceInstance();
  HWND parent = GetActiveWindow();
  g_spool.lines_range = raster_height;
  g_spool.copies_range = copies >= 2 ? 100 : 0;
  // Ticks for one step of the copies bar: 5000 lines in 3 copies give 150, so 15000 ticks make 100
  // steps.
  g_spool.tick_threshold = static_cast<float>(raster_height) * static_cast<float>(copies) / 100.0f;

  CreateDialogParamW(g_spool.module, MAKEINTRESOURCEW(template_for(output_has_file_name, device_active)), parent,
                     spool_status_dialog_proc, 0);
  if (copies >= 2) {
    CString caption;
    caption.Format(u"Print Spool Status (%d Copies)", copies);
    SetWindowTextW(g_spool.dialog, caption);
  } else {
    SetDlgItemTextW(g_spool.dialog, IDC_SPOOL_UPPER_TEXT, u"Current Page");
    SetDlgItemTextW(g_spool.dialog, IDC_SPOOL_LOWER_TEXT, u"");
  }
  if (g_spool.copies_bar) SendMessageW(g_spool.copies_bar, PBM_STEPIT, 0, 0);
}

void tick() {
  SendMessageW(g_spool.lines_bar, PBM_STEPIT, 0, 0);
  g_spool.tick_counter += 1;
  if (g_spool.tick_threshold <= g_spool.tick_counter) {
    g_spool.tick_counter = 0;
    if (g_spool.copies_bar) SendMessageW(g_spool.copies_bar, PBM_STEPIT, 0, 0);
  }
}

void restart_lines(std::int32_t chunk_count) {
  set_range(g_spool.lines_bar, chunk_count);
  SendMessageW(g_spool.lines_bar, PBM_SETPOS, 0, 0);
  g_spool.tick_counter = 0;
}

void end() {
  if (g_spool.dialog) {
    EndDialog(g_spool.dialog, 0);
    DestroyWindow(g_spool.dialog);
  }
  // Must come last: messages sent during DestroyWindow reach the dialog procedure, which stores
  // the handle again.
  g_spool = Spool_Status_State{};
}

const Spool_Status_State& state() { return g_spool; }

}  // namespace spool_status
