#include <map>
#include <memory>
#include <string>

#include "win32/mfc_controls.h"
#include "win32/mfc_data_exchange.h"

namespace {

// Holds plain pointers and owns nothing; an object takes its own entry out through Detach, which
// its destructor calls.
std::map<HWND, CWnd*>& permanent_map() {
  static std::map<HWND, CWnd*> map;
  return map;
}

// The class name is kept beside the object so that FromHandle can tell when a handle has come to
// mean a window of another class.
struct Temporary {
  std::u16string class_name;
  std::unique_ptr<CWnd> object;
};
std::map<HWND, Temporary>& temporary_map() {
  static std::map<HWND, Temporary> map;
  return map;
}

std::u16string class_of(HWND window) {
  WCHAR name[64];
  // The 64 places include the terminator, so at most 63 characters of a name arrive; a failed call
  // returns 0 and gives an empty text.
  const int length = GetClassNameW(window, name, 64);
  return std::u16string(name, length > 0 ? length : 0);
}

// A temporary object of the window's own class, so that the typed
// operations of the class library are what they look like.
std::unique_ptr<CWnd> object_for(const std::u16string& class_name) {
  if (class_name == WC_BUTTONW) return std::make_unique<CButton>();
  if (class_name == WC_COMBOBOXW) return std::make_unique<CComboBox>();
  if (class_name == WC_EDITW) return std::make_unique<CEdit>();
  if (class_name == WC_STATICW) return std::make_unique<CStatic>();
  if (class_name == TRACKBAR_CLASSW) return std::make_unique<CSliderCtrl>();
  return std::make_unique<CWnd>();
}

}  // namespace

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The AfxSig_end entry stops the search within a table, and the null base getter in the map
  // below stops the walk up the chain. Both are static because callers keep pointers to them.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches from the object's own map towards its bases and returns the first match, so a derived
// entry hides a base entry for the same message. An entry covers an inclusive range of ids: one
// with nID 100 and nLastID 110 matches id 105. Null means that no entry fits.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
      if (entry->nMessage == message && entry->nCode == code && entry->nID <= id && id <= entry->nLastID) {
        return entry;
      }
    }
  }
  return nullptr;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  if (m_hWnd) Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  const auto found = permanent_map().find(window);
  return found == permanent_map().end() ? nullptr : found->second;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  if (CWnd* permanent = FromHandlePermanent(window)) return permanent;
  Temporary& temporary = temporary_map()[window];
  const std::u16string class_name = class_of(window);
  // Calls for the same window and class return the same object. A changed class replaces it, which
  // ends the life of pointers given out earlier.
  if (!temporary.object || temporary.class_name != class_name) {
    temporary.class_name = class_name;
    temporary.object = object_for(class_name);
    temporary.object->m_hWnd = window;
  }
  return temporary.object.get();
}

void CWnd::DeleteTempMap() {
  auto& map = temporary_map();
  for (auto it = map.begin(); it != map.end();) {
    if (IsWindow(it->first)) {
      ++it;
      continue;
    }
    // Cleared first so that the destructor finds no handle to detach.
    it->second.object->m_hWnd = nullptr;
    it = map.erase(it);
  }
}

BOOL CWnd::Attach(HWND window) {
  // An object holds one window at a time: it must be detached before it can take another.
  if (!window || m_hWnd) return FALSE;
  m_hWnd = window;
  permanent_map()[window] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (window) {
    const auto found = permanent_map().find(window);
    if (found != permanent_map().end() && found->second == this) permanent_map().erase(found);
  }
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control && Attach(control);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::Invalidate(BOOL) { ::InvalidateWindow(m_hWnd); }

void CWnd::GetWindowText(CString& text) const {
  // One place more than the text for the terminator: 5 characters need 6, and the resize to the
  // count actually copied then cuts the spare place off.
  std::u16string buffer(static_cast<std::size_t>(GetWindowTextLength()) + 1, u'\0');
  buffer.resize(static_cast<std::size_t>(::GetWindowTextW(m_hWnd, buffer.data(), static_cast<int>(buffer.size()))));
  text = CString(buffer);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::SendMessageW(m_hWnd, message, wparam, lparam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::SendDlgItemMessageW(m_hWnd, id, message, wparam, lparam);
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return static_cast<UINT>(SendDlgItemMessage(id, BM_GETCHECK)); }

namespace {
// Private to this source file, so the catch in UpdateData takes just what CDataExchange::Fail
// throws; other exceptions pass through.
struct Exchange_Failed {};
}  // namespace

void CDataExchange::Fail() { throw Exchange_Failed{}; }

BOOL CWnd::UpdateData(BOOL save_and_validate) {
  CDataExchange exchange(this, save_and_validate);
  try {
    // Fail leaves DoDataExchange at once, so later transfers do not run; nothing here undoes the
    // earlier ones.
    DoDataExchange(&exchange);
  } catch (const Exchange_Failed&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::OnCommand(WPARAM wparam, LPARAM) {
  // The high word carries the notification code and the low word the id: 0x00010065 is code 1 from
  // id 101.
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, HIWORD(wparam), LOWORD(wparam));
  if (!entry) return FALSE;
  (this->*entry->pfn)();
  return TRUE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lparam, LRESULT* result) {
  const auto* header = reinterpret_cast<NMHDR*>(lparam);
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
  if (!entry) return FALSE;
  (this->*entry->pfnNotify)(const_cast<NMHDR*>(header), result);
  return TRUE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnHelpInfo(HELPINFO*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wparam, lparam);
    case WM_NOTIFY:
      // The handler's answer travels through result, which stays 0 when no entry matches; the BOOL
      // is not needed.
      OnNotify(wparam, lparam, &result);
      return result;
    case WM_HELP: {
      // A map entry takes precedence over the virtual OnHelpInfo.
      const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_HELP, 0, 0);
      if (!entry) return OnHelpInfo(reinterpret_cast<HELPINFO*>(lparam));
      return (this->*entry->pfnHelpInfo)(reinterpret_cast<HELPINFO*>(lparam));
    }
    case WM_DRAWITEM: {
      // Handed back to the control that asked, as the class library reflects it.
      CWnd* control = FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(wparam)));
      return control && control->OnChildNotify(message, wparam, lparam, &result);
    }
    default:
      return 0;
  }
}
