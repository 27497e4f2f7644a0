// Layout assertions for records that cross to 32-bit x86 libraries. Each
// record header included here has its sizes and offsets asserted below.
#include <cstddef>
#include <cstdint>

#include "engine/engine_records.h"
#include "nivra/drawing_image.h"

#include "win32/types.h"
#include "win32/system_info.h"
#include "win32/version_info.h"

// The sizes and offsets below count a pointer as four bytes, so a 64-bit build is refused here
// with a plain message.
static_assert(sizeof(void*) == 4, "compiled for 32-bit x86");
// The Windows names must keep their Windows widths on every compiler: a WCHAR made from a
// four-byte wchar_t, or a LONG made from an eight-byte long, stops here.
static_assert(sizeof(WCHAR) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
// Thirteen DWORDs make 13 * 4 = 52 bytes.
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);
// Five DWORDs and a text of 128 WCHARs: 20 + 256 = 276 bytes. With a four-byte WCHAR it would be
// 532.
static_assert(sizeof(OSVERSIONINFOW) == 276);

// Engine records.
#define AT(record, field, offset) static_assert(offsetof(record, field) == (offset), #record "::" #field)
// The size and the offsets catch different mistakes. Two neighbours of equal width that change
// places leave the size at 144 and show only in their offsets; a member added behind the last one
// moves no offset and shows only in the size.
static_assert(sizeof(Engine_Job_Params) == 144);
AT(Engine_Job_Params, version, 0x00);
AT(Engine_Job_Params, unset_02, 0x02);
AT(Engine_Job_Params, media_mode, 0x04);
AT(Engine_Job_Params, color_mode, 0x08);
// The next member starts at 0x1C, which leaves 0x1C - 0x0C = 16 bytes for this one.
AT(Engine_Job_Params, resolutions, 0x0C);
AT(Engine_Job_Params, paper_width, 0x1C);
AT(Engine_Job_Params, paper_length, 0x20);
AT(Engine_Job_Params, printable_width, 0x24);
AT(Engine_Job_Params, printable_length, 0x28);
AT(Engine_Job_Params, printable_width_2, 0x2C);
AT(Engine_Job_Params, printable_length_2, 0x30);
AT(Engine_Job_Params, top_margin, 0x34);
AT(Engine_Job_Params, roll_margin, 0x38);
AT(Engine_Job_Params, media_code, 0x3C);
AT(Engine_Job_Params, media_column_9, 0x40);
AT(Engine_Job_Params, one_44, 0x44);
AT(Engine_Job_Params, print_direction, 0x48);
AT(Engine_Job_Params, paper_flags, 0x4C);
AT(Engine_Job_Params, zero_50, 0x50);
AT(Engine_Job_Params, source_code, 0x54);
AT(Engine_Job_Params, paper_code, 0x58);
// This member and unset_5e share one four-byte slot. Widening either to four bytes would push
// zero_60 and what follows out of place.
AT(Engine_Job_Params, all_ones_5c, 0x5C);
AT(Engine_Job_Params, unset_5e, 0x5E);
AT(Engine_Job_Params, zero_60, 0x60);
AT(Engine_Job_Params, color_mode_2, 0x64);
AT(Engine_Job_Params, borderless_block, 0x68);
AT(Engine_Job_Params, borderless_margin, 0x6C);
AT(Engine_Job_Params, zero_70, 0x70);
AT(Engine_Job_Params, print_settings, 0x74);
AT(Engine_Job_Params, ink_set, 0x78);
AT(Engine_Job_Params, zero_7c, 0x7C);
// Four bytes remain from here: 0x8C + 4 = 0x90 = 144.
AT(Engine_Job_Params, engine_path, 0x8C);

static_assert(sizeof(Engine_Print_Settings) == 32);
AT(Engine_Print_Settings, version, 0x00);
AT(Engine_Print_Settings, unset_02, 0x02);
AT(Engine_Print_Settings, model, 0x04);
AT(Engine_Print_Settings, ink_density, 0x08);
// From here to cut_method the members lie two bytes apart, so one of them declared as a four-byte
// integer would move the rest.
AT(Engine_Print_Settings, feed_offset, 0x0C);
AT(Engine_Print_Settings, path_delay_time, 0x0E);
AT(Engine_Print_Settings, paper_thickness, 0x10);
AT(Engine_Print_Settings, suction, 0x12);
AT(Engine_Print_Settings, cut_method, 0x14);
AT(Engine_Print_Settings, unset_18, 0x18);
AT(Engine_Print_Settings, platen_gap, 0x1A);
AT(Engine_Print_Settings, unset_1c, 0x1C);
AT(Engine_Print_Settings, zero_1e, 0x1E);

static_assert(sizeof(Engine_Ink_Set) == 36);
AT(Engine_Ink_Set, version, 0x00);
AT(Engine_Ink_Set, unset_02, 0x02);
AT(Engine_Ink_Set, ink_codes, 0x04);
AT(Engine_Ink_Set, one_08, 0x08);
// Runs to the end of the record: 36 - 12 = 24 bytes.
AT(Engine_Ink_Set, zero_0c, 0x0C);

static_assert(sizeof(Engine_Module_Paths) == 24);
AT(Engine_Module_Paths, mod02_path, 0x00);
AT(Engine_Module_Paths, mod01_path, 0x04);
AT(Engine_Module_Paths, print_mode_paths, 0x08);
AT(Engine_Module_Paths, one_0c, 0x0C);
AT(Engine_Module_Paths, write_callback, 0x10);
AT(Engine_Module_Paths, zero_14, 0x14);

static_assert(sizeof(Engine_Page_Params) == 56);
AT(Engine_Page_Params, version, 0x00);
AT(Engine_Page_Params, unset_02, 0x02);
AT(Engine_Page_Params, color_correction, 0x04);
AT(Engine_Page_Params, zero_08, 0x08);
AT(Engine_Page_Params, paper_mode, 0x0C);
AT(Engine_Page_Params, zero_10, 0x10);
AT(Engine_Page_Params, gamma, 0x28);
AT(Engine_Page_Params, zero_2c, 0x2C);

static_assert(sizeof(Engine_Rect) == 16);
AT(Engine_Rect, left, 0x00);
AT(Engine_Rect, top, 0x04);
AT(Engine_Rect, right, 0x08);
AT(Engine_Rect, bottom, 0x0C);

static_assert(sizeof(Engine_Band_Bits) == 8);
AT(Engine_Band_Bits, stride, 0x00);
AT(Engine_Band_Bits, lines, 0x04);
static_assert(sizeof(Engine_Job_Handle) == 4);

// Strips of shared images.
static_assert(sizeof(VX_Image_Strip_Request) == 196);
AT(VX_Image_Strip_Request, x0, 0x00);
AT(VX_Image_Strip_Request, first_row, 0x04);
AT(VX_Image_Strip_Request, x1, 0x08);
AT(VX_Image_Strip_Request, last_row, 0x0C);
AT(VX_Image_Strip_Request, area_x0, 0x10);
// Lies 0x0C behind area_x0, just as last_row lies 0x0C behind x0. The eight bytes between are held
// in place by these two assertions alone.
AT(VX_Image_Strip_Request, area_last_row, 0x1C);
AT(VX_Image_Strip_Request, image_id, 0x20);
AT(VX_Image_Strip_Request, pixel_form, 0x24);
AT(VX_Image_Strip_Request, reserved_28, 0x28);
AT(VX_Image_Strip_Request, options, 0x2C);
AT(VX_Image_Strip_Request, bits_per_pixel, 0x2E);
AT(VX_Image_Strip_Request, background, 0x30);
// Both views of the background keep blue in the same byte, the third of the member: 0x30 + 2 =
// 0x32.
AT(VX_Image_Strip_Request, background.indexed.blue, 0x32);
AT(VX_Image_Strip_Request, background.rgb.blue, 0x32);
AT(VX_Image_Strip_Request, transparent, 0x34);
AT(VX_Image_Strip_Request, foreground, 0x38);
AT(VX_Image_Strip_Request, serial, 0x3C);
AT(VX_Image_Strip_Request, palette, 0x40);
AT(VX_Image_Strip_Request, reserved_44, 0x44);
AT(VX_Image_Strip_Request, scale, 0x48);
AT(VX_Image_Strip_Request, transform, 0x50);
AT(VX_Image_Strip_Request, reserved_98, 0x98);
AT(VX_Image_Strip_Request, reserved_9c, 0x9C);
AT(VX_Image_Strip_Request, contour_points, 0xA8);
AT(VX_Image_Strip_Request, contour_count, 0xAC);
AT(VX_Image_Strip_Request, contour_fill_rule, 0xB0);
AT(VX_Image_Strip_Request, strip_reserved, 0xB4);
AT(VX_Image_Strip_Request, strip_count, 0xC0);
// The last two bytes: 0xC2 + 2 = 0xC4 = 196.
AT(VX_Image_Strip_Request, strip_number, 0xC2);
// No padding may follow the third byte: entry n of an array of triples starts at byte 3 * n.
static_assert(sizeof(VX_Rgb_Triple) == 3);
static_assert(sizeof(VX_Image_Strip) == 16);
AT(VX_Image_Strip, data, 0x00);
AT(VX_Image_Strip, stride, 0x04);
AT(VX_Image_Strip, end_status, 0x0C);
AT(VX_Image_Strip, error_status, 0x0E);
#undef AT
