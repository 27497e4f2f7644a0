// Turns a printer-data file back into one PNG picture per page and prints a
// short summary of what it holds.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "printer_data.h"
#include "file_commit/removal_list.h"
#include "file_commit/signals.h"

namespace {

// A signal leaves no half-written picture behind.
void on_signal(int number) {
  file_commit::remove_listed();
  constexpr char kLine[] = "kx-decode: interrupted\n";
  const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  static_cast<void>(written);  // nothing is left to tell of a failure
  _exit(128 + number);
}

// Exit status once everything is written: a summary that could not be
// written is a failure too.
int finish() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "kx-decode: the summary could not be written\n");
  return 1;
}

// The whole file. Only a regular file is read: a device may give endless data.
bool read_file(const char* path, std::vector<std::uint8_t>& data) {
  std::error_code unknown;
  if (!std::filesystem::is_regular_file(path, unknown)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

int decode_file(int argc, char** argv) {
  std::vector<std::uint8_t> data;
  if (!read_file(argv[1], data)) {
    std::fprintf(stderr, "kx-decode: %s: cannot be read (missing, or not a regular file)\n", argv[1]);
    return 1;
  }
  printer_data::Stream stream;
  std::string error;
  if (!printer_data::decode(data, stream, error)) {
    // What was read before the fault is still shown; the exit status says the stream is broken.
    if (!stream.jobs.empty()) std::fputs(printer_data::summary(stream).c_str(), stdout);
    std::fprintf(stderr, "kx-decode: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::fputs(printer_data::summary(stream).c_str(), stdout);
  if (argc < 3) return finish();
  for (std::size_t j = 0; j < stream.jobs.size(); ++j) {
    for (std::size_t p = 0; p < stream.jobs[j].pages.size(); ++p) {
      const std::string path = std::string(argv[2]) + "-" + std::to_string(j + 1) + "-" + std::to_string(p + 1) + ".png";
      if (!printer_data::write_png(path, stream.jobs[j].pages[p], error)) {
        // The file services' reasons name the file already.
        if (error.rfind(path + ": ", 0) != 0) error = path + ": " + error;
        std::fprintf(stderr, "kx-decode: %s\n", error.c_str());
        return 1;
      }
      std::printf("picture: %s\n", path.c_str());
    }
  }
  return finish();
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: kx-decode PRINTER-DATA [PICTURE-PREFIX]\n";
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return finish();
  }
  if (argc < 2 || argc > 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // An empty prefix would write pictures named "-1-1.png".
  for (int i = 1; i < argc; ++i) {
    if (*argv[i]) continue;
    std::fprintf(stderr, "kx-decode: the %s is empty\n", i == 1 ? "printer-data file name" : "picture prefix");
    return 2;
  }
  file_commit::install_handler(on_signal);  // a reader that left is a failed write, told as one
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // what was printed stays printed at a signal
  try {
    return decode_file(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "kx-decode: %s: not enough memory to decode it\n", argv[1]);
    return 1;
  }
}
