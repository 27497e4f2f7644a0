// Turns a printer-data file back into one PNG picture per page and prints a
// short summary of what it holds.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "command_line/options.h"
#include "printer_data.h"
#include "file_commit/removal_list.h"
#include "command_line/signals.h"
#include "file_commit/run.h"
#include "win32/words.h"

namespace {

constexpr const char* kUsage =
    "usage: kx-decode [--] PRINTER-DATA [PICTURE-PREFIX]\n"
    "Prints a summary of printer data and, given a prefix, writes a picture of each page.\n"
    "  PRINTER-DATA    a printer-data file\n"
    "  PICTURE-PREFIX  pictures are PREFIX-<job>-<page>.png; a prefix ending in / is a folder,\n"
    "                  in which they are page-<job>-<page>.png\n"
    "  -h, --help      this text\n"
    "  --version       the program's name and version\n"
    "  --              ends the options: a file name after it may start with -\n"
    "Exit status: 0 done, 1 failed, 2 a usage error, 128+N at signal N.\n";

const std::vector<std::string> kOptions = {"--help", "--version"};

// A signal leaves no half-written picture behind.
void on_signal(int number) {
  file_commit::remove_listed();
  constexpr char kLine[] = "kx-decode: interrupted\n";
  const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  static_cast<void>(written);  // nothing is left to tell of a failure
  _exit(128 + number);
}

int finish() { return command_line::finish("kx-decode", "summary", 0); }

// An error as one line: control characters, and bytes that are no UTF-8, in
// a name escaped.
void tell(const std::string& line) { std::fprintf(stderr, "kx-decode: %s\n", win32::escaped(line).c_str()); }

// The whole file, else why not. Only a regular file is opened: a device may
// give endless data, a pipe none and never end.
std::string read_file(const char* path, std::vector<std::uint8_t>& data) {
  struct stat status {};
  if (stat(path, &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return std::strerror(errno);
  std::string problem;
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) problem = "not a regular file";  // swapped meanwhile
  std::uint8_t buffer[1 << 16];
  while (problem.empty()) {
    const ssize_t got = read(file, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) problem = std::strerror(errno);
    if (got > 0) data.insert(data.end(), buffer, buffer + got);
  }
  close(file);
  return problem;
}

// The picture of a page: beside the prefix, or in the folder it names.
std::string picture_path(const std::string& prefix, std::size_t job, std::size_t page) {
  const std::string numbers = std::to_string(job) + "-" + std::to_string(page) + ".png";
  return prefix.back() == '/' ? prefix + "page-" + numbers : prefix + "-" + numbers;
}

int decode_file(const std::vector<std::string>& operands) {
  const char* path = operands[0].c_str();
  std::vector<std::uint8_t> data;
  if (const std::string problem = read_file(path, data); !problem.empty()) {
    tell(operands[0] + ": " + problem);
    return 1;
  }
  printer_data::Stream stream;
  std::string error;
  if (!printer_data::decode(data, stream, error)) {
    // What was read before the fault is still shown; the exit status says the stream is broken.
    if (!stream.jobs.empty()) std::fputs(printer_data::summary(stream).c_str(), stdout);
    tell(operands[0] + ": " + error);
    return 1;
  }
  std::fputs(printer_data::summary(stream).c_str(), stdout);
  if (operands.size() < 2) return finish();
  for (std::size_t j = 0; j < stream.jobs.size(); ++j) {
    for (std::size_t p = 0; p < stream.jobs[j].pages.size(); ++p) {
      const std::string picture = picture_path(operands[1], j + 1, p + 1);
      if (!printer_data::write_png(picture, stream.jobs[j].pages[p], error)) {
        // The file services' reasons name the file already.
        if (error.rfind(picture + ": ", 0) != 0) error = picture + ": " + error;
        tell(error);
        return 1;
      }
      std::printf("picture: %s\n", win32::escaped(picture).c_str());
    }
  }
  return finish();
}

struct Usage_Error {
  std::string message;
};

enum class Asked { decode, help, version };

// The file and the prefix; a mistake throws a Usage_Error that names it.
Asked read_arguments(int argc, char** argv, std::vector<std::string>& operands) {
  command_line::Words words(argc, argv);
  while (words.next()) {
    if (!words.option()) {
      operands.push_back(words.word());
    } else if (words.word() == "-h" || words.word() == "--help") {
      return Asked::help;
    } else if (words.word() == "--version") {
      return Asked::version;
    } else {
      throw Usage_Error{command_line::unknown_option("kx-decode", words.word(), kOptions, 0)};
    }
  }
  if (operands.empty()) throw Usage_Error{"no printer-data file is named (kx-decode --help tells the usage)"};
  if (operands.size() > 2) {
    throw Usage_Error{"too many arguments: \"" + operands[2] + "\" (kx-decode takes a printer-data file and a picture prefix)"};
  }
  // An empty prefix would write pictures named "-1-1.png".
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (operands[i].empty()) throw Usage_Error{i == 0 ? "the printer-data file name is empty" : "the picture prefix is empty"};
  }
  return Asked::decode;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> operands;
  Asked asked = Asked::decode;
  try {
    asked = read_arguments(argc, argv, operands);
  } catch (const Usage_Error& error) {
    tell(error.message);
    return 2;
  }
  command_line::install_handler(on_signal);  // a reader that left is a failed write, not the end
  file_commit::set_notice(tell);
  if (asked == Asked::help) {
    std::fputs(kUsage, stdout);
    return finish();
  }
  if (asked == Asked::version) {
    std::puts(command_line::version_line("kx-decode").c_str());
    return finish();
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // what was printed stays printed at a signal
  try {
    return decode_file(operands);
  } catch (const std::bad_alloc&) {
    tell(operands[0] + ": not enough memory to decode it");
    return 1;
  }
}
