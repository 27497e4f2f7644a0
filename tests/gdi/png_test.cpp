/*
 * Writes a small canvas's bitmap as a PNG into a temporary folder, reads the file back and
 * compares its size and pixels with the canvas itself, so no stored image is needed. Other cases
 * occupy names beside the picture beforehand, or ask for pictures that cannot be written. In those
 * the writer must return false, and the cases that compare messages expect the path followed by
 * the system's reason in the caller's string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas.h"
#include "png_picture.h"
#include "temp_dir.h"

namespace {

// A picture of a bitmap at a scale holds each pixel that many times across and down.
class Png_Scale : public testing::TestWithParam<int> {};

TEST_P(Png_Scale, HoldsTheBitmapsPixels) {
  const int scale = GetParam();
  Canvas canvas(7, 5);
  HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
  // The right and bottom edges are excluded, so this fills x 2 to 5 and y 1 to 3. The margins of
  // two columns on the left and one on the right make a picture mirrored sideways differ.
  const RECT rect{2, 1, 6, 4};
  FillRect(canvas.dc(), &rect, brush);
  DeleteObject(brush);
  TempDir dir;
  const std::string path = (dir.path() / "bitmap.png").string();
  std::string error;
  ASSERT_TRUE(win32_test::write_png(canvas.bitmap(), path, error, scale)) << error;

  const Png_Picture picture = read_png(path);
  ASSERT_EQ(7u * scale, picture.width);
  ASSERT_EQ(5u * scale, picture.height);
  for (int y = 0; y < 5 * scale; ++y) {
    // Integer division leads each picture pixel back to its source: at scale 3, picture columns 3
    // to 5 all compare with canvas column 1.
    for (int x = 0; x < 7 * scale; ++x) EXPECT_EQ(canvas.at(x / scale, y / scale), picture.at(x, y)) << x << "," << y;
  }
  // The last filled pixel. Without this check two equally blank images would pass the loop.
  EXPECT_EQ(RGB(10, 200, 30), canvas.at(5, 3));
}

INSTANTIATE_TEST_SUITE_P(Png, Png_Scale, testing::Values(1, 3),
                         [](const testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

// Older versions wrote through a fixed "<name>.part": a link planted there,
// to a file or to nowhere, is never followed, nor does a leftover block.
TEST(Png, ALinkOrLeftoverAtTheOldPartialNameIsLeftAlone) {
  Canvas canvas(3, 3);
  TempDir dir;
  const std::filesystem::path victim = dir.path() / "victim";
  // The unnamed stream closes at the end of the statement, so the text is on disk before a link
  // points at it.
  std::ofstream(victim) << "the victim's";
  const struct {
    const char* picture;
    // The lambdas capture nothing, so each converts to this plain function pointer.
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
    EXPECT_EQ(3u, read_png(picture.string()).width) << plant.picture;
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
  // This device opens normally and fails at writing, unlike the missing folder above, which fails
  // at opening.
  EXPECT_FALSE(win32_test::write_png(canvas.bitmap(), "/dev/full", error)) << "a full disk shows when the file closes";
  EXPECT_EQ("/dev/full: No space left on device", error);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "a device is written, never replaced";
  EXPECT_FALSE(win32_test::write_png(nullptr, (dir.path() / "none.png").string(), error));
  // A scale of 0 would give a picture without pixels. It must be refused before a file appears
  // under the name.
  EXPECT_FALSE(win32_test::write_png(canvas.bitmap(), (dir.path() / "flat.png").string(), error, 0));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "flat.png"));
}

}  // namespace
