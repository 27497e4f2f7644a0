// Dialog scripts: a plain text of actions, one a line, that a person would
// take on the topmost open dialog. The grammar is in docs/dialog-scripts.md.
#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "win32/dialog_driver.h"

namespace win32_dialogs {

struct Script_Action {
  enum class Kind { click, select, closeup, type, slide, key_f1, open, answer, show, snapshot, ok, cancel, close };
  enum class Question { message, file, picker };
  int line = 0;
  Kind kind = Kind::show;
  int id = 0;
  int number = 0;
  Slide slide = Slide::mouse;
  Question question = Question::message;
  std::string text;  // typed text, file name, or answer
};

class Dialog_Script {
 public:
  // Throws Script_Error ("line N: ...") for a line that is no action.
  static Dialog_Script parse(const std::string& text);

  // Runs the script: `open_dialog` opens the dialog and returns when it has
  // ended; it is called for the first opening and for each `open`. Messages,
  // file dialogs and `show` are written to `out`. Throws Script_Error for the
  // first failing action, after every open dialog was cancelled, and for
  // an answer that no question took.
  void run(const std::function<void()>& open_dialog, std::ostream& out);

  // The next answer of that kind, for a question that `description` names;
  // with none waiting, the script fails and nothing is answered.
  std::optional<std::string> answer(Script_Action::Question question, const std::string& description);

  // Whether an action failed: the dialog that ends then was not ended by the script.
  bool failed() const { return m_failure.has_value(); }

 private:
  void act(Dialog_Driver& driver, const Script_Action& action);
  void run_dialog(HWND dialog);
  void fail(const std::string& message);

  std::vector<Script_Action> m_actions;
  std::size_t m_next = 0;
  int m_line = 0;  // of the action acting now; 0 while the dialog first opens
  std::deque<Script_Action> m_answers;
  std::optional<std::string> m_failure;
  std::ostream* m_out = nullptr;
};

// The script that is running now, or null: file dialogs and the colour
// picker ask it for their answers.
Dialog_Script* running_script();

}  // namespace win32_dialogs
