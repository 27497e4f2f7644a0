// Printer data written to an open descriptor (the standard output, a
// descriptor the shell opened), and error lines that carry the system's
// reason and name what they are about.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "command.h"
#include "host_setting.h"
#include "staged_plugin.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace {

std::string program(const char* name) { return quoted((StagedPlugin::stage() / name).string()); }

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) names.insert(entry.path().filename());
  return names;
}

ino_t inode_of(const std::filesystem::path& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// `text` with each "@" replaced by `folder`.
std::string placed(std::string text, const std::filesystem::path& folder) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.string().size())) {
    text.replace(at, 1, folder.string());
  }
  return text;
}

class Output_Forms : public testing::Test {
 protected:
  Output_Forms() {
    setting_.edit_capability_file("", "");
    const Command_Result plot = setting_.plot("");
    EXPECT_EQ(0, plot.status) << plot.err;
    file_route_ = file_text(setting_.out() / "printer-port.prn");
  }
  // The host program on the staged plug-in, run in a folder of its own
  // as the shell itself, so that $$ is its process id.
  std::string plot_in(const std::filesystem::path& folder, const std::string& options) const {
    return "cd " + quoted(folder.string()) + " && exec " + program("nivra-plot") + " --plugin " +
           quoted(setting_.staged.plugin().string()) + " " + options;
  }

  Setting setting_;
  std::string file_route_;  // the printer data of the same plot to a folder
};

struct Descriptor_Form {
  const char* name;
  const char* output;
  const char* redirect;  // where the shell sends that descriptor: "@" is the data's file
};

void PrintTo(const Descriptor_Form& form, std::ostream* out) { *out << form.name; }

class Descriptor_Forms : public Output_Forms, public testing::WithParamInterface<Descriptor_Form> {};

// The data go to the very file the shell opened, whole, and nothing else is
// made, in the current folder or in /dev; the result lines are not in them.
TEST_P(Descriptor_Forms, WriteTheDataToTheOpenDescriptor) {
  const TempDir here;
  const std::filesystem::path data = here.write("data.bin", "old");
  const ino_t inode = inode_of(data);
  const std::set<std::string> devices = names_in("/dev");
  const Command_Result result =
      run_command(plot_in(here.path(), std::string("--output ") + GetParam().output + " " + placed(GetParam().redirect, "data.bin")));
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(file_text(data) == file_route_) << "the data differ from the file route's";
  EXPECT_EQ(inode, inode_of(data)) << "the file the shell opened was replaced";
  EXPECT_EQ(std::set<std::string>{"data.bin"}, names_in(here.path()));
  EXPECT_EQ(devices, names_in("/dev"));
  EXPECT_NE(std::string::npos, (result.out + result.err).find("\nprinter data: ")) << result.out << result.err;
}

INSTANTIATE_TEST_SUITE_P(Forms, Descriptor_Forms,
                         testing::Values(Descriptor_Form{"Dash", "-", ">@"},
                                         Descriptor_Form{"DevStdout", "/dev/stdout", ">@"},
                                         Descriptor_Form{"DevFd", "/dev/fd/1", ">@"},
                                         Descriptor_Form{"ProcSelfFd", "/proc/self/fd/1", ">@"},
                                         Descriptor_Form{"ProcThreadSelfFd", "/proc/thread-self/fd/1", ">@"},
                                         Descriptor_Form{"ProcOwnPidFd", "/proc/$$/fd/1", ">@"},
                                         Descriptor_Form{"AnotherDescriptor", "/dev/fd/3", "3>@"},
                                         Descriptor_Form{"AnotherNumberOfTheStandardOutput", "/dev/fd/3", ">@ 3>&1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Through a pipe into the decoder, the summary is that of the file route;
// the result lines go to the standard error.
TEST_F(Output_Forms, APipeIntoTheDecoderGivesTheFileRoutesSummary) {
  const TempDir here;
  const Command_Result from_file = run_command(program("kx-decode") + " " + quoted((setting_.out() / "printer-port.prn").string()));
  ASSERT_EQ(0, from_file.status) << from_file.err;
  for (const char* input : {"-", "/dev/stdin"}) {
    const Command_Result piped =
        run_command(plot_in(here.path(), "--output - | timeout 120 " + program("kx-decode") + " " + input));
    EXPECT_EQ(0, piped.status) << input << ": " << piped.err;
    EXPECT_EQ(from_file.out, piped.out) << input;
    EXPECT_NE(std::string::npos, piped.err.find("printer data: standard output (an open descriptor")) << piped.err;
  }
  EXPECT_EQ(std::set<std::string>{}, names_in(here.path()));
}

// Another process's descriptor of a file, and a name in /dev that is no
// descriptor, are refused: no file is made in /proc or /dev for them.
TEST_F(Output_Forms, NamesInProcOrDevThatAreNoDescriptorOfTheProgramAreRefused) {
  const TempDir here;
  const std::string refused = ": no device, pipe or open descriptor of this program, and no file is made in /dev or /proc\n";
  // The shell's own descriptor 1, which is a file while the command runs.
  const Command_Result shells = run_command("cd " + quoted(here.path().string()) + " && " + program("nivra-plot") +
                                            " --plugin " + quoted(setting_.staged.plugin().string()) +
                                            " --output /proc/$$/fd/1 2>&1");
  EXPECT_EQ(1, shells.status) << shells.out;
  EXPECT_EQ(0u, shells.out.rfind("nivra-plot: --output: /proc/", 0)) << shells.out;
  EXPECT_NE(std::string::npos, shells.out.find("/fd/1" + refused)) << shells.out;
  const Command_Result zero = run_command(plot_in(here.path(), "--output /dev/fd/01"));
  EXPECT_EQ(1, zero.status) << zero.err;
  EXPECT_EQ("nivra-plot: --output: /dev/fd/01" + refused, zero.err);
  EXPECT_EQ(std::set<std::string>{}, names_in(here.path()));
  // A memory file system in /dev/shm is an ordinary folder.
  std::string shared = "/dev/shm/nivra-test-XXXXXX";
  if (!std::filesystem::is_directory("/dev/shm") || !mkdtemp(shared.data())) GTEST_SKIP() << "no /dev/shm";
  const Command_Result in_shm = run_command(plot_in(here.path(), "--output " + shared + "/a.prn"));
  EXPECT_EQ(0, in_shm.status) << in_shm.err;
  EXPECT_EQ((std::set<std::string>{"a-1-1.png", "a.prn", "a.txt"}), names_in(shared));
  std::filesystem::remove_all(shared);
}

// An ordinary user's standard output is no link of another user's to refuse.
TEST_F(Output_Forms, AnOrdinaryUserWritesToTheStandardOutput) {
  const TempDir here;
  unprivileged::give(here.path());
  unprivileged::run_program(StagedPlugin::stage() / "nivra-plot", [&] {
    const Command_Result result =
        run_command("cd " + quoted(here.path().string()) + " && " + program("nivra-plot") + " --output /dev/stdout >data.bin");
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ(std::set<std::string>{"data.bin"}, names_in(here.path()));
  });
}

struct Refusal {
  const char* name;
  std::string options;  // "@" stands for the case's folder
  std::string told;     // the whole line after "nivra-plot: "
  int status = 1;
  bool unprivileged = false;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class Refusals : public testing::TestWithParam<Refusal> {};

// One line naming the thing and the system's reason, and nothing made. The
// folder "closed" may be searched by its owner alone, root; "root-only.txt"
// may be read by root alone.
TEST_P(Refusals, NameTheThingAndTheReason) {
  const TempDir here;
  unprivileged::give(here.path());
  std::filesystem::create_directory(here.path() / "closed");
  std::filesystem::permissions(here.path() / "closed", std::filesystem::perms::owner_all);
  std::filesystem::permissions(here.write("root-only.txt", "ok\n"), std::filesystem::perms::owner_read);
  std::filesystem::create_symlink("loop", here.path() / "loop");
  const auto check = [&] {
    const Command_Result result =
        run_command("cd " + quoted(here.path().string()) + " && " + program("nivra-plot") + " " + placed(GetParam().options, here.path()));
    EXPECT_EQ(GetParam().status, result.status) << result.err;
    EXPECT_EQ("nivra-plot: " + placed(GetParam().told, here.path()) + "\n", result.err);
    EXPECT_EQ((std::set<std::string>{"closed", "loop", "root-only.txt"}), names_in(here.path()));
  };
  if (GetParam().unprivileged && geteuid() == 0) {
    unprivileged::run_program(StagedPlugin::stage() / "nivra-plot", check);
  } else {
    check();
  }
}

const std::string kLongName(300, 'a');
const std::string kLibrary = (StagedPlugin::stage() / "lib" / "libwin32.so").string();

INSTANTIATE_TEST_SUITE_P(
    Reasons, Refusals,
    testing::Values(
        Refusal{"ClosedDescriptor", "--output /dev/fd/9", "--output: /dev/fd/9: Bad file descriptor"},
        Refusal{"DescriptorOpenForReading", "--output /dev/fd/0 </dev/null", "--output: /dev/fd/0: not open for writing"},
        Refusal{"ClosedStandardOutput", "--output - >&-", "--output: standard output: Bad file descriptor"},
        Refusal{"FullStandardOutput", "--output - >/dev/full",
                "the printer data could not be written: standard output: No space left on device"},
        Refusal{"OutputNameTooLong", "--output " + kLongName + ".prn", "--output: @/" + kLongName + ".prn: File name too long"},
        Refusal{"OutputLinkToItself", "--output loop", "--output: @/loop: Too many levels of symbolic links"},
        Refusal{"OutputInAClosedFolder", "--output closed/x.prn", "--output: @/closed/x.prn: Permission denied", 1, true},
        Refusal{"DriverInAClosedFolder", "--plugin closed/x.nvd",
                "cannot load the plotter driver closed/x.nvd: Permission denied", 1, true},
        Refusal{"ScriptInAClosedFolder", "--configure closed/x.txt", "closed/x.txt: Permission denied", 1, true},
        Refusal{"ScriptReadableByRootAlone", "--configure root-only.txt", "root-only.txt: Permission denied", 1, true},
        Refusal{"LibraryWithoutAFactory", "--plugin " + quoted(kLibrary), "the plotter driver " + kLibrary + " exports no class factory"},
        Refusal{"InfoOnAFullDisk", "--info >/dev/full", "the report could not be written: No space left on device"},
        Refusal{"HelpOnAFullDisk", "--help >/dev/full", "the help could not be written: No space left on device"},
        Refusal{"OutputWithABackslash", "--output 'a\\b.prn'",
                "--output: @/a\\b.prn: a \"\\\" in the name, which the plotter driver takes for a folder separator", 2},
        Refusal{"OutputNotUtf8", "--output \"$(printf 'bad\\377name.prn')\"",
                "--output: @/bad\\xffname.prn: not UTF-8 text, which the plotter driver's names must be", 2},
        Refusal{"LanguageWithAFolder", "--language en/",
                "--language: \"en/\" is not a language's name (a folder's name, such as en)", 2},
        Refusal{"LanguageTheFolderAbove", "--language ..",
                "--language: \"..\" is not a language's name (a folder's name, such as en)", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A snapshot's file is named as the other result lines name files.
TEST(Snapshot_Line, EscapesControlCharactersAndBytesThatAreNoUtf8) {
  StagedPlugin staged;
  staged.add_resources("en");
  staged.add_capability_file("en");
  const auto script = staged.dir().write("script.txt", "snapshot x\x1b[31m\xff.png\nok\n");
  const Command_Result result = run_command("cd " + quoted(staged.dir().path().string()) + " && " + program("nivra-plot") +
                                            " --plugin " + quoted(staged.plugin().string()) + " --configure " +
                                            quoted(script.string()) + " --no-plot");
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(0u, result.out.find("snapshot \"x\\x1b[31m\\xff.png\" ")) << result.out;
  EXPECT_EQ(std::string::npos, result.out.find('\x1b'));
}

}  // namespace
