/*
 * Wraps the standard controls in MFC classes whose methods each turn into window messages. The
 * state stays in the control, so the objects cache nothing and changes made by direct messages
 * show up at once. Failures come back as the control's own negative codes, such as CB_ERR. Owner
 * drawing runs the other way: the notification reaches OnChildNotify, which calls DrawItem.
 */
#include "win32/mfc_controls.h"

#include <string>

int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }

namespace {
LPARAM text_parameter(LPCWSTR text) { return reinterpret_cast<LPARAM>(text); }
// Keeps the sign while widening, so -1 arrives as all ones, the value the messages take for "no
// entry" or "search from the beginning".
WPARAM index_parameter(int index) { return static_cast<WPARAM>(static_cast<LPARAM>(index)); }
}  // namespace

int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
// An index of -1 clears the selection; the control then answers CB_ERR although nothing failed.
int CComboBox::SetCurSel(int select) { return static_cast<int>(SendMessage(CB_SETCURSEL, index_parameter(select))); }
int CComboBox::AddString(LPCWSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, text_parameter(text))); }
int CComboBox::InsertString(int index, LPCWSTR text) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, index_parameter(index), text_parameter(text)));
}
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, index_parameter(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, index_parameter(index), static_cast<LPARAM>(data)));
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, index_parameter(index)));
}
// Asks for the length first, as CB_GETLBTEXT takes no buffer size and writes the whole entry. A
// bad index empties text and returns the negative code.
int CComboBox::GetLBText(int index, CString& text) const {
  const int length = GetLBTextLen(index);
  if (length < 0) {
    text.Empty();
    return length;
  }
  // One unit more for the terminator, which the resize below removes before the CString is made.
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  SendMessage(CB_GETLBTEXT, index_parameter(index), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<std::size_t>(length));
  text = CString(buffer);
  return length;
}
// Matches the beginning of an entry and leaves the selection alone, while SelectString also
// selects what it finds. The search starts after the given index and wraps around.
int CComboBox::FindString(int start_after, LPCWSTR prefix) const {
  return static_cast<int>(SendMessage(CB_FINDSTRING, index_parameter(start_after), text_parameter(prefix)));
}
int CComboBox::SelectString(int start_after, LPCWSTR prefix) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, index_parameter(start_after), text_parameter(prefix)));
}
// Draws nothing; a class for an owner-drawn list overrides it.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
// TRUE tells the caller that the message is handled. Other messages return FALSE and take their
// usual way.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lparam, LRESULT*) {
  if (message != WM_DRAWITEM) return FALSE;
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lparam));
  return TRUE;
}

void CEdit::SetSel(int start, int end, BOOL no_scroll) {
  // SetSel(0, -1) selects the whole text, and a start of -1 removes the selection.
  SendMessage(EM_SETSEL, index_parameter(start), end);
  if (!no_scroll) SendMessage(EM_SCROLLCARET);
}
// Zero means no limit of the caller's own, not an empty field.
void CEdit::LimitText(int chars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(chars)); }
void CEdit::ReplaceSel(LPCWSTR text, BOOL can_undo) { SendMessage(EM_REPLACESEL, can_undo, text_parameter(text)); }

void CSliderCtrl::SetRange(int low, int high, BOOL redraw) {
  // Both ends travel in one LPARAM, so each has to fit into 16 bits.
  SendMessage(TBM_SETRANGE, redraw, MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high)));
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
void CSliderCtrl::SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
// Returns the page size that was set before.
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
void CSliderCtrl::SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
