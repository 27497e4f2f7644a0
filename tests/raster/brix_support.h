// Shared by the imaging and raster tests: a base that fails a test whose
// code reached outside an image or left imaging objects behind, and helpers
// that read pixels back through a row reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "nivra/brix.h"
#include "nivra/brix_test_hooks.h"

class Brix_Test : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(brix_test::caller_faults(), 0) << "an access reached outside an image (see stderr)";
    EXPECT_EQ(brix_test::live_images(), 0);
    EXPECT_EQ(brix_test::live_contexts(), 0);
    EXPECT_EQ(brix_test::live_row_readers(), 0);
    EXPECT_EQ(brix_test::live_data_models(), 0);
    EXPECT_EQ(brix_test::live_tiles(), 0);
    brix_test::reset();
  }
};

// The packed bytes of one whole row.
inline std::vector<unsigned char> read_row(const Brix::Image& image, int row) {
  const std::unique_ptr<Brix::RowReader> reader(image.createRowReader(0, row, {image.size().width, 1}));
  if (!reader) {
    ADD_FAILURE() << "no row reader for row " << row;
    return {};
  }
  Brix::DataBuffer buffer(reader->rowBytes());
  reader->readNextRow(buffer);
  return std::vector<unsigned char>(buffer.data(), buffer.data() + buffer.size());
}

// Bit i of packed data, most significant bit first.
inline int bit_of(const unsigned char* data, int i) { return (data[i / 8] >> (7 - i % 8)) & 1; }

// Pixel col of a packed row of 1-, 8- or 32-bit pixels.
inline std::uint32_t pixel_at(const std::vector<unsigned char>& row, int bits, int col) {
  if (bits == 1) return bit_of(row.data(), col);
  if (bits == 8) return row[col];
  std::uint32_t value;
  std::memcpy(&value, &row[std::size_t(col) * 4], sizeof value);
  return value;
}

// The pixels of one row, one value each.
inline std::vector<std::uint32_t> row_pixels(const Brix::Image& image, int row) {
  const std::vector<unsigned char> packed = read_row(image, row);
  std::vector<std::uint32_t> pixels;
  for (int col = 0; col < image.size().width && !packed.empty(); ++col)
    pixels.push_back(pixel_at(packed, image.bitsPerPixel(), col));
  return pixels;
}
