// The definition's meta capabilities: the driver's path, version resource,
// the system's version and the first printer of the capability file.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "model_errors.h"
#include "nivra/language.h"
#include "nivra/property_file.h"
#include "owning_holder.h"
#include "rasterpldef.h"
#include "resource_ids.h"
#include "win32/crt.h"
#include "win32/modules.h"
#include "win32/resources.h"
#include "win32/system_info.h"
#include "win32/version_info.h"

namespace {

const char16_t kInitMetaCaps[] = u"VX_RASTER_Plotter_Definition::initMetaCaps";
const char16_t kMaker[] = u"KORVA";

// Being noreturn, it lets callers use a pointer straight after their null check. Each error
// carries kDefinitionRevision.
[[noreturn]] void fail(int message_id, const char16_t* where, const char16_t* item) {
  throw_model_error(message_id, where, item, kDefinitionRevision);
}

// The by-line format comes from a file outside the plug-in, so it is used only
// in the form the plug-in expects: one "%s" for the maker's name.
VX_String by_line() {
  WCHAR format[4096];
  // LoadStringW returns 0 when the string cannot be loaded, which gives an empty by-line; a text
  // of more than 4095 characters is cut to fit the buffer.
  if (LoadStringW(GetResourceInstance(), IDS_BY_LINE, format, 4096) == 0) return VX_String();
  const std::u16string text(format);
  const std::size_t at = text.find(u"%s");
  // The second test refuses a percent sign after the placeholder, the third one before it. " - by
  // %s" passes with at = 6, while "100% by %s" fails because its first percent sign is not at the
  // placeholder.
  if (at == std::u16string::npos || text.find(u'%', at + 2) != std::u16string::npos ||
      text.find(u'%') != at) {
    return VX_String();
  }
  // The name is spliced in around the placeholder, so the loaded text never serves as a format
  // string.
  return VX_String((text.substr(0, at) + kMaker + text.substr(at + 2)).c_str());
}

VX_String os_version() {
  OSVERSIONINFOW info{};
  // GetVersionExW needs the structure's size filled in before the call. Platform 2 with version
  // 6.1 gives "2,6,1".
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExW(&info);
  VX_String text;
  text.Format(u"%d,%d,%d", int(info.dwPlatformId), int(info.dwMajorVersion), int(info.dwMinorVersion));
  return text;
}

// <drive><folder><language>\<base name>.DRC of the driver's path; empty for
// a language name that is not a plain folder name.
std::u16string capability_file(const VX_String& driver_path) {
  const CString language = GetLanguage();
  if (!is_plain_folder_name(language)) return {};
  // No part of the path can be longer than the whole, so one size with room for the terminator
  // fits all three buffers. For C:\drv\model.nvd and the language name en, the result is
  // C:\drv\en\model.DRC; the old extension is not fetched.
  const std::size_t size = driver_path.length() + 1;
  std::vector<WCHAR> drive(size), folder(size), base_name(size);
  _wsplitpath_s(driver_path, drive.data(), size, folder.data(), size, base_name.data(), size, nullptr, 0);
  return std::u16string(drive.data()) + folder.data() + language.str() + u"\\" + base_name.data() +
         u".DRC";
}

// A property's text; its size is in bytes and must hold whole characters.
std::u16string read_text_property(PM_Object& file, const std::u16string& key) {
  const int size = file.getPropertySize(key.c_str(), -1);
  if (size <= 0 || size % 2 != 0) fail(kMsgDriverInitialization, kInitMetaCaps, u"descriptor");
  // The size is in bytes, so 10 bytes are 5 characters and the buffer gets 6. The extra one is
  // zeroed before the read and lies outside the size passed to GetProperty, so the text ends even
  // if the stored value has no terminator.
  const std::size_t characters = static_cast<std::size_t>(size) / 2 + 1;
  const std::unique_ptr<WCHAR[]> buffer(new (std::nothrow) WCHAR[characters]);
  if (!buffer) fail(kMsgDriverInitialization, kInitMetaCaps, u"descriptor");
  buffer[characters - 1] = 0;
  if (!file.GetProperty(key.c_str(), buffer.get(), size, -1)) {
    fail(kMsgDriverInitialization, kInitMetaCaps, u"descriptor");
  }
  return std::u16string(buffer.get());
}

// Reports a text that cannot be split with the same "descriptor" item as a failed read, so that
// item may stand for either property.
void split_compound(const std::u16string& text, VX_String& first, VX_String& second) {
  if (!extract_compound_str_ex(text.c_str(), first, second)) {
    fail(kMsgDriverInitialization, kInitMetaCaps, u"descriptor");
  }
}

}  // namespace

// Fills the meta, model and family objects while local holders own them and installs them at the
// very end. Each failure on the way leaves by an exception, before set_meta_capabilities is
// reached. The driver path comes first, since the locale and the capability file are both found
// from it.
void VX_RASTER_Plotter_Definition::initMetaCaps() {
  Owning_Holder<VX_Meta_Capabilities> meta(m_cf->VK_Create_Meta_Capabilities());
  Owning_Holder<VX_Model> model(m_cf->VK_Create_Model());
  Owning_Holder<VX_Family> family(m_cf->VK_Create_Family());
  if (!meta || !model || !family) fail(kMsgMemoryAllocation, kInitMetaCaps, u"pmeta_pmodel_pfamily");

  meta->set_version(u"1.00");
  meta->set_flags(0);
  VX_String driver_path;
  if (!getDriverPathName(driver_path) || driver_path.empty()) {
    fail(kMsgDriverInitialization, kInitMetaCaps, u"driverPathName");
  }
  meta->set_driver_path(driver_path);
  meta->set_by_line(by_line());

  family->set_family_id(0);
  model->set_model_id(0);
  model->set_model_flags(0);
  model->set_port(u"");
  model->set_device_name(u"");
  model->set_driver_name(u"");
  model->set_comment(u"");
  model->set_location(u"");
  model->set_share_name(u"");
  model->set_os_version(os_version());
  VX_String locale;
  if (!getDriverLocale(driver_path, locale)) fail(kMsgDriverInitialization, kInitMetaCaps, u"driverlocale");
  model->set_locale(locale);
  model->set_units(1);
  model->set_media_flags(0);
  for (int feature : {3, 4, 7, 8}) model->add_feature(5, feature);

  const std::u16string caps_path = capability_file(driver_path);
  // Opening the file once beforehand makes a refused language name or an unreadable file fail with
  // the item "DRC File", before load is tried.
  std::FILE* probe = caps_path.empty() ? nullptr : _wfopen(caps_path.c_str(), u"r");
  if (!probe) fail(kMsgDriverInitialization, kInitMetaCaps, u"DRC File");
  std::fclose(probe);

  PM_Object file(get_error_handler().get());
  try {
    file.load(caps_path.c_str(), 5, u"\\");
  } catch (VX_Exception* error) {
    // Adds this function to the trace and passes the same exception object on; a new throw of the
    // pointer is not needed.
    error->push_trace(kInitMetaCaps);
    throw;
  }
  std::unique_ptr<PM_Iterator> nodes(file.newIterator(u"\\DPIA_directory", 1));
  if (!nodes) fail(kMsgMemoryAllocation, u"rasterpldef", u"pIter");
  int node_type = 0;
  // A single call, so the first node of the directory alone describes the model. An empty
  // directory, or a first node of type 3, stops the initialization.
  const char16_t* printer = nodes->nextNode(node_type);
  if (!printer || node_type == 3) fail(kMsgDriverInitialization, kInitMetaCaps, u"node_name");

  const std::u16string node = std::u16string(u"\\DPIA_directory\\") + printer;
  VX_String descriptor_family, descriptor_model, info_family, info_model;
  const std::u16string descriptor = read_text_property(file, node + u"\\descriptor");
  const std::u16string info = read_text_property(file, node + u"\\info");
  split_compound(descriptor, descriptor_family, descriptor_model);
  split_compound(info, info_family, info_model);
  // In both compound texts the first half belongs to the family and the second to the model; the
  // descriptor supplies the names, the info property the info texts.
  family->set_name(descriptor_family);
  model->set_name(descriptor_model);
  family->set_info(info_family);
  model->set_info(info_model);

  meta->set_family(family.get());
  meta->set_model(model.get());
  // The holder gives meta up with release(), so its destructor does not act on the object that the
  // definition has been handed.
  set_meta_capabilities(meta.release());
}

bool VX_RASTER_Plotter_Definition::getDriverPathName(VX_String& path) {
  path = u"";
  // Makes this module the current one for MFC; without it AfxGetInstanceHandle could return the
  // host's handle, and the path would be that of another file.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  HINSTANCE module = AfxGetInstanceHandle();
  if (!module) fail(kMsgMemoryAllocation, u"rasterpldef", u"procmodule");
  DWORD capacity = 32;
  DWORD length = 0;
  std::unique_ptr<WCHAR[]> buffer;
  do {
    // Doubling comes before the first call, so the sizes tried are 64, 128, 256 and so on.
    capacity *= 2;
    // The old buffer is freed before the larger one is requested, so the two are not held at once.
    buffer.reset();
    buffer.reset(new (std::nothrow) WCHAR[capacity]);
    if (!buffer) fail(kMsgMemoryAllocation, u"rasterpldef", u"buffer");
    // A buffer that is too small yields a truncated path and a length equal to the capacity. The
    // loop therefore accepts a result only with room to spare: at 64, a length of 62 ends it and
    // 63 asks for 128. A length of 0 means failure and ends it as well.
    length = GetModuleFileNameW(module, buffer.get(), capacity);
  } while (length != 0 && length + 1 >= capacity);
  // Only what the system returned; a failed call leaves the path empty.
  if (length != 0) path = VX_String(std::u16string(buffer.get(), length).c_str());
  return length != 0;
}

// Appends to locale without clearing it, so the caller passes an empty string. A file without a
// version resource gives false, which initMetaCaps turns into an initialization error.
bool VX_RASTER_Plotter_Definition::getDriverLocale(const char16_t* module_path, VX_String& locale) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(module_path, &handle);
  if (size == 0) return false;
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
  if (!block || !GetFileVersionInfoW(module_path, handle, size, block.get())) return false;
  LPVOID translations = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.get(), u"\\VarFileInfo\\Translation", &translations, &length)) return false;
  const auto* entries = static_cast<const DWORD*>(translations);
  // The length is in bytes and each entry takes four. The pair 0x0409, 0x04B0 read as one
  // little-endian DWORD is 0x04B00409 and prints as "4B00409"; further entries follow after
  // commas.
  for (UINT i = 0; i < length / 4; ++i) {
    VX_String entry;
    entry.Format(i == 0 ? u"%X" : u",%X", entries[i]);
    locale.concatenate(entry);
  }
  return true;
}
