// A device of the plug-in's code at the end of its picture: configured for a
// small page, the staged engine library in its engine folder, output to a
// temporary folder, and the printer data read back and decoded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "application.h"
#include "copy_spool.h"
#include "device_fixture.h"
#include "device_globals.h"
#include "engine/engine_test_hooks.h"
#include "nivra/brix_test_hooks.h"
#include "nivra/shoebox.h"
#include "printer_data.h"
#include "rasterdraw.h"
#include "spool_status.h"
#include "temp_dir.h"
#include "wide.h"

// The staged engine library, held loaded so that the device's own loads
// share its state and a test can make an entry point fail.
class Staged_Engine {
 public:
  Staged_Engine()
      : path_(std::filesystem::canonical(StagedPlugin::stage() / "drv" / "KX_ENG01.DLL").string()),
        module_(LoadLibraryW(wide(path_).c_str())) {
    if (module_) fail_at_ = reinterpret_cast<KX_Fail_At_Function>(GetProcAddress(module_, kFailAtEntry));
  }
  ~Staged_Engine() {
    if (fail_at_) fail_at_("", 0, 0);
    if (module_) FreeLibrary(module_);
  }
  Staged_Engine(const Staged_Engine&) = delete;
  Staged_Engine& operator=(const Staged_Engine&) = delete;

  bool steerable() const { return fail_at_ != nullptr; }
  // The nth call from now of the entry point answers `code`.
  void fail_at(const char* entry, int nth, int code) const { fail_at_(entry, nth, code); }
  win32_test::ModuleCounts counts() const { return win32_test::module_counts(path_); }

 private:
  std::string path_;
  HMODULE module_;
  KX_Fail_At_Function fail_at_ = nullptr;
};

// The host's progress object. At each poll it notes the template of the
// spool-status window then shown (0: none) and keeps its caption, for the
// window is gone after the picture.
class Watching_Progress : public VX_Progress {
 public:
  int status(int code) override {
    UINT shown = 0;
    for (const auto& window : win32_test::live_windows()) {
      if (window.template_id == 0) continue;
      shown = window.template_id;
      caption = window.text;
    }
    polls.push_back(shown);
    return VX_Progress::status(code);
  }

  std::vector<UINT> polls;
  std::u16string caption;
};

// A decoded page, one 0xRRGGBB value per pixel.
struct Printed_Page {
  explicit Printed_Page(const printer_data::Page& page) : width(page.width()) {
    printer_data::render(page, [&](const std::uint8_t* row) {
      for (std::int32_t x = 0; x < width; ++x) {
        pixels.push_back(std::uint32_t(row[3 * x]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2]);
      }
    });
  }
  std::uint32_t at(int x, int y) const { return pixels.at(std::size_t(y) * width + x); }

  std::int32_t width;
  std::vector<std::uint32_t> pixels;
};

inline std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::vector<std::int32_t> rect_of(const printer_data::Band& band) {
  return {band.page.left, band.page.top, band.page.right, band.page.bottom};
}

class Picture_End_Test : public Device_Test {
 protected:
  void SetUp() override {
    Device_Test::SetUp();
    ASSERT_TRUE(engine_.steerable());
    win32_test::set_program_path(wide(StagedPlugin::stage() / "nivra-plot"));
    brix_test::reset();
    nivra_test::reset_progress();
  }
  void TearDown() override {
    // However the picture ended, nothing of it may stay behind.
    EXPECT_TRUE(win32_test::live_windows().empty()) << "a spool-status window is left";
    EXPECT_FALSE(copy_spool().held()) << "the copy spool file is left open";
    EXPECT_EQ(0, brix_test::live_row_readers());
    EXPECT_EQ(0, brix_test::caller_faults()) << "an access reached outside the raster (see stderr)";
    spool_status::end();
    copy_spool().discard();
    nivra_test::output_refuse(false);
    nivra_test::reset_progress();
    brix_test::reset();
    grey_table_flag() = false;
    grey_conversion_flag() = false;
    Device_Test::TearDown();
  }

  // A page of width x height dots (100 dpi, inch units), one colour entry.
  static Host_Definition_Builder page(int color_system, int width, int height, int depth = 256) {
    return Host_Definition_Builder()
        .media(u"A4_Roll_Paper_Portrait", u"in", 0, {0, float(width - 1), 0, float(height - 1)})
        .entries({{u"Entry", color_system, depth, {{100, 100}}}});
  }
  std::u16string folder_output() const { return wide(output_.path()) + u"/"; }
  std::u16string file_output() const { return wide(output_.path() / "plot.prn"); }
  std::filesystem::path spool_file() const { return output_.path() / "korva.cpy"; }

  void configure_for(Host_Definition_Builder builder, const std::u16string& output) {
    configure(builder.output(output));
    device_.m_definition->get_shoebox()->get_product_shoebox()->set_progress(&progress_);
  }
  // Starts the picture, after which the engine is counted.
  void begin() {
    device_.begin_picture(&info_);
    engine_at_start_ = engine_.counts();
  }
  void start(Host_Definition_Builder builder, const std::u16string& output) {
    configure_for(std::move(builder), output);
    begin();
  }
  // The clear action through the action table, as the host calls it: the
  // device becomes the one that receives the printer data.
  void clear() { reinterpret_cast<void (*)(const VX_Renderer_Data*)>(device_.action(kActionClear).function)(&device_); }

  int engine_loads() const { return engine_.counts().loads - engine_at_start_.loads; }
  int engine_frees() const { return engine_.counts().frees - engine_at_start_.frees; }

  bool raster_released() const {
    return !device_.m_raster.has_image() && !device_.m_raster.has_context() && brix_test::live_images() == 0;
  }
  bool host_job_ended() const { return !device_.m_plotter_io->is_usable(); }

  std::vector<std::uint8_t> printed_bytes() const { return read_file(device_.m_plotter_io->output_path()); }
  printer_data::Stream printed() const {
    printer_data::Stream stream;
    std::string error;
    EXPECT_TRUE(printer_data::decode(printed_bytes(), stream, error)) << error;
    return stream;
  }
  // The printer data of a job that a failure cut short: the decoder refuses
  // them and still gives what came before the end.
  printer_data::Stream printed_unfinished() const {
    printer_data::Stream stream;
    std::string error;
    EXPECT_FALSE(printer_data::decode(printed_bytes(), stream, error));
    EXPECT_NE(std::string::npos, error.find(stream.jobs.empty() ? ": no job" : ": the stream ends inside")) << error;
    return stream;
  }

  Staged_Engine engine_;
  TempDir output_;
  Watching_Progress progress_;
  VX_Document_Info info_{u"Drawing"};
  win32_test::ModuleCounts engine_at_start_;
};

// Expects error 104 of the picture end with that second text.
template <class Call>
void expect_end_error(const std::u16string& text, Call call) {
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const VX_Error& error) {
    EXPECT_EQ(104, error.message_id());
    EXPECT_EQ(GetResourceInstance(), error.module());
    EXPECT_EQ(u"RASTER_Driver::end_picture", std::u16string(error.where()));
    EXPECT_EQ(text, std::u16string(error.second_text()));
    EXPECT_STREQ("$Workfile: raster $ $Revision: 37 $", error.revision());
  }
}
