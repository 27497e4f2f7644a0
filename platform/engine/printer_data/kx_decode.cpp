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
#include <optional>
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
    "  PRINTER-DATA    a printer-data file; - (or /dev/stdin) reads the standard input\n"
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

int finish(const char* report = "summary") { return command_line::finish("kx-decode", report, 0); }

// An error as one line: control characters, and bytes that are no UTF-8, in
// a name escaped.
void tell(const std::string& line) { std::fprintf(stderr, "kx-decode: %s\n", win32::escaped(line).c_str()); }

// Printer data from a pipe are held in memory whole; more is refused.
constexpr std::size_t kLargestStream = std::size_t(1) << 30;

// The open descriptor that an operand names: "-" or /dev/stdin for the
// standard input, /dev/fd/N for others.
std::optional<int> input_descriptor(const std::string& operand) {
  if (operand == "-") return STDIN_FILENO;
  return command_line::named_descriptor(operand);
}

// The whole file, else why not. Only a regular file is opened: a device may
// give endless data, a pipe none and never end.
std::string read_file(const char* path, printer_data::Read_Data& data) {
  struct stat status {};
  if (stat(path, &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return std::strerror(errno);
  std::string problem;
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    problem = "not a regular file";  // swapped meanwhile
  } else {
    problem = printer_data::read_descriptor(file, kLargestStream, data);
  }
  close(file);
  return problem;
}

// The picture of a page: beside the prefix, or in the folder it names.
std::string picture_path(const std::string& prefix, std::size_t job, std::size_t page) {
  const std::string numbers = std::to_string(job) + "-" + std::to_string(page) + ".png";
  return prefix.back() == '/' ? prefix + "page-" + numbers : prefix + "-" + numbers;
}

// The input as the error lines name it.
std::string input_name(const std::string& operand) { return operand == "-" ? "standard input" : operand; }

int decode_file(const std::vector<std::string>& operands) {
  const std::optional<int> descriptor = input_descriptor(operands[0]);
  const std::string input = input_name(operands[0]);
  printer_data::Read_Data data;
  const std::string problem =
      descriptor ? printer_data::read_descriptor(*descriptor, kLargestStream, data) : read_file(input.c_str(), data);
  if (!problem.empty()) {
    tell(input + ": " + problem);
    return 1;
  }
  printer_data::Stream stream;
  std::string error;
  if (!printer_data::decode(data.owner, data.data, data.size, stream, error)) {
    // What was read before the fault is still shown; the exit status says the stream is broken.
    if (!stream.jobs.empty()) command_line::report_text(printer_data::summary(stream));
    tell(input + ": " + error);
    return 1;
  }
  command_line::report_text(printer_data::summary(stream));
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
      command_line::report("picture: %s\n", win32::escaped(picture).c_str());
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
    command_line::report_text(kUsage);
    return finish("help");
  }
  if (asked == Asked::version) {
    command_line::report_text(command_line::version_line("kx-decode") + "\n");
    return finish("version");
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // what was printed stays printed at a signal
  try {
    return decode_file(operands);
  } catch (const std::bad_alloc&) {
    tell(input_name(operands[0]) + ": not enough memory to decode it");
    return 1;
  }
}
