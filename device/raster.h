// The print-time device: paints the host's drawing into one page raster and
// turns it into printer data through the maker's engine library.
#pragma once

#include <array>
#include <cstdint>

#include "nivra/media.h"
#include "nivra/palette.h"
#include "nivra/plotter_device_data.h"
#include "nivra/plotter_io.h"
#include "nivra/shoebox.h"
#include "raster_buffer.h"
#include "scratch_row.h"
#include "win32/types.h"

class Copy_Spool;
struct Engine_Job_Params;
struct Engine_Print_Settings;
struct Engine_Ink_Set;
struct Engine_Module_Paths;
struct Engine_Page_Params;

inline constexpr const char* kRasterRevision = "$Workfile: raster $ $Revision: 37 $";

// A colour as three bytes.
struct Rgb_Color {
  std::uint8_t red = 0, green = 0, blue = 0;
};

class RASTER_Driver : public VX_Plotter_Device_Data {
 public:
  RASTER_Driver();
  ~RASTER_Driver() override;

  VX_Object* query(int what) override;
  VX_Renderer_Options* get_renderer_options() override;
  VX_Renderer_Options* get_default_renderer_options() override;
  VX_Option_Table* get_option_table() override;
  void update(const VX_Int_Rectangle& area) override;
  void flush() override;
  int establish_configuration() override;
  void set_plotter_definition(VX_Plotter_Definition* definition) override;
  void set_error_handler(VX_Smart_Pointer<VX_Error_Handler> handler) override;
  VX_Plotter_Definition* get_plotter_definition() override;

  virtual void spd_initialize_palette();
  virtual bool is_plot_aborted();
  virtual void set_active_driver(RASTER_Driver* device);
  virtual void write_plotter_data(const void* data, int length);
  // Turns a host row into a raster row in place: row = h - row; the column
  // stays. 64-bit, so that no host point overflows on the way.
  void flip_row(std::int64_t&, std::int64_t& row) const { row = m_raster_height - row; }

  // Picture start, the paper and media tables and the engine records.
  void begin_picture(VX_Document_Info* info) override;
  void end_picture() override;
  virtual void read_paper_source();
  virtual void read_paper_size();
  virtual void read_color_mode();
  virtual void read_copies();
  virtual void fill_job_params(Engine_Job_Params* job);
  virtual void fill_page_geometry(float width, float length, int media_flag, Engine_Job_Params* job);
  virtual void fill_print_settings(Engine_Print_Settings* settings);
  virtual void fill_ink_set(Engine_Ink_Set* ink_set);
  virtual void fill_module_paths(Engine_Module_Paths* paths);
  virtual void fill_page_params(Engine_Page_Params* page);

  // The device's own definition (owned) and the host's error handler.
  using VX_Plotter_Device_Data::m_definition;
  using VX_Plotter_Device_Data::m_error_handler;

  // The host's output object, the picture's progress object (not owned).
  VX_Smart_Pointer<VX_Plotter_IO> m_plotter_io;
  VX_Progress* m_progress = nullptr;
  std::int32_t m_picture_counter = 1;  // never 0

  // Configuration (resolution, page, colour system).
  std::uint8_t m_units_mm = 0;
  std::int32_t m_dpi = 0;
  std::uint32_t m_background_color = 0;  // bytes red (low), green, blue, 255
  std::int32_t m_pixel_model = 3;
  std::int32_t m_pixel_data_type = 3;
  std::int32_t m_color_system = 0;  // 0 8-bit palette, 1 32-bit colour, 2 1-bit
  VX_Palette m_palette;
  std::array<float, 4> m_area{};  // printable area in dots: x from, x to, y from, y to
  std::int32_t m_raster_width = 0;
  std::int32_t m_raster_height = 0;
  std::int32_t m_origin_x = 0;
  std::int32_t m_origin_y = 0;
  std::int32_t m_line_width = 0;
  std::uint8_t m_write_failed = 0;

  // Picture settings.
  std::int32_t m_is_color = 0;
  std::int32_t m_copies = 1;
  std::int32_t m_color_correct_mode = 0;
  std::int32_t m_paper_kind_mk = 0;
  std::int32_t m_paper_kind_pk = 0;
  std::int32_t m_cartridge_opt = 0;
  std::int32_t m_color8_mode = 0;
  std::int32_t m_device_id = 0;
  std::int32_t m_paper_source = 0;  // 0 roll, 1 save roll, 2 borderless, 3 manual feed
  std::int32_t m_paper_row = -1;  // until a size name matches: the media configuration's own size
  std::int32_t m_media_row = 0;

  // Print settings of the current resolution, then of each resolution.
  std::int32_t m_gamma_mode = 0, m_both_side_process = 0, m_vacuum_index = 0, m_feed_offset = 0,
               m_path_delay_time = 0, m_paper_thick = 0, m_cut_adjust_mode = 0, m_ink_density = 0,
               m_platen_gap_mode = 0;
  std::int32_t m_gamma_mode_360 = 0, m_gamma_mode_720 = 0;
  std::int32_t m_both_side_process_360 = 0, m_both_side_process_720 = 0;
  std::int32_t m_vacuum_index_360 = 0, m_vacuum_index_720 = 0;
  std::int32_t m_feed_offset_360 = 0, m_feed_offset_720 = 0;
  std::int32_t m_path_delay_time_360 = 0, m_path_delay_time_720 = 0;
  std::int32_t m_paper_thick_360 = 0, m_paper_thick_720 = 0;
  std::int32_t m_cut_adjust_mode_360 = 0, m_cut_adjust_mode_720 = 0;
  std::int32_t m_ink_density_360 = 0, m_ink_density_720 = 0;
  std::int32_t m_platen_gap_mode_360 = 0, m_platen_gap_mode_720 = 0;

  // Colour substitution: rules 1 to 3 replace a compare colour by a swap colour.
  std::int32_t m_change_color = 0;
  std::int32_t m_draw_to_black = 0;
  std::array<std::int32_t, 3> m_convert_color{};
  std::array<Rgb_Color, 3> m_compare_rgb{};
  std::array<Rgb_Color, 3> m_swap_rgb{};
  std::array<std::int32_t, 3> m_compare_index{-1, -1, -1};
  std::array<std::int32_t, 3> m_swap_index{-1, -1, -1};
  std::int32_t m_black_index = 0;

  Raster_Buffer m_raster;
  Scratch_Row m_scratch_row;

 private:
  void read_custom_items();
  // The engine job of one picture, and the copies sent again after it.
  void send_picture(Brix::RowReader& reader, int bits_per_pixel, bool output_has_file_name,
                    const std::u16string& spool_path);
  // How sending the further copies ended: all sent, the user's abort, the
  // copy spool file short of what was recorded, or no memory for a copy.
  enum class Copies_End { sent, aborted, spool_short, no_memory };
  Copies_End send_further_copies(const Copy_Spool& spool);
  // Why the further copies would not fit where the output's file lies: the
  // room free there; empty when they fit, reach no output (no active device,
  // a write that failed, a device or pipe), or the system does not say.
  std::string copies_beyond_free_space(const Copy_Spool& spool) const;
};

// The first description of that name (exact, case-sensitive), else the
// list's default entry, which may be empty.
VX_Smart_Pointer<VX_Media_Description> find_media_description(const VX_Object_List<VX_Media_Description>& list,
                                                              const char16_t* name);

// The device that receives the engine's printer data: the one whose drawing
// action ran last in the current picture, or none (set_active_driver).
RASTER_Driver* active_driver();

// The engine library, in the engine folder (engine_folder()).
inline constexpr char16_t kEngineLibraryFile[] = u"KX_ENG01.DLL";
// Loads it from there; null when it does not load or there is no engine
// folder (the bare name would be looked up on the platform's search path).
HMODULE load_engine_library();

// Parts of the definition's configuration; empty when a part is missing.
VX_Smart_Pointer<VX_Media_Configuration> media_configuration(const VX_Plotter_Definition* definition);
// The product shoebox of the definition's shoebox; empty when there is none.
VX_Smart_Pointer<VX_Planora_Shoebox> product_shoebox(const VX_Plotter_Definition& definition);
// The resolution/colour/memory entry that the configuration selects.
VX_Smart_Pointer<VX_Res_Color_Mem_Entry> selected_entry(const VX_Plotter_Definition* definition);
// String `id` of the language resources into the buffer, cut to fit; an
// empty text when there is no such string, whatever the buffer held.
LPCWSTR load_resource_text(UINT id, LPWSTR buffer, int size);
// Error 102 of the device, its second text loaded from the language
// resources by id.
[[noreturn]] void throw_device_failure(const char16_t* where, unsigned text_id,
                                       const char* revision = kRasterRevision);
