/*
 * Makes the default objects that a plotter definition is built from. Apart from the caps loader,
 * the creators go through the create template, which first asks the test interface whether to fail
 * and then allocates. The factory keeps no pointer to what it makes, so the caller takes charge of
 * each object and must be ready for null.
 */
#include "nivra/plotter_class_factory.h"

#include <utility>

#include "nivra/plotter_definition.h"
#include "plotcfg_hooks.h"

namespace {

// A new default object made with VX_Object's operator new: null when the
// allocation fails or a test asked this creator to fail.
template <typename T, typename... Arguments>
T* create(const char* creator, Arguments&&... arguments) {
  // Asked before allocating, so a requested failure leaves the count of live objects unchanged.
  if (nivra_plotcfg::creator_fails(creator)) return nullptr;
  // VX_Object's operator new is noexcept, so when it returns null the constructor is skipped and
  // the expression gives null.
  return new T(std::forward<Arguments>(arguments)...);
}

}  // namespace

VX_Plotter_Class_Factory::~VX_Plotter_Class_Factory() = default;

VX_Std_Plotter_Class_Factory::~VX_Std_Plotter_Class_Factory() = default;

// The host's own caps loader lives in another library; the standard factory has none.
VX_Caps_Loader* VX_Std_Plotter_Class_Factory::VK_Create_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler>) const {
  return nullptr;
}

// The three texts are ignored: the object starts in its default state whatever they hold.
VX_Plotter_Capabilities* VX_Std_Plotter_Class_Factory::VK_Create_Plotter_Capabilities(const char16_t*,
                                                                                      const char16_t*,
                                                                                      const char16_t*) const {
  return create<VX_Std_Plotter_Capabilities>("VK_Create_Plotter_Capabilities");
}

// Ignores its texts too, and returns the standard configuration through its base type.
VX_Plotter_Configuration* VX_Std_Plotter_Class_Factory::VK_Create_Plotter_Configuration(const char16_t*,
                                                                                        const char16_t*,
                                                                                        const char16_t*) const {
  return create<VX_Std_Plotter_Configuration>("VK_Create_Plotter_Configuration");
}

VX_Plotter_Definition* VX_Std_Plotter_Class_Factory::VK_Create_Plotter_Definition(
    VX_Smart_Pointer<VX_Error_Handler> handler) const {
  // The new definition gets the handler but makes a class factory of its own; it does not point
  // back to this one.
  return create<VX_Std_Plotter_Definition>("VK_Create_Plotter_Definition", handler);
}

// One name serves as the method and, through #, as the text that fail_creator matches: the
// VX_Model row calls create<VX_Model>("VK_Create_Model").
#define NIVRA_CREATOR(type, creator) \
  type* VX_Std_Plotter_Class_Factory::creator() const { return create<type>(#creator); }
// Type and creator names differ in places, as with VX_Res_Color_Mem_Capabilities and
// VK_Create_ResColorMem_Capabilities. Tests must use the creator's spelling, and a new row needs
// its name in known_creators.
NIVRA_CREATOR(VX_Media_Capabilities, VK_Create_Media_Capabilities)
NIVRA_CREATOR(VX_Plotter_IO_Capabilities, VK_Create_Plotter_IO_Capabilities)
NIVRA_CREATOR(VX_Pen_Capabilities, VK_Create_Pen_Capabilities)
NIVRA_CREATOR(VX_Raster_Capabilities, VK_Create_Raster_Capabilities)
NIVRA_CREATOR(VX_Linetype_Capabilities, VK_Create_Linetype_Capabilities)
NIVRA_CREATOR(VX_Res_Color_Mem_Capabilities, VK_Create_ResColorMem_Capabilities)
NIVRA_CREATOR(VX_InitTerm_Capabilities, VK_Create_InitTerm_Capabilities)
NIVRA_CREATOR(VX_Custom_Capabilities, VK_Create_Custom_Capabilities)
NIVRA_CREATOR(VX_Media_Configuration, VK_Create_Media_Configuration)
NIVRA_CREATOR(VX_Plotter_IO_Configuration, VK_Create_Plotter_IO_Configuration)
NIVRA_CREATOR(VX_Pen_Configuration, VK_Create_Pen_Configuration)
NIVRA_CREATOR(VX_Res_Color_Mem_Configuration, VK_Create_ResColorMem_Configuration)
NIVRA_CREATOR(VX_InitTerm_Configuration, VK_Create_InitTerm_Configuration)
NIVRA_CREATOR(VX_Custom_Configurations, VK_Create_Custom_Configurations)
NIVRA_CREATOR(VX_Meta_Capabilities, VK_Create_Meta_Capabilities)
NIVRA_CREATOR(VX_Model, VK_Create_Model)
NIVRA_CREATOR(VX_Family, VK_Create_Family)
NIVRA_CREATOR(VX_Shoebox, VK_Create_Shoebox)
NIVRA_CREATOR(VX_Planora_Shoebox, VK_Create_Planora_Shoebox)
#undef NIVRA_CREATOR

VX_Plotter_IO* VX_Std_Plotter_Class_Factory::VK_Create_Plotter_IO(VX_Smart_Pointer<VX_Error_Handler> handler) const {
  // Written out because the macro's creators take no argument, while this one hands on the
  // handler.
  return create<VX_Plotter_IO>("VK_Create_Plotter_IO", handler);
}
