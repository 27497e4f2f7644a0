// The class library's window objects and message maps. A window object is
// attached to a window handle; the handle map finds the object of a handle,
// or makes a temporary object of the window's class for it.
#pragma once

#include "win32/controls.h"
#include "win32/mfc.h"

class CCmdTarget;
class CDataExchange;

using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_NOTIFY = void (CCmdTarget::*)(NMHDR*, LRESULT*);
using AFX_PMSG_HELPINFO = BOOL (CCmdTarget::*)(HELPINFO*);

// How a message-map entry's handler is called.
enum AfxSig : int {
  AfxSig_end = 0,
  AfxSig_vv,         // void ()               WM_COMMAND notifications
  AfxSig_vNMHDRpl,   // void (NMHDR*, LRESULT*)  WM_NOTIFY
  AfxSig_bHELPINFO,  // BOOL (HELPINFO*)       WM_HELP
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  AfxSig nSig;
  // The handler, in the field of its kind.
  AFX_PMSG pfn;
  AFX_PMSG_NOTIFY pfnNotify;
  AFX_PMSG_HELPINFO pfnHelpInfo;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }       \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                       \
    using ThisClass [[maybe_unused]] = theClass;                                          \
    using TheBaseClass = baseClass;                                                       \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                 \
  {0, 0, 0, 0, AfxSig_end, nullptr, nullptr, nullptr}                                     \
  }                                                                                       \
  ;                                                                                       \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                     \
  }

#define ON_CONTROL(code, id, memberFxn)                                                   \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, \
   static_cast<AFX_PMSG>(&ThisClass::memberFxn), nullptr, nullptr},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                                    \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vNMHDRpl, \
   nullptr, static_cast<AFX_PMSG_NOTIFY>(&ThisClass::memberFxn), nullptr},
#define ON_WM_HELPINFO()                                                                  \
  {WM_HELP, 0, 0, 0, AfxSig_bHELPINFO, nullptr, nullptr,                                  \
   static_cast<AFX_PMSG_HELPINFO>(&ThisClass::OnHelpInfo)},

class CCmdTarget {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget();

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The first entry of the maps, this class's first, that takes the message.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  // A window object still attached lets its window go unattached.
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  // The permanent object attached to the handle, else a temporary one of the
  // window's class, kept until the dialog that owns it ends. Null for none.
  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);
  // Frees the temporary objects of windows that no longer exist.
  static void DeleteTempMap();

  BOOL Attach(HWND window);
  HWND Detach();
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND GetSafeHwnd() const { return m_hWnd; }

  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  void SetWindowText(LPCWSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void Invalidate(BOOL erase = TRUE);
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;

  // Runs the data exchange: to the controls (FALSE) or from them (TRUE);
  // FALSE when an exchange failed.
  BOOL UpdateData(BOOL save_and_validate = TRUE);

  // The window's messages, as the window procedure hands them on.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  virtual void DoDataExchange(CDataExchange* exchange);
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
  virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
  // A notification the parent hands back to the control that sent it
  // (WM_DRAWITEM); TRUE when the control took it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  BOOL OnHelpInfo(HELPINFO* info);

  DECLARE_MESSAGE_MAP()
};
