/*
 * Plays the user of an open dialog: it finds a control by its id, refuses one a user could not act
 * on, and sends the messages that the action would cause. Most actions finish by redrawing until
 * nothing is left to paint, since owner-drawn controls call the program back while they draw.
 * `run_modal` wraps this for a whole dialog, giving the installed hook its turn and then making
 * sure the dialog ends.
 */
#include "win32/dialog_driver.h"

#include <string>

#include "control_kind.h"
#include "win32/test_hooks.h"
#include "win32/text.h"

namespace win32_dialogs {

namespace {

// A static inside the function is built at first use, so the hook is ready even for a caller that
// runs during static initialisation.
Modal_Hook& modal_hook() {
  static Modal_Hook hook;
  return hook;
}

// Rounds of redraws before the dialog is taken as never settling: a redraw
// whose notification changes what it draws again would otherwise run forever.
constexpr int kMaxRedrawRounds = 64;

std::string name_of(int id) { return "control " + std::to_string(id); }

std::string article(const std::string& kind) { return kind.front() == 'e' ? "an " : "a "; }

// The script's word for a control of that class.
std::string kind_of_class(std::u16string_view class_name) {
  if (class_name == WC_BUTTONW) return "button";
  if (class_name == WC_COMBOBOXW) return "list";
  if (class_name == WC_EDITW) return "edit";
  return "slider";
}

// How a script acts on a control, for a line that took it for another kind.
std::string action_on(HWND control, int id) {
  const std::u16string name = class_of(control);
  const std::string number = std::to_string(id);
  if (name == WC_BUTTONW) return "click " + number;
  if (name == WC_COMBOBOXW) return "select " + number + " POSITION";
  if (name == WC_EDITW) return "type " + number + " TEXT";
  return "slide " + number + " POSITION mouse|keyboard";
}

}  // namespace

// A destroyed window counts as ended and is not asked any further.
bool Dialog_Driver::ended() const { return !IsWindow(m_dialog) || win32_test::dialog_ended(m_dialog); }

// Returns a control of the expected class that is visible and enabled, or throws Script_Error with
// the reason. Groups and static texts are turned away before the class test, because `action_on`
// has no action to suggest for them.
HWND Dialog_Driver::reachable(int id, LPCWSTR class_name) const {
  HWND control = GetDlgItem(m_dialog, id);
  if (!control) throw Script_Error(name_of(id) + " is not in the dialog");
  const std::string kind = kind_of(control);
  if (kind == "group" || kind == "static") throw Script_Error(name_of(id) + " is a " + kind + ", which takes no action");
  if (class_of(control) != class_name) {
    throw Script_Error(name_of(id) + " is " + article(kind) + kind + ", not " + article(kind_of_class(class_name)) +
                       kind_of_class(class_name) + "; write " + action_on(control, id));
  }
  if (!(GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE)) throw Script_Error(name_of(id) + " is hidden");
  if (!IsWindowEnabled(control)) throw Script_Error(name_of(id) + " is disabled");
  return control;
}

void Dialog_Driver::click(int id) {
  HWND button = reachable(id, WC_BUTTONW);
  SetFocus(button);
  SendMessageW(button, BM_CLICK, 0, 0);
  idle();
}

void Dialog_Driver::select(int id, int position) {
  HWND list = reachable(id, WC_COMBOBOXW);
  const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
  if (position < 0 || position >= count) {
    throw Script_Error(name_of(id) + " has no position " + std::to_string(position) + " (" + std::to_string(count) +
                       " entries)");
  }
  SetFocus(list);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  // CB_SETCURSEL only changes the list's state and tells no one, so the notification is sent here,
  // after the new selection is in place for the handler to read.
  NotifyParentCommand(list, CBN_SELCHANGE);
  idle();
}

void Dialog_Driver::closeup(int id) {
  HWND list = reachable(id, WC_COMBOBOXW);
  SetFocus(list);
  NotifyParentCommand(list, CBN_CLOSEUP);
  idle();
}

void Dialog_Driver::type(int id, const std::u16string& text) {
  HWND edit = reachable(id, WC_EDITW);
  // The focus moves first, and what it redraws is drawn before the typing.
  SetFocus(edit);
  idle();
  // Selects the whole text, so that the replacement overwrites it; an empty `text` therefore
  // clears the field.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  idle();
}

void Dialog_Driver::slide(int id, int position, Slide how) {
  HWND slider = reachable(id, TRACKBAR_CLASSW);
  SetFocus(slider);
  SendMessageW(slider, TBM_SETPOS, TRUE, position);
  idle();
  // Only a mouse drag ends by releasing the capture; a move by keyboard stops at the new position.
  if (how == Slide::mouse) {
    NotifyParent(slider, NM_RELEASEDCAPTURE);
    idle();
  }
}

void Dialog_Driver::key_f1() {
  HWND focus = GetFocus();
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, focus ? GetDlgCtrlID(focus) : 0, focus, 0};
  SendMessageW(m_dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  idle();
}

void Dialog_Driver::close() {
  SendMessageW(m_dialog, WM_CLOSE, 0, 0);
  idle();
}

// Repeats passes over the dialog's children until one pass finds nothing to paint. Painting one
// control may mark another that was already passed, which the next round picks up.
void Dialog_Driver::idle() const {
  for (int round = 0; round < kMaxRedrawRounds; ++round) {
    if (ended()) return;
    bool painted = false;
    for (HWND w = GetWindow(m_dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      if (!NeedsPaint(w)) continue;
      painted = true;
      UpdateWindow(w);
      // Drawing can run a handler that ends the dialog, so this is tested before the loop steps on
      // from `w`.
      if (ended()) return;
    }
    if (!painted) return;
  }
  throw Script_Error("the dialog keeps redrawing itself");
}

// Returns the hook it replaces, so that a caller can put it back afterwards.
Modal_Hook set_modal_hook(Modal_Hook hook) {
  Modal_Hook previous = std::move(modal_hook());
  modal_hook() = std::move(hook);
  return previous;
}

void run_modal(HWND dialog) {
  Dialog_Driver driver(dialog);
  driver.idle();
  // Works on a copy, so the function stays alive if the hook is replaced while it runs.
  const Modal_Hook hook = modal_hook();
  if (!driver.ended() && hook) hook(dialog);
  // Tries the dialog's own close handling first; EndDialog follows only if the dialog is still
  // open after that.
  if (!driver.ended()) SendMessageW(dialog, WM_CLOSE, 0, 0);
  if (!driver.ended()) EndDialog(dialog, IDCANCEL);
}

}  // namespace win32_dialogs
