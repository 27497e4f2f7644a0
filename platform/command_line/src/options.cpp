/*
 * Steps through a command line word by word, and prints a report whose write failures are held
 * back until the end. Words::next() sets the current word and its glued value, which option() and
 * name() then read, while following() and take_following() look one place past the same index.
 * report() and report_text() share g_report_error with finish(), which flushes what is still
 * buffered and so belongs after the last print.
 */
#include "command_line/options.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "win32/words.h"

namespace command_line {

Words::Words(int argc, char* const* argv) : m_count(argc), m_words(argv) {}

// The index starts at 0, so the first call moves past the program's name. Only the first "--" is
// skipped; a second one comes back as an ordinary word.
bool Words::next() {
  if (++m_at >= m_count) return false;
  m_word = m_words[m_at];
  m_glued.reset();
  if (!m_ended && m_word == "--") {
    m_ended = true;
    return next();
  }
  const std::size_t equals = m_word.find('=');
  // "--size=3" gives "3" and "--size=" a present but empty value; "-s=3" stays whole.
  if (option() && m_word.rfind("--", 0) == 0 && equals != std::string::npos) m_glued = m_word.substr(equals + 1);
  return true;
}

bool Words::option() const { return !m_ended && m_word.size() > 1 && m_word[0] == '-'; }

std::string Words::name() const { return m_glued ? m_word.substr(0, m_word.find('=')) : m_word; }

const char* Words::following() const { return m_at + 1 < m_count ? m_words[m_at + 1] : nullptr; }

// Needs a non-null following() first, as the index is not checked here. word() and glued() still
// tell of the option.
std::string Words::take_following() { return m_words[++m_at]; }

std::string version_line(const std::string& program) { return program + " " PROGRAM_VERSION; }

std::string unknown_option(const std::string& program, const std::string& word, const std::vector<std::string>& options,
                           std::size_t valued) {
  const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
  const std::string name = word.substr(0, equals);
  const auto exact = std::find(options.begin(), options.end(), name);
  // The options that take a value come first, so a position from `valued` on marks a flag.
  const bool flag = exact != options.end() && exact >= options.begin() + static_cast<std::ptrdiff_t>(valued);
  if (flag && equals != std::string::npos) return name + " takes no value";
  const std::string meant = exact != options.end() ? name : win32::near_name(name, options);
  std::string text = "unknown option \"" + word + "\"";
  if (!meant.empty()) {
    const auto takes_value = std::find(options.begin(), options.begin() + valued, meant) != options.begin() + valued;
    // The value typed is kept in the suggestion: for "--ouy=a" with "--out" as the near name, it
    // reads "--out=a".
    text += "; did you mean \"" + meant + (equals != std::string::npos && takes_value ? word.substr(equals) : "") + "\"?";
  }
  return text + " (" + program + " --help lists the options)";
}

namespace {

int g_report_error = 0;  // of the first write to the standard output that failed

void keep_report_error(bool failed) {
  // Callers clear errno before they write, so an old reason is not taken for this one; EIO stands
  // in when none was set.
  if (failed && g_report_error == 0) g_report_error = errno != 0 ? errno : EIO;
}

// A descriptor's number as the system writes it: digits, no leading zero.
std::optional<int> descriptor_number(const std::string& text) {
  // Ten digits always fit a long long, so std::stoll cannot throw; 9999999999 is then refused by
  // the INT_MAX check.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  const long long number = std::stoll(text);
  if (number > INT_MAX) return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace

std::optional<int> named_descriptor(const std::string& name) {
  // Works on the text alone: "/dev//fd/./3" becomes "/dev/fd/3", and no link is followed.
  const std::string path = std::filesystem::path(name).lexically_normal().string();
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  // The program's own descriptors, under each name /proc gives the process.
  const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                    std::string("/proc/thread-self/fd/"), own}) {
    if (path.rfind(folder, 0) == 0) return descriptor_number(path.substr(folder.size()));
  }
  return std::nullopt;
}

int report(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  errno = 0;
  const int written = std::vprintf(format, arguments);
  keep_report_error(written < 0);
  va_end(arguments);
  return written;
}

void report_text(const std::string& text) {
  errno = 0;
  keep_report_error(std::fputs(text.c_str(), stdout) == EOF);
}

bool report_reader_left() {
  pollfd out{STDOUT_FILENO, 0, 0};
  // POLLERR is reported without being asked for, and a timeout of 0 never waits.
  return poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

int finish(const std::string& program, const std::string& report, int status) {
  errno = 0;
  keep_report_error(std::fflush(stdout) != 0);
  // The stream's error mark stays set, so an earlier failed write counts even when this flush
  // succeeds.
  if (!std::ferror(stdout)) return status;
  if (report_reader_left()) return status;
  std::fprintf(stderr, "%s: the %s could not be written: %s\n", program.c_str(), report.c_str(),
               std::strerror(g_report_error != 0 ? g_report_error : EIO));
  return 1;
}

}  // namespace command_line
