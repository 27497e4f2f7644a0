#include "command_line/options.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "win32/words.h"

namespace command_line {

Words::Words(int argc, char* const* argv) : m_count(argc), m_words(argv) {}

bool Words::next() {
  if (++m_at >= m_count) return false;
  m_word = m_words[m_at];
  m_glued.reset();
  if (!m_ended && m_word == "--") {
    m_ended = true;
    return next();
  }
  const std::size_t equals = m_word.find('=');
  if (option() && m_word.rfind("--", 0) == 0 && equals != std::string::npos) m_glued = m_word.substr(equals + 1);
  return true;
}

bool Words::option() const { return !m_ended && m_word.size() > 1 && m_word[0] == '-'; }

std::string Words::name() const { return m_glued ? m_word.substr(0, m_word.find('=')) : m_word; }

const char* Words::following() const { return m_at + 1 < m_count ? m_words[m_at + 1] : nullptr; }

std::string Words::take_following() { return m_words[++m_at]; }

std::string version_line(const std::string& program) { return program + " " PROGRAM_VERSION; }

std::string unknown_option(const std::string& program, const std::string& word, const std::vector<std::string>& options,
                           std::size_t valued) {
  const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
  const std::string name = word.substr(0, equals);
  const auto exact = std::find(options.begin(), options.end(), name);
  const std::string meant = exact != options.end() ? name : win32::near_name(name, options);
  std::string text = "unknown option \"" + word + "\"";
  if (!meant.empty()) {
    const auto takes_value = std::find(options.begin(), options.begin() + valued, meant) != options.begin() + valued;
    text += "; did you mean \"" + meant + (equals != std::string::npos && takes_value ? word.substr(equals) : "") + "\"?";
  }
  return text + " (" + program + " --help lists the options)";
}

bool report_reader_left() {
  pollfd out{STDOUT_FILENO, 0, 0};
  return poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

int finish(const std::string& program, const std::string& report, int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  if (report_reader_left()) return status;
  std::fprintf(stderr, "%s: the %s could not be written\n", program.c_str(), report.c_str());
  return 1;
}

}  // namespace command_line
