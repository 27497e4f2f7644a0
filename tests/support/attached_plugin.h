// The plug-in's code linked into a test program, attached as if it had been
// loaded from a staged copy of the plug-in: its module path, language
// resources and capability file are that copy's. Tests then reach the
// device's internals directly.
#pragma once

#include "staged_plugin.h"
#include "wide.h"
#include "win32/modules.h"

extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID);

class Attached_Plug_In {
 public:
  Attached_Plug_In() {
    staged_.add_resources("en");
    staged_.add_capability_file("en");
    module_ = LoadLibraryW(wide(staged_.plugin()).c_str());
    attached_ = module_ && DllMain(module_, DLL_PROCESS_ATTACH, nullptr);
  }
  ~Attached_Plug_In() {
    if (attached_) DllMain(module_, DLL_PROCESS_DETACH, nullptr);
    if (module_) FreeLibrary(module_);
  }
  Attached_Plug_In(const Attached_Plug_In&) = delete;
  Attached_Plug_In& operator=(const Attached_Plug_In&) = delete;

  bool attached() const { return attached_; }
  const StagedPlugin& staged() const { return staged_; }

 private:
  StagedPlugin staged_;
  HMODULE module_ = nullptr;
  bool attached_ = false;
};
