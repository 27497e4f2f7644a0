#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas.h"
#include "temp_dir.h"

namespace {

// Reads an RGB picture back; empty when it cannot be read.
std::vector<std::uint8_t> read_png(const std::string& path, png_uint_32& width, png_uint_32& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

TEST(Png, HoldsTheBitmapsPixels) {
  Canvas canvas(7, 5);
  HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
  const RECT rect{2, 1, 6, 4};
  FillRect(canvas.dc(), &rect, brush);
  DeleteObject(brush);
  TempDir dir;
  const std::string path = (dir.path() / "bitmap.png").string();
  std::string error;
  ASSERT_TRUE(win32_test::write_png(canvas.bitmap(), path, error)) << error;

  png_uint_32 width = 0, height = 0;
  const std::vector<std::uint8_t> pixels = read_png(path, width, height);
  ASSERT_EQ(7u, width);
  ASSERT_EQ(5u, height);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const std::uint8_t* p = &pixels[(y * 7 + x) * 3];
      EXPECT_EQ(canvas.at(x, y), RGB(p[0], p[1], p[2])) << x << "," << y;
    }
  }
  EXPECT_EQ(RGB(10, 200, 30), canvas.at(5, 3));
}

// Older versions wrote through a fixed "<name>.part": a link planted there,
// to a file or to nowhere, is never followed, nor does a leftover block.
TEST(Png, ALinkOrLeftoverAtTheOldPartialNameIsLeftAlone) {
  Canvas canvas(3, 3);
  TempDir dir;
  const std::filesystem::path victim = dir.path() / "victim";
  std::ofstream(victim) << "the victim's";
  const struct {
    const char* picture;
    void (*plant)(const std::filesystem::path& part, const std::filesystem::path& victim);
  } kPlants[] = {
      {"link.png", [](const auto& part, const auto& v) { std::filesystem::create_symlink(v, part); }},
      {"dangling.png", [](const auto& part, const auto& v) { std::filesystem::create_symlink(v.string() + "-none", part); }},
      {"folder.png", [](const auto& part, const auto&) { std::filesystem::create_directory(part); }},
  };
  for (const auto& plant : kPlants) {
    const std::filesystem::path picture = dir.path() / plant.picture;
    plant.plant(picture.string() + ".part", victim);
    std::string error;
    EXPECT_TRUE(win32_test::write_png(canvas.bitmap(), picture.string(), error)) << error;
    png_uint_32 width = 0, height = 0;
    EXPECT_EQ(27u, read_png(picture.string(), width, height).size()) << plant.picture;
  }
  std::ifstream kept(victim);
  EXPECT_EQ("the victim's", std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()));
  EXPECT_FALSE(std::filesystem::exists(victim.string() + "-none")) << "no target created";
}

TEST(Png, FailuresAreErrorsThatNameThePath) {
  Canvas canvas(3, 3);
  TempDir dir;
  std::string error;
  const std::string missing_folder = (dir.path() / "no" / "such.png").string();
  EXPECT_FALSE(win32_test::write_png(canvas.bitmap(), missing_folder, error));
  EXPECT_EQ(missing_folder + ": No such file or directory", error);
  EXPECT_FALSE(win32_test::write_png(canvas.bitmap(), "/dev/full", error)) << "a full disk shows when the file closes";
  EXPECT_EQ("/dev/full: No space left on device", error);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "a device is written, never replaced";
  EXPECT_FALSE(win32_test::write_png(nullptr, (dir.path() / "none.png").string(), error));
}

}  // namespace
