/*
 * Reads a script of user actions, one to a line, and plays it against the dialogs a program opens.
 * Parsing checks the form of the lines before anything runs. While it runs, a hook enters
 * `run_dialog` for each modal dialog, and handlers for message boxes, file dialogs and file copies
 * write to the output; the first two also take answers queued earlier. One position in the action
 * list is shared by every nested dialog, and the first failure stops them all and is thrown at the
 * end of `run`.
 */
#include "win32/dialog_script.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>

#include "win32/file_dialog_test_hooks.h"
#include "win32/message_box.h"
#include "win32/modules.h"
#include "win32/test_hooks.h"
#include "win32/text.h"
#include "win32/words.h"

namespace win32_dialogs {

namespace {

using Kind = Script_Action::Kind;
using Question = Script_Action::Question;

// Set only while `run` is active and null otherwise; it does not own the script.
Dialog_Script* g_running = nullptr;

[[noreturn]] void bad_line(int line, const std::string& message) {
  throw Script_Error("line " + std::to_string(line) + ": " + message);
}

// A word of the script as an error line shows it: in quotes, control
// characters and bytes that are no UTF-8 escaped, and cut short when long,
// so that the error stays one readable line.
std::string quoted(const std::string& word) {
  constexpr std::size_t kLongest = 40;
  std::size_t cut = std::min(word.size(), kLongest);
  // Not inside a character.
  while (cut < word.size() && cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + win32::escaped(std::string_view(word).substr(0, cut)) + (cut < word.size() ? "...\"" : "\"");
}

// A path as the plug-in gave it, as the file it names on this system.
std::u16string absolute(const std::u16string& path) {
  // Taking the error code keeps a path that cannot be resolved from throwing.
  std::error_code unknown;
  const std::filesystem::path native = std::filesystem::absolute(win32::native_path(path.c_str()), unknown);
  return win32::to_wide(native.lexically_normal().string());
}

// What a number of the script stands for, and the range it takes.
struct Number_Kind {
  const char* what;
  int least;
  int most;
};
constexpr Number_Kind kControlId{"a control id", -1000000, 1000000};
constexpr Number_Kind kPosition{"a position", -1000000, 1000000};
constexpr Number_Kind kScale{"a snapshot's scale", 1, 8};
constexpr Number_Kind kPickerAnswer{"a picker's answer", 0, 1000000};

// Numbers take the forms that the command line's options take.
int number_of(int line, const std::string& word, const Number_Kind& kind) {
  if (!win32::is_whole_number(word)) bad_line(line, quoted(word) + " is not a number");
  const std::optional<std::int64_t> value = win32::whole_number(word, kind.least, kind.most);
  if (value) return static_cast<int>(*value);
  // Too large for any range: the sign says which side it is on.
  const std::optional<std::int64_t> any = win32::whole_number(word, INT64_MIN, INT64_MAX);
  const bool below = any ? *any < kind.least : word[0] == '-';
  const std::string beyond = below ? " is below " + std::to_string(kind.least) : " is above " + std::to_string(kind.most);
  bad_line(line, quoted(word) + beyond + " (" + kind.what + " is " + std::to_string(kind.least) + " to " +
                     std::to_string(kind.most) + ")");
}

// The words of a line up to a word that starts a comment, and the rest of
// the line after the first `count` words, taken as it stands.
struct Words {
  std::vector<std::string> words;
  std::string rest;
};
// The count is tested before the `#`, so a `#` in the rest is text and not a comment: `type 12 #
// 5` split at 2 gives the words `type` and `12` and the rest `# 5`. A `#` within a word never
// starts a comment. Blanks before the rest are skipped, but those at its end stay.
Words split(const std::string& line, std::size_t count) {
  Words result;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return result;
    if (result.words.size() == count) {
      result.rest = line.substr(at);
      return result;
    }
    if (line[at] == '#') return result;
    // With no blank after the word, the search returns npos, which the minimum turns into the end
    // of the line.
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    result.words.push_back(line.substr(at, end - at));
    at = end;
  }
}

const std::map<std::string, Kind> kPlainActions = {
    {"click", Kind::click},   {"select", Kind::select}, {"closeup", Kind::closeup}, {"slide", Kind::slide},
    {"open", Kind::open},     {"show", Kind::show},     {"ok", Kind::ok},           {"cancel", Kind::cancel},
    {"close", Kind::close},   {"key", Kind::key_f1},    {"answer", Kind::answer},
};

// Words each action takes after its name.
std::size_t arguments_of(Kind kind) {
  switch (kind) {
    case Kind::click:
    case Kind::closeup:
    case Kind::key_f1:
      return 1;
    case Kind::select:
    case Kind::answer:
      return 2;
    case Kind::slide:
      return 3;
    default:
      return 0;
  }
}

// How an action is written, for an error line.
const char* usage_of(Kind kind) {
  switch (kind) {
    case Kind::click:
      return "click ID";
    case Kind::closeup:
      return "closeup ID";
    case Kind::key_f1:
      return "key F1";
    case Kind::select:
      return "select ID POSITION";
    case Kind::slide:
      return "slide ID POSITION mouse|keyboard";
    default:
      return "no words after it";
  }
}

// Expects three entries in `parts.words`: the action, the question and the whole answer, which may
// contain blanks.
void parse_answer(Script_Action& action, const Words& parts) {
  const std::string& what = parts.words[1];
  const std::string& value = parts.words[2];
  if (what == "message" && value == "ok") {
    action.question = Question::message;
  } else if (what == "file") {
    action.question = Question::file;
  } else if (what == "picker" && (value == "none" || number_of(action.line, value, kPickerAnswer) >= 0)) {
    action.question = Question::picker;
  } else {
    bad_line(action.line, "no such answer " + quoted(what + " " + value));
  }
  action.text = value;
}

// A snapshot's file name may end in a scale, a number after a space.
void take_scale(Script_Action& action) {
  action.number = 1;
  const std::size_t end = action.text.find_last_not_of(" \t");
  const std::size_t space = action.text.find_last_of(" \t", end);
  if (space == std::string::npos) return;
  const std::string last = action.text.substr(space + 1, end - space);
  if (!win32::is_whole_number(last)) return;
  action.number = number_of(action.line, last, kScale);
  action.text.erase(action.text.find_last_not_of(" \t", space) + 1);
}

// Needs a line with at least one word before any comment, since it takes the first word unchecked;
// `parse` skips the others. `type`, `snapshot` and `answer` are handled first because they end in
// free text, and the rest are matched word by word.
Script_Action parse_line(int number, const std::string& line) {
  Script_Action action;
  action.line = number;
  const Words head = split(line, 1);
  const std::string& name = head.words.front();
  if (name == "type" || name == "snapshot") {
    // `type` keeps two words apart, its name and the id, and `snapshot` only its name. Text may be
    // missing after `type 12`, which empties the field, but a snapshot must have a name.
    const Words parts = split(line, name == "type" ? 2 : 1);
    action.kind = name == "type" ? Kind::type : Kind::snapshot;
    if (action.kind == Kind::type && parts.words.size() < 2) bad_line(number, "type needs a control id");
    if (action.kind == Kind::snapshot && parts.rest.empty()) bad_line(number, "snapshot needs a file name");
    if (action.kind == Kind::type) action.id = number_of(number, parts.words[1], kControlId);
    action.text = parts.rest;
    if (action.kind == Kind::snapshot) take_scale(action);
    return action;
  }
  if (name == "answer") {
    const Words parts = split(line, 2);
    if (parts.words.size() < 2 || parts.rest.empty()) bad_line(number, "answer needs a question and an answer");
    action.kind = Kind::answer;
    // Puts the rest in as the third word, so a file name with blanks reaches `parse_answer` in one
    // piece.
    parse_answer(action, {{parts.words[0], parts.words[1], parts.rest}, ""});
    return action;
  }
  const auto known = kPlainActions.find(name);
  if (known == kPlainActions.end()) {
    std::vector<std::string> actions = {"type", "snapshot", "answer"};
    for (const auto& [action_name, kind] : kPlainActions) actions.push_back(action_name);
    const std::string near = win32::near_name(name, actions);
    bad_line(number, "unknown action " + quoted(name) + (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
  }
  action.kind = known->second;
  // The limit is far above what any action takes, so surplus words are counted and reported, and a
  // comment at the end is dropped: `click 5 # twice` has two words.
  const Words parts = split(line, 100);
  if (parts.words.size() != arguments_of(action.kind) + 1) {
    bad_line(number, "wrong number of words for " + name + " (" + usage_of(action.kind) + ")");
  }
  if (action.kind == Kind::key_f1 && parts.words[1] != "F1") bad_line(number, "no such key " + quoted(parts.words[1]));
  if (action.kind == Kind::click || action.kind == Kind::closeup || action.kind == Kind::select ||
      action.kind == Kind::slide) {
    action.id = number_of(number, parts.words[1], kControlId);
  }
  if (action.kind == Kind::select || action.kind == Kind::slide) {
    action.number = number_of(number, parts.words[2], kPosition);
  }
  if (action.kind == Kind::slide) {
    if (parts.words[3] != "mouse" && parts.words[3] != "keyboard") bad_line(number, "slide by mouse or keyboard");
    action.slide = parts.words[3] == "mouse" ? Slide::mouse : Slide::keyboard;
  }
  return action;
}

const char* question_name(Question question) {
  switch (question) {
    case Question::message:
      return "message box";
    case Question::file:
      return "file dialog";
    default:
      return "colour picker";
  }
}

}  // namespace

Dialog_Script Dialog_Script::parse(const std::string& text) {
  Dialog_Script script;
  constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  // Drops a leading UTF-8 byte order mark, which would otherwise become part of the first word.
  std::istringstream in(text.compare(0, 3, kByteOrderMark) == 0 ? text.substr(3) : text);
  std::string line;
  // Counts blank and comment lines too, so that error messages match the lines of the script.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos) bad_line(number, "a NUL byte is no text");
    // A line that is blank or only a comment has no words and yields no action.
    if (split(line, 1).words.empty()) continue;
    script.m_actions.push_back(parse_line(number, line));
  }
  return script;
}

Dialog_Script* running_script() { return g_running; }

void Dialog_Script::fail(const std::string& message) {
  if (m_failure) return;
  m_failure = (m_line ? "line " + std::to_string(m_line) : std::string("as the dialog opens")) + ": " + message;
}

// Takes the oldest waiting answer to this kind of question and leaves the others in order: with a
// file answer queued before a message answer, a message box takes the second. When none fits, the
// script fails and the caller gets nothing.
std::optional<std::string> Dialog_Script::answer(Question question, const std::string& description) {
  for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
    if (it->question != question) continue;
    // Copied before the erase, which destroys the action that holds it.
    std::string value = it->text;
    m_answers.erase(it);
    return value;
  }
  fail(std::string("a ") + question_name(question) + " " + description + " has no answer waiting");
  return std::nullopt;
}

void Dialog_Script::act(Dialog_Driver& driver, const Script_Action& action) {
  switch (action.kind) {
    case Kind::click: driver.click(action.id); break;
    case Kind::select: driver.select(action.id, action.number); break;
    case Kind::closeup: driver.closeup(action.id); break;
    case Kind::type: driver.type(action.id, win32::to_wide(action.text)); break;
    case Kind::slide: driver.slide(action.id, action.number, action.slide); break;
    case Kind::key_f1: driver.key_f1(); break;
    case Kind::show: *m_out << driver.show(); break;
    case Kind::ok: driver.ok(); break;
    case Kind::cancel: driver.cancel(); break;
    case Kind::close: driver.close(); break;
    // Only queues the answer, so it has to stand before the action that raises the question.
    case Kind::answer: m_answers.push_back(action); break;
    case Kind::open: throw Script_Error("open while a dialog is open");
    case Kind::snapshot: {
      const auto [width, height] = driver.snapshot(action.text, action.number);
      // Named as the other result lines name files: control characters, and
      // bytes that are no UTF-8, as \xNN.
      std::string name = "\"";
      // Quotes and backslashes get a backslash first, so `a"b` is written as `"a\"b"`; the control
      // characters are escaped afterwards, over the whole name.
      for (char c : action.text) name += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
      *m_out << "snapshot " << win32::escaped(name + '"') << ' ' << width << " x " << height << " pixels\n";
      break;
    }
  }
}

// Plays actions until the dialog ends, the script fails or no action is left. An action may open
// another dialog, whose own call goes on with the following lines before this one resumes.
void Dialog_Script::run_dialog(HWND dialog) {
  Dialog_Driver driver(dialog);
  while (!m_failure && !driver.ended() && m_next < m_actions.size()) {
    // Moves on before acting, so that a dialog opened by this action starts with the next line and
    // does not repeat this one.
    const Script_Action& action = m_actions[m_next++];
    m_line = action.line;
    try {
      act(driver, action);
    } catch (const Script_Error& error) {
      // Turns the error into the script's failure here, so that it does not travel out through the
      // dialog's own calls.
      fail(error.what());
    }
  }
  // A failed script leaves every open dialog without its handlers running.
  if (m_failure && !driver.ended()) EndDialog(dialog, IDCANCEL);
}

// Runs `open_dialog` once even for an empty script, and again for each `open` line met after a
// dialog has ended. Throws Script_Error with the first failure, once the dialogs are done.
void Dialog_Script::run(const std::function<void()>& open_dialog, std::ostream& out) {
  m_out = &out;
  g_running = this;
  const Modal_Hook previous = set_modal_hook([this](HWND dialog) { run_dialog(dialog); });
  win32_test::set_message_box_handler([this](const win32_test::MessageBoxRecord& box) {
    *m_out << "message " << quoted_text(box.caption) << ' ' << quoted_text(box.text) << '\n';
    // The value is not needed, as `ok` is the only message answer that parses; the call uses up
    // the answer or records that none was waiting.
    answer(Question::message, quoted_text(box.caption));
    return IDOK;
  });
  win32_test::set_file_dialog_handler([this](const win32_test::FileDialogRecord& dialog) {
    const std::string title = quoted_text(dialog.title);
    *m_out << "file-dialog " << title << '\n';
    const std::optional<std::string> chosen = answer(Question::file, title);
    // Both the answer `cancel` and a missing answer reach the program as a cancelled dialog.
    return chosen && *chosen != "cancel" ? std::optional<std::u16string>(win32::to_wide(*chosen)) : std::nullopt;
  });
  // Export and Import copy the settings file: where to (or from) is said,
  // for a relative answer may name another folder than meant.
  win32_test::set_file_copy_handler([this](const std::u16string& from, const std::u16string& to, bool copied) {
    *m_out << "file-copy " << quoted_text(absolute(from)) << ' ' << quoted_text(absolute(to))
           << (copied ? "" : " failed") << '\n';
  });
  // Puts the hook back and removes the handlers on every way out, including the throw at the end,
  // as the handlers hold a pointer to this script.
  struct Restore {
    Modal_Hook previous;
    ~Restore() {
      set_modal_hook(std::move(previous));
      win32_test::set_message_box_handler(nullptr);
      win32_test::set_file_dialog_handler(nullptr);
      win32_test::set_file_copy_handler(nullptr);
      g_running = nullptr;
    }
  } restore{previous};

  bool opened = false;
  while (!m_failure && (m_next < m_actions.size() || !opened)) {
    // Answers between dialogs are queued ahead of the next opening, so a question asked while the
    // dialog opens can find them.
    if (m_next < m_actions.size() && m_actions[m_next].kind == Kind::answer) {
      m_answers.push_back(m_actions[m_next++]);
      continue;
    }
    // Once a dialog has opened, the loop condition guarantees an action at `m_next`, so the index
    // is valid here.
    if (opened && m_actions[m_next].kind != Kind::open) {
      m_line = m_actions[m_next].line;
      fail("no dialog is open");
      break;
    }
    // A question while the dialog opens belongs to the line that opened it;
    // the first opening has none.
    m_line = opened ? m_actions[m_next++].line : 0;
    // Set after the line above has read it; otherwise the first opening would use up an action
    // that belongs to the dialog.
    opened = true;
    open_dialog();
  }
  // An answer nobody asked for means the dialog did not go as the script expected.
  if (!m_failure && !m_answers.empty()) {
    const Script_Action& unused = m_answers.front();
    m_line = unused.line;
    fail("no " + std::string(question_name(unused.question)) + " asked for the answer " +
         quoted(unused.text));
  }
  if (m_failure) throw Script_Error(*m_failure);
}

}  // namespace win32_dialogs
