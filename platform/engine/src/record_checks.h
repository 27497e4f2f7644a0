// The rules the engine holds the driver's records to. Each check answers
// null when the record keeps them, else what it breaks.
#pragma once

#include <cstdint>

#include "engine/engine_records.h"

namespace kx_engine {

const char* check_job(const Engine_Job_Params* job, const Engine_Module_Paths* modules);
const char* check_page(const Engine_Page_Params* page);

// Where the next band of a page must go: its top row and, once the first
// band has set it, the line width (0 before).
struct Band_Position {
  std::int32_t top = 0;
  std::int32_t width = 0;
  bool ended = false;  // a single-line band was the page's last
};
// Checks a band's records against the position; its pixels' fourth bytes
// are checked as the band is written.
const char* check_band(const Engine_Rect* source, const Engine_Band_Bits* bits, std::int32_t reserved,
                       const Engine_Rect* page, const std::int32_t* zeros, const Band_Position& position);
// Moves the position past a band that was accepted.
void move_past(const Engine_Rect& page, Band_Position& position);

}  // namespace kx_engine
