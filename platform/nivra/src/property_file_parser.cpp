/*
 * Parses the text of a property file into a tree of PM_Entry, one statement per line: a property
 * "name = value", a node opened by "name {", or a lone "}" that closes it. parse_property_text
 * cuts and checks the lines, Statement scans one line from left to right, and Tree_Builder keeps
 * the stack of open nodes that decides where an entry goes. The first error ends the parse with a
 * PM_Parse_Error that carries a line number, so a caller gets a complete tree or none.
 */
#include "property_file_parser.h"

#include <charconv>
#include <set>
#include <utility>
#include <vector>

#include "win32/text.h"

namespace {

// Deep enough for any capability file, shallow enough that the tree's
// recursive destruction stays far from the stack's limit.
constexpr std::size_t max_depth = 64;

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool has_control_character(std::string_view s) {
  for (const char c : s) {
    // Where char is signed, bytes of multi-byte UTF-8 characters are negative and would pass for
    // control characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) return true;
  }
  return false;
}

// One statement: a line without its line break.
class Statement {
 public:
  // Only a view of the line is kept, so the file's content must outlive the statement.
  Statement(std::string_view text, int line, char16_t separator)
      : m_text(text), m_line(line), m_separator(separator) {}

  [[noreturn]] void fail(std::string what) const { throw PM_Parse_Error{m_line, std::move(what)}; }

  void skip_blanks() {
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) ++m_pos;
  }

  // Blanks, then the end of the line or a comment.
  bool at_end() {
    // A '#' starts a comment only where a token could start; within quotes, text() reads it as an
    // ordinary character.
    skip_blanks();
    return m_pos == m_text.size() || m_text[m_pos] == '#';
  }

  void expect_end() {
    if (!at_end()) fail("unexpected text after the statement");
  }

  // Moves on only when the character matches, so callers can try one form after another from the
  // same position.
  bool take(char c) {
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }

  bool next_is(char c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }
  bool next_starts_number() const {
    return m_pos < m_text.size() && (m_text[m_pos] == '-' || is_digit(m_text[m_pos]));
  }

  std::u16string name() {
    std::u16string result;
    // A bare name is limited to the characters of is_name_char; a quoted one may hold blanks and
    // other characters.
    if (take('"')) {
      result = text();
      if (result.empty()) fail("empty name");
    } else {
      const std::size_t start = m_pos;
      while (m_pos < m_text.size() && is_name_char(m_text[m_pos])) ++m_pos;
      if (m_pos == start) fail("name expected");
      result = win32::to_wide(m_text.substr(start, m_pos - start));
    }
    // PM_Object::find splits keys at the separator, so an entry with the separator in its name
    // could never be reached.
    if (result.find(m_separator) != std::u16string::npos) fail("name contains the key separator");
    return result;
  }

  // The rest of a text whose opening quote was taken.
  std::u16string text() {
    // Bytes are gathered first and converted at the closing quote. Scanning bytewise works because
    // no byte of a multi-byte UTF-8 character equals a quote or backslash.
    std::string bytes;
    for (;;) {
      if (m_pos == m_text.size()) fail("text not closed");
      const char c = m_text[m_pos++];
      if (c == '"') return win32::to_wide(bytes);
      if (c == '\\') {
        if (m_pos == m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\\')) {
          fail("unknown escape in a text");
        }
        bytes += m_text[m_pos++];
      } else {
        bytes += c;
      }
    }
  }

  // -?digits(.digits)?
  double number() {
    const std::size_t start = m_pos;
    take('-');
    const auto digits = [this] {
      const std::size_t first = m_pos;
      while (m_pos < m_text.size() && is_digit(m_text[m_pos])) ++m_pos;
      return m_pos > first;
    };
    // Digits are needed on both sides of a point: "-12.5" and "7" pass, while "-", ".5" and "12."
    // fail.
    if (!digits() || (take('.') && !digits())) fail("malformed number");
    double value = 0;
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_pos;
    // from_chars does not depend on the locale, so the point is read the same everywhere. A number
    // too large for a double is an error here and does not become infinity.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) fail("number out of range");
    return value;
  }

  // Expects an entry without texts or numbers. A single value leaves exactly one item, which
  // readers fetch with front().
  void value(PM_Entry& property) {
    if (take('"')) {
      property.kind = PM_Entry::Kind::Text;
      property.texts.push_back(text());
    } else if (next_starts_number()) {
      property.kind = PM_Entry::Kind::Number;
      property.numbers.push_back(number());
    } else if (take('[')) {
      list(property);
    } else {
      fail("value expected");
    }
  }

  void list(PM_Entry& property) {
    skip_blanks();
    // Since empty lists are refused, a finished list has at least one item, and the choice of kind
    // at the end can go by which vector is filled.
    if (next_is(']')) fail("empty list");
    for (;;) {
      skip_blanks();
      if (take('"')) {
        property.texts.push_back(text());
      } else if (next_starts_number()) {
        property.numbers.push_back(number());
      } else {
        fail("text or number expected in the list");
      }
      // Tested after each item, so the first one of the other type is refused: [1, "a"] fails at
      // "a".
      if (!property.texts.empty() && !property.numbers.empty()) fail("list mixes texts and numbers");
      skip_blanks();
      if (take(']')) break;
      // After a comma the loop demands another item, so [1,] is refused.
      if (!take(',')) fail("',' or ']' expected in the list");
    }
    property.kind = property.texts.empty() ? PM_Entry::Kind::Number_List : PM_Entry::Kind::Text_List;
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_line;
  char16_t m_separator;
};

// The nodes open at the current line, innermost last, each with the names
// it holds so far. A node's entry does not move while it is open: only its
// own children grow.
struct Open_Node {
  PM_Entry* entry;
  // Finds a duplicate without a scan through the children already stored.
  std::set<std::u16string> names;
};

class Tree_Builder {
 public:
  // The root is the bottom of the stack and close() never pops it, so m_open.back() can be used
  // without a check.
  explicit Tree_Builder(PM_Entry& root) { m_open.push_back({&root, {}}); }

  void add(Statement& statement, PM_Entry entry) {
    Open_Node& parent = m_open.back();
    // The name must be checked in before the entry is moved from below. Names are unique per node
    // only; the same name may appear in different nodes.
    if (!parent.names.insert(entry.name).second) {
      statement.fail("duplicate name \"" + win32::to_utf8(entry.name) + "\"");
    }
    parent.entry->children.push_back(std::move(entry));
  }

  void open(Statement& statement, PM_Entry entry) {
    // The stack counts the root too: with 64 nodes open its size is 65, so the 64th nested node is
    // still accepted and the 65th refused.
    if (m_open.size() > max_depth) statement.fail("nodes nested more than 64 deep");
    add(statement, std::move(entry));
    // Points at the child where add() has stored it, not at the moved-from argument, so the order
    // of these two steps matters.
    m_open.push_back({&m_open.back().entry->children.back(), {}});
  }

  void close(Statement& statement) {
    if (m_open.size() == 1) statement.fail("'}' without an open node");
    m_open.pop_back();
  }

  void finish() const {
    if (m_open.size() > 1) {
      // Reports the innermost open node at the line that opened it; the end of the file would tell
      // little about which brace is missing.
      const PM_Entry& node = *m_open.back().entry;
      throw PM_Parse_Error{node.line, "node \"" + win32::to_utf8(node.name) + "\" not closed"};
    }
  }

 private:
  std::vector<Open_Node> m_open;
};

void parse_statement(Statement& statement, int line, Tree_Builder& tree) {
  // This also skips the indentation, which the test for '}' right after it depends on.
  if (statement.at_end()) return;  // blank or comment
  if (statement.take('}')) {
    // A brace must be the last thing on its line apart from a comment, so "} }" and "a { b = 1 }"
    // are refused.
    statement.expect_end();
    tree.close(statement);
    return;
  }
  PM_Entry entry;
  // Kept in the entry for errors found later, when the text is gone: an unclosed node here, or a
  // refused value in the capability loader.
  entry.line = line;
  entry.name = statement.name();
  statement.skip_blanks();
  if (statement.take('{')) {
    statement.expect_end();
    // The kind is not set for a node, so PM_Entry's default has to mark one.
    tree.open(statement, std::move(entry));
  } else if (statement.take('=')) {
    statement.skip_blanks();
    statement.value(entry);
    statement.expect_end();
    tree.add(statement, std::move(entry));
  } else {
    statement.fail("'=' or '{' expected after the name");
  }
}

}  // namespace

PM_Entry parse_property_text(std::string_view content, char16_t separator) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  if (content.substr(0, bom.size()) == bom) content.remove_prefix(bom.size());

  PM_Entry root;
  Tree_Builder tree(root);
  int line = 0;
  while (!content.empty()) {
    ++line;
    const std::size_t cut = content.find('\n');
    std::string_view text = content.substr(0, cut);
    // The last line may lack a line break; the rest of the content is then removed whole, which
    // ends the loop.
    content.remove_prefix(cut == std::string_view::npos ? content.size() : cut + 1);
    // Lets files with CRLF line ends through. It must come before the next check, which would
    // refuse the '\r' as a control character.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (has_control_character(text)) throw PM_Parse_Error{line, "control character"};
    // Tested on the whole line, comments included, before its bytes are converted to names and
    // texts.
    if (!win32::is_utf8(text)) throw PM_Parse_Error{line, "not valid UTF-8"};
    Statement statement(text, line, separator);
    parse_statement(statement, line, tree);
  }
  // Only here can a missing '}' be noticed, since further lines could still have closed the node.
  tree.finish();
  return root;
}
