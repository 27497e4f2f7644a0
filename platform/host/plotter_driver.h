// A plotter driver library as the host's plot system binds to it: loaded by
// path, with its exported class factory constructed from the factory's
// exported constructor.
#pragma once

#include <string>
#include <vector>

#include "nivra/plotter_class_factory.h"
#include "nivra/plotter_device_data.h"
#include "win32/types.h"

class Plotter_Driver {
 public:
  // Loads the library; `loaded()` tells whether that worked.
  explicit Plotter_Driver(const std::u16string& path);
  ~Plotter_Driver();
  Plotter_Driver(const Plotter_Driver&) = delete;
  Plotter_Driver& operator=(const Plotter_Driver&) = delete;

  bool loaded() const { return m_module != nullptr; }
  // Why the library did not load: the system's error code.
  DWORD load_error() const { return m_load_error; }
  // The libraries that the start-up of a library that did not load asked
  // for, as this system writes paths, each once: what it looked for.
  const std::vector<std::string>& start_up_requests() const { return m_start_up_requests; }
  HMODULE module() const { return m_module; }

  // A new class factory that the caller owns; null when the library exports
  // none or it cannot be allocated.
  VX_Plotter_Class_Factory* create_class_factory() const;
  // A new print-time device that the caller owns; null when the library
  // exports no device entry point or the device cannot be allocated.
  VX_Plotter_Device_Data* create_device() const;

 private:
  HMODULE m_module = nullptr;
  DWORD m_load_error = 0;
  std::vector<std::string> m_start_up_requests;
};
