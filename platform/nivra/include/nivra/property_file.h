// The host's property-file library: reads a capability file (the format is
// described in docs/capability-file.md) into a tree of nodes and properties
// that callers reach by key, for example "\DPIA_directory\<node>\descriptor".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nivra/error_handler.h"
#include "nivra/object.h"
#include "nivra/string.h"
#include "win32/types.h"

// File types that PM_Object::load reads.
constexpr int PM_File_Type_Capabilities = 5;

// Node types that PM_Iterator::nextNode reports.
constexpr int PM_Node_Type_Node = 1;
constexpr int PM_Node_Type_Property = 3;

// Message ids of the VX_Error that PM_Object::load throws.
constexpr int PM_Message_Not_Read = 1;      // missing or unreadable file
constexpr int PM_Message_Malformed = 2;     // the content breaks the format
constexpr int PM_Message_Bad_Argument = 3;  // unknown file type or separator

// One entry of the tree: a node, whose children keep the file's order, or a
// property, whose value is a text, a number or a list of either.
struct PM_Entry {
  enum class Kind { Node, Text, Number, Text_List, Number_List };

  std::u16string name;
  int line = 0;
  Kind kind = Kind::Node;
  std::vector<std::u16string> texts;  // one for a text, the items of a text list
  std::vector<double> numbers;        // one for a number, the items of a number list
  std::vector<PM_Entry> children;     // of a node

  bool is_node() const { return kind == Kind::Node; }
  // The child of that name, or null.
  const PM_Entry* child(std::u16string_view child_name) const;
};

class PM_Iterator : public VX_Object {
 public:
  explicit PM_Iterator(const PM_Entry& node) : m_node(node) {}
  ~PM_Iterator() override;

  // Name of the next child in file order, with its node type; null after
  // the last one. Names stay valid while the PM_Object keeps its content.
  virtual LPCWSTR nextNode(int& node_type);

 private:
  const PM_Entry& m_node;
  std::size_t m_next = 0;
};

class PM_Object {
 public:
  // Errors are thrown, not reported to the handler, so it is not kept.
  explicit PM_Object(VX_Error_Handler* handler);
  PM_Object(const PM_Object&) = delete;
  PM_Object& operator=(const PM_Object&) = delete;
  ~PM_Object();

  // Reads the file and replaces the content. The separator (one character)
  // splits keys. Throws a VX_Error allocated with new, which the catcher
  // deletes; the content is then unchanged. A successful load ends the
  // validity of earlier iterators and names.
  void load(LPCWSTR path, int file_type, LPCWSTR separator);

  // Iterates the children of the node a key names; the caller deletes it.
  // Null when the key names no node or depth is not 1 (only the children
  // themselves are listed).
  PM_Iterator* newIterator(LPCWSTR key, int depth) const;

  // Size in bytes of a text property's wide text with its terminating 0;
  // 0 when the key names no text property. The last argument is the
  // host's and is not used (callers pass -1).
  int getPropertySize(LPCWSTR key, int) const;

  // Copies a text property's wide text with its terminating 0, at most
  // size_in_bytes bytes in whole characters; true when all of it fitted.
  bool GetProperty(LPCWSTR key, void* buffer, int size_in_bytes, int) const;

  // The entry a key names ("\" alone: the root node), or null.
  const PM_Entry* find(LPCWSTR key) const;

 private:
  PM_Entry m_root;
  char16_t m_separator = u'\\';
};

// A compound text is two parts joined by a single "|": "KORVA|MR-402517".
// False, leaving the parts unchanged, for any other text.
bool extract_compound_str_ex(LPCWSTR text, VX_String& first, VX_String& second);
