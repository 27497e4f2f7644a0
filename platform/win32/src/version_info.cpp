/*
 * Packs the version data of a module's resource table into one flat block and answers queries from
 * that block. GetFileVersionInfoSizeW and GetFileVersionInfoW each build it afresh from the file:
 * a caller asks for the size, provides that much room and then has the block copied in.
 * VerQueryValueW works from the copy alone and hands out pointers into it, so they last as long as
 * the caller's buffer. build_block and VerQueryValueW share the layout, so a change to it has to
 * be made in both.
 */
#include "win32/version_info.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win32/modules.h"
#include "win32/resources.h"
#include "win32/test_hooks.h"
#include "win32/text.h"

namespace {

// Size queries still to fail on request; GetFileVersionInfoSizeW counts this down, while
// GetFileVersionInfoW does not look at it.
int version_info_failures = 0;

// The block handed to callers: this header, the translation entries (32 bits
// each, language low), then each string as key and value, both terminated.
struct BlockHeader {
  // VerQueryValueW compares this before it uses the counts below to find its way.
  DWORD magic;
  DWORD size;
  VS_FIXEDFILEINFO fixed;
  DWORD translation_count;
  DWORD string_count;
};
constexpr DWORD kBlockMagic = 0x53524E56;

DWORD high_low(const WORD (&v)[4], int half) {
  return half == 0 ? (DWORD(v[0]) << 16) | v[1] : (DWORD(v[2]) << 16) | v[3];
}

// An empty result stands for every failure here; a block that was built holds at least its header,
// so the callers can tell the two apart by empty().
std::vector<BYTE> build_block(LPCWSTR file_name) {
  win32::DataModule module(file_name);
  if (!module.handle()) return {};
  auto entry = reinterpret_cast<rc::TableProc>(win32::own_symbol(module.handle(), rc::kTableEntry));
  const rc::Table* table = entry ? entry() : nullptr;
  if (!table || !table->version) return {};
  const rc::Version& version = *table->version;

  BlockHeader header{};
  header.magic = kBlockMagic;
  header.fixed.dwSignature = 0xFEEF04BD;
  header.fixed.dwStrucVersion = 0x00010000;
  header.fixed.dwFileVersionMS = high_low(version.file_version, 0);
  header.fixed.dwFileVersionLS = high_low(version.file_version, 1);
  header.fixed.dwProductVersionMS = high_low(version.product_version, 0);
  header.fixed.dwProductVersionLS = high_low(version.product_version, 1);
  header.fixed.dwFileOS = 0x00040004;  // 32-bit Windows
  header.fixed.dwFileType = 2;         // a library
  header.translation_count = static_cast<DWORD>(version.translation_count);
  header.string_count = static_cast<DWORD>(version.string_count);

  std::vector<DWORD> translations;
  // Language 0x0409 with code page 0x04B0 becomes 0x04B00409.
  for (std::size_t i = 0; i < version.translation_count; ++i) {
    translations.push_back(DWORD(version.translations[i].code_page) << 16 |
                           version.translations[i].language);
  }
  std::u16string strings;
  for (std::size_t i = 0; i < version.string_count; ++i) {
    // append adds the text without a terminator, so the zero is pushed separately; VerQueryValueW
    // finds the end of each string by it.
    strings.append(version.strings[i].key).push_back(0);
    strings.append(version.strings[i].value).push_back(0);
  }
  const std::size_t translation_bytes = translations.size() * sizeof(DWORD);
  const std::size_t string_bytes = strings.size() * sizeof(char16_t);
  std::vector<BYTE> block(sizeof header + translation_bytes + string_bytes);
  header.size = static_cast<DWORD>(block.size());
  std::memcpy(block.data(), &header, sizeof header);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (translation_bytes) std::memcpy(block.data() + sizeof header, translations.data(), translation_bytes);
  if (string_bytes) std::memcpy(block.data() + sizeof header + translation_bytes, strings.data(), string_bytes);
  return block;
}

// Ignores case for the letters A to Z alone; other characters have to match exactly.
bool same_text(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The language comes first here although it is the low word: 0x04B00409 gives 040904B0. Eight
// digits and the terminator fill the array.
std::u16string string_block_name(DWORD translation) {
  char name[9];
  std::snprintf(name, sizeof name, "%04X%04X", translation & 0xFFFF, translation >> 16);
  return win32::to_wide(name);
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, DWORD* handle) {
  if (handle) *handle = 0;
  std::vector<BYTE> block;
  if (version_info_failures > 0) {
    --version_info_failures;
  } else {
    block = build_block(file_name);
  }
  if (block.empty()) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return static_cast<DWORD>(block.size());
}

BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD, DWORD size, LPVOID data) {
  std::vector<BYTE> block = build_block(file_name);
  if (block.empty() || !data) {
    // Missing version data is reported ahead of a null buffer.
    SetLastError(block.empty() ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, UINT* length) {
  if (!block || !sub_block || !buffer || !length) return FALSE;
  auto* bytes = static_cast<const BYTE*>(block);
  BlockHeader header;
  std::memcpy(&header, bytes, sizeof header);
  if (header.magic != kBlockMagic) return FALSE;
  auto* translations = reinterpret_cast<const DWORD*>(bytes + sizeof header);
  auto* strings = reinterpret_cast<const char16_t*>(translations + header.translation_count);

  const std::u16string_view query(sub_block);
  if (query == u"\\" || query.empty()) {
    *buffer = const_cast<BYTE*>(bytes) + offsetof(BlockHeader, fixed);
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (same_text(query, u"\\VarFileInfo\\Translation")) {
    if (header.translation_count == 0) return FALSE;
    *buffer = const_cast<DWORD*>(translations);
    *length = header.translation_count * sizeof(DWORD);
    return TRUE;
  }
  const std::u16string_view prefix = u"\\StringFileInfo\\";
  if (header.translation_count == 0 || query.size() < prefix.size() ||
      !same_text(query.substr(0, prefix.size()), prefix)) {
    return FALSE;
  }
  std::u16string_view rest = query.substr(prefix.size());
  // Strings are filed under the first translation alone, so the name of a second one finds
  // nothing.
  const std::u16string name = string_block_name(translations[0]);
  // The length test comes first, so that a character is sure to follow the name when it is
  // compared with the backslash.
  if (rest.size() <= name.size() || !same_text(rest.substr(0, name.size()), name) ||
      rest[name.size()] != u'\\') {
    return FALSE;
  }
  const std::u16string_view key = rest.substr(name.size() + 1);
  const char16_t* p = strings;
  for (DWORD i = 0; i < header.string_count; ++i) {
    std::u16string_view k(p);
    const char16_t* value = p + k.size() + 1;
    std::u16string_view v(value);
    // The length counts characters with the terminator, 4 for "1.0", whereas the two queries above
    // answer in bytes.
    if (same_text(k, key)) {
      *buffer = const_cast<char16_t*>(value);
      *length = static_cast<UINT>(v.size() + 1);
      return TRUE;
    }
    // Steps over the value and its terminator to the next key.
    p = value + v.size() + 1;
  }
  return FALSE;
}

void win32_test::fail_version_info(int count) { version_info_failures = count; }
