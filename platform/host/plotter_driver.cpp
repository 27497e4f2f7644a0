#include "plotter_driver.h"

#include <algorithm>

#include "win32/modules.h"
#include "win32/test_hooks.h"

namespace {
// The exported constructor of the driver's class factory, by its decorated name.
constexpr const char* kFactoryConstructor = "_ZN31VX_RASTER_Plotter_Class_FactoryC1Ev";
using Constructor = void (*)(void* object);
using Create_Device = VX_Plotter_Device_Data* (*)();
}  // namespace

Plotter_Driver::Plotter_Driver(const std::u16string& path) {
  const std::size_t before = win32_test::load_requests().size();
  m_module = LoadLibraryW(path.c_str());
  if (m_module) return;
  m_load_error = GetLastError();
  const std::vector<std::u16string>& requests = win32_test::load_requests();
  // The first request is the driver's own.
  for (std::size_t request = before + 1; request < requests.size(); ++request) {
    const std::string requested = win32::native_path(requests[request].c_str());
    if (std::find(m_start_up_requests.begin(), m_start_up_requests.end(), requested) == m_start_up_requests.end()) {
      m_start_up_requests.push_back(requested);
    }
  }
}

Plotter_Driver::~Plotter_Driver() {
  if (m_module) FreeLibrary(m_module);
}

VX_Plotter_Class_Factory* Plotter_Driver::create_class_factory() const {
  auto construct = reinterpret_cast<Constructor>(GetProcAddress(m_module, kFactoryConstructor));
  if (!construct) return nullptr;
  // A driver's factory adds no data to the standard one, so the host knows its size.
  void* storage = VX_Object::operator new(sizeof(VX_Std_Plotter_Class_Factory));
  if (!storage) return nullptr;
  construct(storage);
  return static_cast<VX_Std_Plotter_Class_Factory*>(storage);
}

VX_Plotter_Device_Data* Plotter_Driver::create_device() const {
  auto create = reinterpret_cast<Create_Device>(GetProcAddress(m_module, "VK_Create_Plotter_Device"));
  return create ? create() : nullptr;
}
