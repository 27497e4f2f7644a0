// Byte-for-byte comparison of engine records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

// A record with every byte, padding included, set to `byte`.
template <class Record>
Record filled_record(std::uint8_t byte = 0) {
  Record record;
  std::memset(&record, byte, sizeof record);
  return record;
}

// Passes when both records hold the same bytes; else names the first offset that differs.
template <class Record>
testing::AssertionResult same_bytes(const Record& expected, const Record& actual) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(&expected);
  const auto* b = reinterpret_cast<const std::uint8_t*>(&actual);
  for (std::size_t i = 0; i < sizeof(Record); ++i) {
    if (a[i] != b[i]) {
      return testing::AssertionFailure() << "first difference at byte " << i << ": expected " << int(a[i]) << ", got "
                                         << int(b[i]);
    }
  }
  return testing::AssertionSuccess();
}
