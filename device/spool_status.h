// The spool-status window that end_picture shows while it sends a picture:
// a lines bar over the raster lines (and over the recorded chunks of each
// further copy) and, for several copies, a copies bar over the whole job.
// One window per process, on the thread that runs end_picture.
#pragma once

#include <cstdint>

#include "win32/windows.h"

// Process-global state of the window.
struct Spool_Status_State {
  HWND dialog = nullptr;
  HWND copies_bar = nullptr;
  HWND lines_bar = nullptr;
  HINSTANCE module = nullptr;
  std::int32_t lines_range = 0;
  std::int32_t copies_range = 0;  // 0: no copies bar
  float tick_counter = 0;
  float tick_threshold = 0;
};

INT_PTR spool_status_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

namespace spool_status {

// Shows the window (template: to the printer, to a file when the output name
// has a file-name part, nothing sent when no device is active) and advances
// the copies bar once.
void show(std::int32_t raster_height, std::int32_t copies, bool output_has_file_name, bool device_active);
// One raster line sent, or one recorded chunk sent again.
void tick();
// Starts the lines bar over for a further copy of `chunk_count` chunks.
void restart_lines(std::int32_t chunk_count);
// Ends the window, then destroys and forgets it, so that no later picture
// talks to it.
void end();

const Spool_Status_State& state();

}  // namespace spool_status
