// The interface of the maker's engine library: the records the printer
// driver hands it, its entry points and the write callback through which it
// returns printer data. Both sides include this header. The byte layout is
// that of 32-bit x86 (checks/m32_layout.cpp asserts every offset); a native
// build uses the same fields at its own offsets on both sides.
#pragma once

#include <cstdint>

// Result of every entry point: 0 for success, else one of these or another
// negative code.
inline constexpr std::int32_t kEngineOk = 0;
inline constexpr std::int32_t kEngineCallViolation = -2;  // bad call order or record
inline constexpr std::int32_t kEngineMemoryError = -4;
inline constexpr std::int32_t kEngineBadHandle = -5;
inline constexpr std::int32_t kEngineUnknownError = -10;
inline constexpr std::int32_t kEngineSpoolerError = -15;

// Called by the engine, on the caller's thread and from inside its entry
// points, with each piece of printer data it produces; the context is the
// engine's own. Answers 1.
using Engine_Write_Callback = std::int32_t (*)(void* context, const void* data, std::int32_t length);

// The block that job offset 0x68 points to for borderless paper.
inline constexpr std::int32_t kBorderlessBlock[3] = {0x00020001, 0, 0};

struct Engine_Print_Settings {
  std::int16_t version;         // 0x00: 2
  std::uint16_t unset_02;
  std::int32_t model;           // 0x04: 703
  std::int32_t ink_density;     // 0x08: 1024 is the normal amount
  std::int16_t feed_offset;     // 0x0C
  std::int16_t path_delay_time; // 0x0E
  std::int16_t paper_thickness; // 0x10
  std::int16_t suction;         // 0x12
  std::int32_t cut_method;      // 0x14
  std::uint16_t unset_18;
  std::int16_t platen_gap;      // 0x1A
  std::uint16_t unset_1c;
  std::int16_t zero_1e;         // 0x1E
};

struct Engine_Ink_Set {
  std::int16_t version;             // 0x00: 1
  std::uint16_t unset_02;
  const std::uint16_t* ink_codes;   // 0x04: ended by a 0 word
  std::int32_t one_08;              // 0x08: 1
  std::int32_t zero_0c[6];          // 0x0C-0x20
};

struct Engine_Job_Params {
  std::int16_t version;                         // 0x00: 8
  std::uint16_t unset_02;
  std::int32_t media_mode;                      // 0x04: media column 1
  std::int32_t color_mode;                      // 0x08: media column 2; 0 prints grey
  std::int32_t resolutions[4];                  // 0x0C-0x18: media columns 4-7
  std::int32_t paper_width;                     // 0x1C: dots
  std::int32_t paper_length;                    // 0x20
  std::int32_t printable_width;                 // 0x24
  std::int32_t printable_length;                // 0x28
  std::int32_t printable_width_2;               // 0x2C
  std::int32_t printable_length_2;              // 0x30
  std::int32_t top_margin;                      // 0x34
  std::int32_t roll_margin;                     // 0x38: roll and manual-feed paper
  std::int32_t media_code;                      // 0x3C: media column 0
  std::int32_t media_column_9;                  // 0x40
  std::int32_t one_44;                          // 0x44: 1
  std::int32_t print_direction;                 // 0x48: media column 8, plus 4 (bit 2) for both directions
  std::uint32_t paper_flags;                    // 0x4C
  std::int32_t zero_50;                         // 0x50
  std::int32_t source_code;                     // 0x54
  std::int32_t paper_code;                      // 0x58
  std::uint16_t all_ones_5c;                    // 0x5C: 0xFFFF
  std::uint16_t unset_5e;
  std::int32_t zero_60;                         // 0x60
  std::int32_t color_mode_2;                    // 0x64: media column 3
  const std::int32_t* borderless_block;         // 0x68: kBorderlessBlock for borderless paper
  std::int32_t borderless_margin;               // 0x6C
  std::int32_t zero_70;                         // 0x70
  const Engine_Print_Settings* print_settings;  // 0x74
  const Engine_Ink_Set* ink_set;                // 0x78
  std::int32_t zero_7c[4];                      // 0x7C-0x88
  const char* engine_path;                      // 0x8C: Windows-1252, zero-terminated
};

// Paths are Windows-1252 and zero-terminated; the engine loads the libraries named.
struct Engine_Module_Paths {
  const char* mod02_path;               // 0x00
  const char* mod01_path;               // 0x04
  const char* const* print_mode_paths;  // 0x08: the print-mode library, then null
  std::int32_t one_0c;                  // 0x0C: 1
  Engine_Write_Callback write_callback; // 0x10
  std::int32_t zero_14;                 // 0x14
};

struct Engine_Page_Params {
  std::int16_t version;          // 0x00: 1
  std::uint16_t unset_02;
  std::int32_t color_correction; // 0x04
  std::int32_t zero_08;          // 0x08
  std::int32_t paper_mode;       // 0x0C: 1 or 3
  std::int32_t zero_10[6];       // 0x10-0x24
  std::int32_t gamma;            // 0x28
  std::int32_t zero_2c[3];       // 0x2C-0x34
};

// In dots; right and bottom are exclusive.
struct Engine_Rect {
  std::int32_t left, top, right, bottom;
};

// A band's lines: pixels of 4 bytes (red, green, blue, 0), rows `stride` bytes apart.
struct Engine_Band_Bits {
  std::int32_t stride;
  const std::uint8_t* lines;
};

using Engine_Job_Handle = std::int32_t;

// Entry points, found by these names. Printer data reach the write callback
// during InitJob and InitPage (job and page start), BandOut (the band),
// TerminatePage and DestroyJob (page and job end).
using InitJob_Function = std::int32_t (*)(Engine_Job_Handle* handle, const Engine_Job_Params* job,
                                          const Engine_Module_Paths* modules);
using InitPage_Function = std::int32_t (*)(Engine_Job_Handle handle, const Engine_Page_Params* page);
// `source` names the rows of `bits` to print, `page` where they go; `reserved`
// is 0 and `zeros` points to three int32 zeros.
using BandOut_Function = std::int32_t (*)(Engine_Job_Handle handle, const Engine_Rect* source,
                                          const Engine_Band_Bits* bits, std::int32_t reserved,
                                          const Engine_Rect* page, const std::int32_t* zeros);
using TerminatePage_Function = std::int32_t (*)(Engine_Job_Handle handle);
using DestroyJob_Function = std::int32_t (*)(Engine_Job_Handle handle);
// Drops the open page and its bands; the job stays.
using ResetJob_Function = std::int32_t (*)(Engine_Job_Handle handle);
// Ends the open page as TerminatePage does.
using TerminatePageEx_Function = std::int32_t (*)(Engine_Job_Handle handle);
