/*
 * Holds one process-wide language folder name, "en" until SetLanguage replaces it.
 */
#include "nivra/language.h"

namespace {
CString& current_language() {
  static CString language(u"en");
  return language;
}
}  // namespace

CString GetLanguage() { return current_language(); }
void SetLanguage(LPCWSTR folder_name) { current_language() = CString(folder_name); }
