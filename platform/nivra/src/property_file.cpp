/*
 * Loads a property file into a tree of PM_Entry and answers lookups by key. PM_Object::load reads
 * the bytes, has parse_property_text build the tree, and keeps it with the separator; find walks
 * that tree, and the iterator and property calls all start from find. Failures in load are thrown
 * as heap-allocated VX_Error objects, while lookups answer with null, 0 or false. One process-wide
 * setting, made through nivra_test, can falsify the size reported for a named property.
 */
#include "nivra/property_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "nivra/exception.h"
#include "nivra/property_file_test_hooks.h"
#include "property_file_parser.h"
#include "win32/modules.h"
#include "win32/text.h"

namespace {

// A capability file is a few dozen kilobytes; anything near this is not one.
constexpr std::size_t max_file_size = 16 * 1024 * 1024;

const char* const revision = "pm11";

struct Misreported_Size {
  std::u16string name;
  int extra = 0;
};
// An empty name switches the setting off: the parser refuses empty names, so no property matches
// it.
Misreported_Size& misreported_size() {
  static Misreported_Size size;
  return size;
}

[[noreturn]] void throw_load_error(int message_id, const std::u16string& text) {
  // Thrown by pointer: whoever catches it must delete it.
  throw new VX_Error(nullptr, message_id, u"PM_Object::load", text.c_str(), revision);
}

}  // namespace

const PM_Entry* PM_Entry::child(std::u16string_view child_name) const {
  for (const PM_Entry& entry : children) {
    if (entry.name == child_name) return &entry;
  }
  return nullptr;
}

PM_Iterator::~PM_Iterator() = default;

// Gives null after the last child and then leaves node_type unchanged, so callers must test the
// name first.
LPCWSTR PM_Iterator::nextNode(int& node_type) {
  if (m_next >= m_node.children.size()) return nullptr;
  const PM_Entry& entry = m_node.children[m_next++];
  node_type = entry.is_node() ? PM_Node_Type_Node : PM_Node_Type_Property;
  return entry.name.c_str();
}

PM_Object::PM_Object(VX_Error_Handler*) {}

PM_Object::~PM_Object() = default;

void PM_Object::load(LPCWSTR path, int file_type, LPCWSTR separator) {
  // Messages name the file as this system writes its path.
  const std::u16string file = path ? win32::to_wide(win32::native_path(path)) : u"";
  if (file_type != PM_File_Type_Capabilities) {
    throw_load_error(PM_Message_Bad_Argument,
                     file + u": file type " + win32::format_wide(u"%d", file_type) + u" not supported");
  }
  if (win32::wide_length(separator) != 1) {
    throw_load_error(PM_Message_Bad_Argument, file + u": the key separator must be one character");
  }

  // Cleared because opening a stream need not set errno; an old value would otherwise be reported
  // as the reason.
  errno = 0;
  std::ifstream in(win32::native_path(path), std::ios::binary);
  if (!in) {
    const std::u16string reason = errno != 0 ? u": " + win32::to_wide(std::strerror(errno)) : u"";
    throw_load_error(PM_Message_Not_Read, file + u": cannot be opened" + reason);
  }
  std::string content;
  char block[64 * 1024];
  // The last, partly filled block makes read fail, so gcount decides whether it still counts. A
  // file of 100 KiB comes as 64 KiB, then 36 KiB from a failed read, and the next pass ends the
  // loop.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    content.append(block, static_cast<std::size_t>(in.gcount()));
    // Tested per block, so an oversized file is given up at most one block past the limit instead
    // of being read whole.
    if (content.size() > max_file_size) throw_load_error(PM_Message_Malformed, file + u": file too large");
  }
  // Reaching the end also sets the fail state; only bad() tells a real read error from it.
  if (in.bad()) throw_load_error(PM_Message_Not_Read, file + u": cannot be read");

  try {
    // Assigned only when parsing succeeds, so a failed load keeps the earlier tree together with
    // its separator.
    m_root = parse_property_text(content, separator[0]);
  } catch (const PM_Parse_Error& error) {
    const std::u16string where = error.line > 0 ? win32::format_wide(u", line %d", error.line) : u"";
    throw_load_error(PM_Message_Malformed, file + where + u": " + win32::to_wide(error.what));
  }
  m_separator = separator[0];
}

// A key starts with the separator and names one child per step: with "\", "\A\B" is child B of A,
// and "\" alone is the root. "\A\" and "\\A" find nothing.
const PM_Entry* PM_Object::find(LPCWSTR key) const {
  if (!key || key[0] != m_separator) return nullptr;
  const PM_Entry* entry = &m_root;
  std::u16string_view rest(key + 1);
  while (!rest.empty()) {
    const std::size_t cut = rest.find(m_separator);
    const std::u16string_view name = rest.substr(0, cut);
    if (name.empty()) return nullptr;
    entry = entry->child(name);
    if (!entry) return nullptr;
    // Must come before the remove_prefix: npos + 1 wraps to 0, which would remove nothing and
    // repeat the last name.
    if (cut == std::u16string_view::npos) break;
    rest.remove_prefix(cut + 1);
    if (rest.empty()) return nullptr;  // a key does not end in a separator
  }
  return entry;
}

// Only the direct children of a node can be listed, so a depth other than 1 gives null. The caller
// owns the iterator.
PM_Iterator* PM_Object::newIterator(LPCWSTR key, int depth) const {
  const PM_Entry* node = find(key);
  if (!node || !node->is_node() || depth != 1) return nullptr;
  return new PM_Iterator(*node);
}

int PM_Object::getPropertySize(LPCWSTR key, int) const {
  const PM_Entry* property = find(key);
  if (!property || property->kind != PM_Entry::Kind::Text) return 0;
  // Bytes, with the terminator: "abc" gives 8.
  const int size = static_cast<int>((property->texts.front().size() + 1) * sizeof(char16_t));
  const Misreported_Size& misreported = misreported_size();
  return property->name == misreported.name ? size + misreported.extra : size;
}

bool PM_Object::GetProperty(LPCWSTR key, void* buffer, int size_in_bytes, int) const {
  const PM_Entry* property = find(key);
  if (!property || property->kind != PM_Entry::Kind::Text || !buffer || size_in_bytes <= 0) return false;
  const std::u16string& text = property->texts.front();
  const std::size_t whole = text.size() + 1;
  // Only whole characters are copied. For "abc" and a buffer of 5 bytes, 2 of the 4 units fit: the
  // buffer holds "ab" without a terminator, and the result is false.
  const std::size_t fits = std::min(whole, static_cast<std::size_t>(size_in_bytes) / sizeof(char16_t));
  // memcpy: the caller's buffer need not be aligned for char16_t.
  std::memcpy(buffer, text.c_str(), fits * sizeof(char16_t));
  return fits == whole;
}

bool extract_compound_str_ex(LPCWSTR text, VX_String& first, VX_String& second) {
  if (!text) return false;
  const std::u16string_view whole(text);
  // Exactly one bar is accepted: "a|b" gives "a" and "b", and "|b" gives an empty first part. With
  // none or two, the result is false and both outputs stay as they were.
  const std::size_t bar = whole.find(u'|');
  if (bar == std::u16string_view::npos || whole.find(u'|', bar + 1) != std::u16string_view::npos)
    return false;
  first.copy(std::u16string(whole.substr(0, bar)).c_str());
  second.copy(std::u16string(whole.substr(bar + 1)).c_str());
  return true;
}

void nivra_test::misreport_property_size(const std::u16string& name, int extra) {
  misreported_size() = {extra ? name : std::u16string(), extra};
}
