// A command line read as the system's own tools read theirs: "--name=value"
// is "--name value", "--" ends the options, --version names the program and
// its version, and a report whose reader left is no failure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define COMMAND_LINE_PRINTF __attribute__((format(printf, 1, 2)))
#else
#define COMMAND_LINE_PRINTF
#endif

namespace command_line {

// The words of a command line, one at a time.
class Words {
 public:
  Words(int argc, char* const* argv);
  // Moves to the next word; false after the last. "--" itself is skipped.
  bool next();
  // An option starts with "-" and has more, and comes before "--".
  bool option() const;
  const std::string& word() const { return m_word; }
  // An option's name: the word up to "=".
  std::string name() const;
  // What follows "=" in an option, when it has one.
  const std::optional<std::string>& glued() const { return m_glued; }
  // The word after this one, not yet read; null at the end.
  const char* following() const;
  // Takes the word after this one as the option's value.
  std::string take_following();

 private:
  int m_count;
  char* const* m_words;
  int m_at = 0;
  bool m_ended = false;  // "--" was read
  std::string m_word;
  std::optional<std::string> m_glued;
};

// "PROGRAM VERSION".
std::string version_line(const std::string& program);

// An option that none of `options` names (the first `valued` of them take a
// value), told with the option meant where one is near; one that takes no
// value, given one after "=", is told so.
std::string unknown_option(const std::string& program, const std::string& word, const std::vector<std::string>& options,
                           std::size_t valued);

// The open descriptor that a file name stands for: /dev/stdin, /dev/stdout,
// /dev/stderr, /dev/fd/N, and /proc/self/fd/N with /proc's other names of
// this process (thread-self, its pid); nothing for any other name.
std::optional<int> named_descriptor(const std::string& name);

// Print to the standard output as printf and fputs do, keeping the system's
// reason of the first write that failed for finish().
int report(const char* format, ...) COMMAND_LINE_PRINTF;
void report_text(const std::string& text);

// Whether the standard output is a pipe whose reader has left.
bool report_reader_left();

// The exit status once everything is printed: a `report` that could not be
// written is a failure too, told with the system's reason, unless its
// reader took what it wanted and left.
int finish(const std::string& program, const std::string& report, int status);

}  // namespace command_line
