// What a person does with an open dialog, for tests and for the host
// program's dialog scripts. DoModal hands each dialog, once it is shown, to
// the modal hook; the hook acts through a driver until the dialog ends.
// Redraws, with the notifications they send, happen only between actions,
// when the dialog is idle.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "win32/controls.h"
#include "win32/message_box.h"

namespace win32_dialogs {

// An action a person could not take: the message names the control.
class Script_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Slide { mouse, keyboard };

class Dialog_Driver {
 public:
  explicit Dialog_Driver(HWND dialog) : m_dialog(dialog) {}

  HWND dialog() const { return m_dialog; }
  bool ended() const;

  // Each throws Script_Error for a control that is not in the dialog, is
  // disabled or hidden, or is of another kind.
  void click(int id);
  // Selects a list position, with the selection-change notification.
  void select(int id, int position);
  void closeup(int id);
  // Replaces the edit's whole text in one change, as a paste would.
  void type(int id, const std::u16string& text);
  // Moves the slider; a mouse move ends with the capture released.
  void slide(int id, int position, Slide how);
  void key_f1();
  void ok() { click(IDOK); }
  void cancel() { click(IDCANCEL); }
  void close();

  // The dialog as text, one control a line in template order, the caption first.
  std::string show() const;

  // Writes a PNG picture of the dialog's client area, each pixel `scale`
  // pixels wide and high; Script_Error when it cannot be written. Answers
  // the picture's width and height in pixels.
  std::pair<int, int> snapshot(const std::string& path, int scale = 1) const;

  // Lets the dialog redraw what waits for it.
  void idle() const;

 private:
  HWND reachable(int id, LPCWSTR class_name) const;

  HWND m_dialog;
};

// A control's text as a snapshot draws it: where in the dialog's client
// area, in pixels, and with which DrawText format. Controls that draw no text
// of their own (sliders) have an empty text.
struct Control_Text {
  std::u16string text;
  RECT area{};
  UINT format = 0;
};
Control_Text control_text(HWND control);

// A text in double quotes: line breaks as \n, quotes and backslashes escaped.
std::string quoted_text(const std::u16string& text);

using Modal_Hook = std::function<void(HWND dialog)>;
// Installs the hook of every later modal dialog (none: each is cancelled as
// soon as it is shown); answers the previous one.
Modal_Hook set_modal_hook(Modal_Hook hook);

// What DoModal does once the dialog is shown: redraws it, hands it to the
// hook, and cancels it (by closing it) when the hook leaves it open.
void run_modal(HWND dialog);

}  // namespace win32_dialogs
