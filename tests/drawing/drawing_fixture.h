// A device of the plug-in's code with its page raster built directly, as
// picture start builds it, renditions the tests set up, and pixel readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brix_support.h"
#include "device_fixture.h"
#include "failing_allocation.h"
#include "nivra/brix_test_hooks.h"
#include "nivra/drawing_test_hooks.h"
#include "nivra/shoebox.h"
#include "rasterdraw.h"

// A rendition whose clip, colour, line and fill data the test sets.
struct Test_Rendition {
  Test_Rendition() = default;
  Test_Rendition(const Test_Rendition&) = delete;
  Test_Rendition& operator=(const Test_Rendition&) = delete;

  const VX_Rendition* get() const { return &rendition; }

  VX_Clip_Data clip;
  VX_Color_Data color;
  VX_Line_Data line;
  VX_Fill_Data fill;
  VX_Rendition_Data data{&clip, &color, &line, &fill};
  VX_Rendition rendition{&data};
};

using Pixels = std::set<std::pair<int, int>>;  // (column, row)

// Every pixel of the rectangle, columns then rows inclusive.
inline Pixels block(int first_column, int last_column, int first_row, int last_row) {
  Pixels pixels;
  for (int column = first_column; column <= last_column; ++column) {
    for (int row = first_row; row <= last_row; ++row) pixels.insert({column, row});
  }
  return pixels;
}

class Drawing_Test : public Device_Test {
 protected:
  Drawing_Test() { nivra_test::record_progress(true); }
  void TearDown() override {
    EXPECT_EQ(0, brix_test::caller_faults()) << "a write reached outside the raster (see stderr)";
    nivra_test::reset_progress();
    nivra_test::record_progress(false);
    reset_array_allocation_failure();
    brix_test::reset();
    Device_Test::TearDown();
  }

  // The colour system with its palette and image action, as the host's
  // definition sets them up, and a raster of (w + 1) x (h + 1) pixels.
  void build(int color_system, int w = 40, int h = 30, int dpi = 360) {
    take(Host_Definition_Builder().entries({{u"Entry", color_system, 256, {{float(dpi), float(dpi)}}}}));
    device_.m_dpi = dpi;
    device_.m_raster_width = w;
    device_.m_raster_height = h;
    device_.current_renderer_options().set_window_size(VX_Int_XY(w, h));
    set_background(device_.m_background_color);
    if (color_system == 0) {
      std::vector<Brix::RgbColor> colors;
      for (int i = 0; i < VX_Palette::entry_count; ++i) {
        const std::uint32_t color = device_.m_palette.entry(i).color;
        colors.push_back({std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color), 255});
      }
      device_.m_raster.create_palette_image(w + 1, h + 1, colors.data());
    } else {
      device_.m_raster.create_image(w + 1, h + 1, color_system == 1 ? 3 : 0, 0, 3);
    }
  }

  // The background (red in the low byte) and the bitonal format it gives.
  void set_background(std::uint32_t color) {
    device_.m_background_color = color;
    device_.current_renderer_options().set_bitonal_format(VX_Bitonal_Format((color & 0xFFFFFF) != 0 ? 3 : 1));
  }

  // Makes the progress object report an abort from the nth poll on.
  void abort_at_poll(int nth) {
    device_.m_progress = &progress_;
    nivra_test::progress_abort_at_poll(nth);
  }

  const VX_Renderer_Data* renderer() const { return &device_; }

  std::uint32_t pixel(int column, int row) const { return row_pixels(*device_.m_raster.image(), row).at(column); }

  // Every pixel that is not 0.
  Pixels drawn() const {
    Pixels pixels;
    const Brix::Image& image = *device_.m_raster.image();
    for (int row = 0; row < image.size().height; ++row) {
      const std::vector<std::uint32_t> values = row_pixels(image, row);
      for (int column = 0; column < image.size().width; ++column) {
        if (values[column] != 0) pixels.insert({column, row});
      }
    }
    return pixels;
  }

  VX_Progress progress_;
};

// Expects the drawing unit's error from `call`: severe 102 or plain 100,
// the where-text and the loaded second text.
template <class Call>
void expect_drawing_error(int id, const std::u16string& where, const std::u16string& text, Call call) {
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const VX_Exception& error) {
    EXPECT_EQ(id, error.message_id());
    EXPECT_EQ(id == 102 ? VX_Severe_Error::error_severity : VX_Error::error_severity, error.severity());
    EXPECT_EQ(where, std::u16string(error.where()));
    EXPECT_EQ(text, std::u16string(error.second_text()));
    EXPECT_STREQ("$Workfile: rasterdraw $ $Revision: 33 $", error.revision());
  }
}

inline const std::u16string kInvalidColorSystemText = u"Invalid color system or palette depth";
inline const std::u16string kMemoryText = u"INTERNAL ERROR - Memory allocation";
