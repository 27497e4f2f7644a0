/*
 * Provides Windows module loading on top of dlopen. LoadLibraryW keeps one counted record per real
 * path and runs the library's DllMain on the first load; FreeLibrary runs it again when the last
 * reference goes. The records, test counters and overrides are shared state, and loading, freeing
 * and lookups hold one recursive mutex. DataModule opens a library without adding a record or
 * calling DllMain.
 */
#include "win32/modules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "win32/test_hooks.h"
#include "win32/text.h"

// The record's address serves as the HMODULE, so it must not move while the module is loaded. The
// list therefore holds pointers to records, which stay put when the list grows.
struct ModuleRecord {
  void* handle = nullptr;
  std::string real_path;
  int references = 0;
};

namespace {

// Entry points may load further libraries while the loader runs.
std::recursive_mutex& loader_mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

std::vector<std::unique_ptr<ModuleRecord>>& modules() {
  static std::vector<std::unique_ptr<ModuleRecord>> list;
  return list;
}

// Keyed by real path and kept apart from the records, so the counts outlast unloading.
std::map<std::string, win32_test::ModuleCounts>& counts() {
  static std::map<std::string, win32_test::ModuleCounts> table;
  return table;
}

std::vector<std::u16string>& requests() {
  static std::vector<std::u16string> list;
  return list;
}

// The number of coming GetModuleFileNameW calls that are made to fail.
int module_file_name_failures = 0;
std::u16string program_path_override;

ModuleRecord* find_by_path(const std::string& real_path) {
  for (auto& record : modules()) {
    if (record->real_path == real_path) return record.get();
  }
  return nullptr;
}

// Compares addresses only, so an unknown handle can be tested without reading through it.
bool is_loaded(HMODULE module) {
  for (auto& record : modules()) {
    if (record.get() == module) return true;
  }
  return false;
}

void forget(HMODULE module) {
  auto& list = modules();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == module) {
      list.erase(it);
      return;
    }
  }
}

std::string program_path() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  // readlink writes no terminator, so the string is built from the returned length.
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::string real_path_of(const std::string& path) {
  // Given a null buffer, realpath allocates the result, which must be freed here. It fails for a
  // path that does not exist, and the caller then sees an empty string.
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return {};
  std::string out(resolved);
  std::free(resolved);
  return out;
}

DllMainProc entry_point(void* handle) {
  return reinterpret_cast<DllMainProc>(win32::own_symbol(handle, "DllMain"));
}

}  // namespace

namespace win32 {

// Drops a drive prefix and turns backslashes round: "C:\data\a.txt" becomes "/data/a.txt". A null
// path gives an empty string.
std::string native_path(LPCWSTR path) {
  std::u16string text = path ? path : u"";
  if (text.size() >= 2 && text[1] == u':') text.erase(0, 2);
  for (auto& c : text) {
    if (c == u'\\') c = u'/';
  }
  return to_utf8(text);
}

void* own_symbol(void* handle, const char* name) {
  void* symbol = dlsym(handle, name);
  if (!symbol) return nullptr;
  link_map* map = nullptr;
  Dl_info info{};
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !dladdr(symbol, &info)) return nullptr;
  // dlsym also searches the library's dependencies. Comparing load addresses rejects a symbol
  // found there, so a library without a DllMain does not run that of another.
  return info.dli_fbase == reinterpret_cast<void*>(map->l_addr) ? symbol : nullptr;
}

DataModule::DataModule(LPCWSTR path) {
  std::lock_guard<std::recursive_mutex> lock(loader_mutex());
  std::string real = real_path_of(native_path(path));
  if (real.empty()) return;
  if (ModuleRecord* record = find_by_path(real)) {
    // The handle still belongs to the record: opened_ is set only after a dlopen of this object's
    // own, so the destructor leaves a borrowed handle open.
    handle_ = record->handle;
    return;
  }
  handle_ = dlopen(real.c_str(), RTLD_LAZY | RTLD_LOCAL);
  opened_ = handle_ != nullptr;
}

DataModule::~DataModule() {
  if (opened_) dlclose(handle_);
}

}  // namespace win32

HMODULE LoadLibraryW(LPCWSTR file_name) {
  std::lock_guard<std::recursive_mutex> lock(loader_mutex());
  if (!file_name || !file_name[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Logged as given and before the search, so failed loads appear too.
  requests().push_back(file_name);
  std::string path = win32::native_path(file_name);
  // A bare name is looked for beside the program: with the program at /opt/app/run, "helper.dll"
  // becomes /opt/app/helper.dll. The path set by set_program_path plays no part here.
  if (path.find('/') == std::string::npos) {
    std::string program = program_path();
    path = program.substr(0, program.rfind('/') + 1) + path;
  }
  std::string real = real_path_of(path);
  if (real.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Because real paths are compared, another spelling or a symbolic link finds the same record.
  // DllMain does not run again.
  if (ModuleRecord* record = find_by_path(real)) {
    ++record->references;
    ++counts()[real].loads;
    return record;
  }
  void* handle = dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The record is listed before DllMain runs, since the entry point may pass its own handle to
  // functions that check is_loaded.
  modules().push_back(std::make_unique<ModuleRecord>(ModuleRecord{handle, real, 1}));
  ModuleRecord* record = modules().back().get();
  if (DllMainProc main = entry_point(handle)) {
    ++counts()[real].attaches;
    if (!main(record, DLL_PROCESS_ATTACH, nullptr)) {
      // A refused attach leaves no record behind; it counts as an attach but not as a load.
      forget(record);
      dlclose(handle);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  auto& entry = counts()[real];
  ++entry.loads;
  entry.loaded = true;
  return record;
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::recursive_mutex> lock(loader_mutex());
  if (!is_loaded(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // References into a std::map survive insertions, so entry stays valid even if DllMain loads
  // other libraries.
  auto& entry = counts()[module->real_path];
  ++entry.frees;
  if (--module->references > 0) return TRUE;
  // The module is still listed during its detach call, so it can go on using its own handle.
  if (DllMainProc main = entry_point(module->handle)) {
    ++entry.detaches;
    main(module, DLL_PROCESS_DETACH, nullptr);
  }
  entry.loaded = false;
  // Saved first, because forget destroys the record that holds it.
  void* handle = module->handle;
  forget(module);
  dlclose(handle);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  std::lock_guard<std::recursive_mutex> lock(loader_mutex());
  if (!is_loaded(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Finds only symbols of the module itself; a null name is reported as not found.
  void* symbol = name ? win32::own_symbol(module->handle, name) : nullptr;
  if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(symbol);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::lock_guard<std::recursive_mutex> lock(loader_mutex());
  if (module_file_name_failures > 0) {
    --module_file_name_failures;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (module && !is_loaded(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A null module means the program, whose path a test may override.
  std::u16string path = module                            ? win32::to_wide(module->real_path)
                        : program_path_override.empty() ? win32::to_wide(program_path())
                                                        : program_path_override;
  if (path.size() < size) {
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
    return static_cast<DWORD>(path.size());
  }
  // The terminator needs room too: a path of 10 characters needs a size of 11. With a size of 10,
  // nine characters and the terminator are written and 10 is returned.
  path.copy(buffer, size - 1);
  buffer[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

namespace win32_test {

ModuleCounts module_counts(const std::string& real_path) {
  std::lock_guard<std::recursive_mutex> lock(loader_mutex());
  auto it = counts().find(real_path);
  return it == counts().end() ? ModuleCounts{} : it->second;
}

const std::vector<std::u16string>& load_requests() { return requests(); }

void reset_module_log() {
  std::lock_guard<std::recursive_mutex> lock(loader_mutex());
  requests().clear();
  for (auto it = counts().begin(); it != counts().end();) {
    // Modules still loaded keep an entry, so their loaded flag survives while their counts go back
    // to zero.
    it = it->second.loaded ? std::next(it) : counts().erase(it);
  }
  for (auto& [path, entry] : counts()) entry = ModuleCounts{0, 0, 0, 0, true};
  module_file_name_failures = 0;
}

void set_program_path(const std::u16string& path) {
  std::lock_guard<std::recursive_mutex> lock(loader_mutex());
  // An empty path brings back the program's real one.
  program_path_override = path;
}

void fail_module_file_name(int count) {
  std::lock_guard<std::recursive_mutex> lock(loader_mutex());
  module_file_name_failures = count;
}

}  // namespace win32_test
