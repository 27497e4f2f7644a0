// What the host program shows of a plot as it goes.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host_setting.h"
#include "terminal_progress.h"

namespace {

// Back to the line's start, then clear to its end. The tests compare it with four characters of
// output, so its length must stay 4.
constexpr const char* kErase = "\r\x1b[K";

// What a progress object wrote, once it is gone.
template <typename Use>
std::string written(bool on_a_terminal, Use use) {
  std::FILE* file = std::tmpfile();
  {
    // The block ends the object's life before the file is read, so the erasing it does on
    // destruction is part of the text.
    Terminal_Progress progress(file, on_a_terminal);
    use(progress);
  }
  // Going from writing to reading on one stream needs a repositioning in between; this also starts
  // the reading at the first byte.
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// The texts shown one over the other, "" for an erased line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  // Each text runs from one carriage return to the next, and anything before the first is passed
  // over: "\ra\x1b[K\r\x1b[K" gives "a" and "".
  for (std::size_t at = text.find('\r'); at != std::string::npos;) {
    const std::size_t next = text.find('\r', at + 1);
    std::string line = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    EXPECT_EQ("\x1b[K", line.substr(line.size() - 3)) << "each text clears the rest of its line";
    line.resize(line.size() - 3);
    lines.push_back(line);
    at = next;
  }
  return lines;
}

std::vector<std::string> shares(const std::string& what, int from, int to) {
  std::vector<std::string> lines;
  for (int percent = from; percent <= to; ++percent) lines.push_back(what + ", " + std::to_string(percent) + "%");
  return lines;
}

// Each status call counts as one row: 100 of 400 is 25%. After the clear, 25% is not shown again;
// the next text is 26%, at the 104th call. The calls go on to 600 of 400, but the text stops at
// 99%. The last empty line comes from the object's destruction.
TEST(Terminal_Progress, SendingShowsEachPercentOfTheRowsOnceAndStaysBelowTheWhole) {
  const std::string text = written(true, [](Terminal_Progress& progress) {
    progress.sending(400);
    for (int poll = 0; poll < 100; ++poll) progress.status(0);
    progress.clear();
    for (int poll = 0; poll < 500; ++poll) progress.status(0);  // the whole is an estimate
  });
  std::vector<std::string> expected = shares("plotting: sending the page", 0, 25);
  expected.push_back("");
  for (const std::string& line : shares("plotting: sending the page", 26, 99)) expected.push_back(line);
  expected.push_back("");
  EXPECT_EQ(expected, lines_of(text));
  EXPECT_EQ(std::string::npos, text.find('\n')) << "one line, written over";
  EXPECT_EQ(kErase, text.substr(text.size() - 4)) << "erased when the progress ends";
}

TEST(Terminal_Progress, DrawingCountsTheCallsAndWritingShowsThePicturesRows) {
  const std::string text = written(true, [](Terminal_Progress& progress) {
    progress.drawing();
    // 196708 calls: a new text comes at each multiple of 65536, and the last 100 add none.
    for (int poll = 0; poll < 3 * 65536 + 100; ++poll) progress.status(0);
    progress.decoding();
    progress.writing("page-1-1.png", 0, 1);
    for (int row = 1; row <= 50; ++row) progress.writing("page-1-1.png", row, 50);
    progress.clear();
    progress.writing("page-2-1.png", 0, 1);
    progress.writing("page-2-1.png", 1, 4);
  });
  std::vector<std::string> expected = {"plotting: drawing the page", "plotting: drawing the page, 65536 drawing calls",
                                       "plotting: drawing the page, 131072 drawing calls",
                                       "plotting: drawing the page, 196608 drawing calls", "decoding the printer data",
                                       "writing page-1-1.png, 0%"};
  for (int row = 1; row <= 50; ++row) {
    // Fifty rows make 2% a row. Row 50 would be 100%, which is shown as 99%, so it is left out
    // here and added after the loop.
    if (row * 2 < 100) expected.push_back("writing page-1-1.png, " + std::to_string(row * 2) + "%");
  }
  expected.push_back("writing page-1-1.png, 99%");
  for (const char* line : {"", "writing page-2-1.png, 0%", "writing page-2-1.png, 25%", ""}) expected.push_back(line);
  EXPECT_EQ(expected, lines_of(text));
}

TEST(Terminal_Progress, ShowsNothingElsewhere) {
  EXPECT_EQ("", written(false, [](Terminal_Progress& progress) {
              progress.drawing();
              // More than 65536 calls, so a drawing count would be due if anything were shown.
              for (int poll = 0; poll < 70000; ++poll) progress.status(0);
              progress.sending(10);
              for (int poll = 0; poll < 5; ++poll) progress.status(0);
              progress.decoding();
              progress.writing("page-1-1.png", 0, 1);
              progress.writing("page-1-1.png", 1, 2);
              progress.clear();
            }));
}

// Everything a command writes to a terminal (its standard output and error),
// and its exit status; Ctrl-C once it has written `interrupt_at`.
Command_Result on_a_terminal(const std::string& command, const std::string& interrupt_at = "") {
  int terminal = -1;
  // The child's standard input, output and error are all the new terminal, so its error lines
  // arrive in result.out too and result.err stays empty.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // The exec puts the command in the shell's place, so child is the program itself: the SIGINT
    // below reaches it, and waitpid gives its own status.
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Command_Result result;
  char buffer[4096];
  bool interrupted = false;
  // On Linux, reading fails with EIO once the child's side is closed, so a negative result is the
  // usual end here.
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) {
    result.out.append(buffer, std::size_t(got));
    // Searches all the text so far, as the marker may be split between two reads. The flag keeps
    // it to one signal, since the marker stays in the text and would match again.
    if (!interrupt_at.empty() && !interrupted && result.out.find(interrupt_at) != std::string::npos) {
      kill(child, SIGINT);
      interrupted = true;
    }
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST(Host_Program_Progress, OnATerminalShowsEachStepAndErasesItBeforeEachResult) {
  Setting setting;
  setting.edit_capability_file("", "");
  const Command_Result result = on_a_terminal(setting.command_line("--copies 2"));
  ASSERT_EQ(0, result.status) << result.out;
  for (const char* step : {"\rplotting: drawing the page\x1b[K", "\rplotting: sending the page, 0%\x1b[K",
                           "plotting: sending the page, 99%\x1b[K", "\rdecoding the printer data\x1b[K",
                           "\rwriting page-1-1.png, 0%\x1b[K"}) {
    EXPECT_NE(std::string::npos, result.out.find(step)) << step;
  }
  EXPECT_EQ(std::string::npos, result.out.find("page-2-1.png")) << "the copy repeats the first job";
  for (const char* line : {"plotted in ", "picture:      ", "repeats:      ", "printer data: "}) {
    const std::size_t at = result.out.find(line);
    ASSERT_NE(std::string::npos, at) << line;
    // The terminal turns "\n" into "\r\n", so a result line must follow either that or an erased
    // progress line.
    EXPECT_TRUE(result.out.compare(at - 4, 4, kErase) == 0 || result.out.compare(at - 2, 2, "\r\n") == 0)
        << "\"" << line << "\" starts a line of its own: " << result.out.substr(at - 40, 40);
  }
}

// Waiting for 1% of a large full-size picture leaves most of its rows still to write when the
// signal is sent. The status is then 128 + SIGINT, 130.
TEST(Host_Program_Progress, AnInterruptionErasesTheLineBeforeSayingSo) {
  Setting setting;
  setting.edit_capability_file("", "");
  const Command_Result result =
      on_a_terminal(setting.command_line("--media A2_Roll_Paper_Portrait --dpi 720 --full-size"), "writing page-1-1.png, 1%");
  EXPECT_EQ(130, result.status) << result.out;
  const std::size_t said = result.out.find("nivra-plot: interrupted");
  ASSERT_NE(std::string::npos, said) << result.out;
  EXPECT_EQ(kErase, result.out.substr(said - 4, 4)) << result.out.substr(said > 40 ? said - 40 : 0);
}

TEST(Host_Program_Progress, ElsewhereThePlotSaysNothingButItsResult) {
  Setting setting;
  setting.edit_capability_file("", "");
  const Command_Result result = setting.plot("--copies 2");
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ("", result.err);
  // Searching backwards from position 0 can match only at the very start, so nothing may come
  // before the result.
  EXPECT_EQ(0u, result.out.rfind("plotted in ", 0)) << result.out;
}

}  // namespace
