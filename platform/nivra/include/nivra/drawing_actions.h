// The host's drawing actions: their indices in a renderer's action table and
// the types their functions have there.
#pragma once

#include <cstdint>

#include "nivra/drawing_image.h"
#include "nivra/drawing_records.h"
#include "nivra/renderer_data.h"

enum VX_Action_Index : int {
  VX_Action_DCI_Polytriangle = 13,
  VX_Action_DCI_Dot = 87,
  VX_Action_DCI_Image_Float = 89,
  VX_Action_DCI_Image = 91,
  VX_Action_DCI_Rgb32_Image = 97,
  VX_Action_DCI_Index8_Image = 101,
  VX_Action_DCI_Bitonal_Image = 105,
  VX_Action_Clear = 114,
};

using VX_Clear_Action = void(const VX_Renderer_Data*);
using VX_Polytriangle_Action = void(const VX_Renderer_Data*, const VX_Rendition*, int count, const VX_DCI_Point*);
// The colour, when given, replaces the rendition's.
using VX_Dot_Action = void(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*, const std::uint32_t*);
// A rectangle of rows between two corners, the first row the top of the image.
using VX_Row_Image_Action = void(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point* first,
                                 const VX_DCI_Point* second, int stride, const unsigned char* pixels);
using VX_Bitonal_Image_Action = void(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point* first,
                                     const VX_DCI_Point* second, int stride, const unsigned char* bits,
                                     const VX_Bitonal_Format*);
// The image's top-left corner at the point.
using VX_Image_Action = void(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*,
                             const VX_Shared_Image*);
using VX_Image_Float_Action = void(const VX_Renderer_Data*, const VX_Rendition*, const float*,
                                   const VX_Shared_Image*);

// A renderer's own function for an action, called as the host calls it:
// with the entry's owner first. Empty where the renderer left the host's
// standard action or nothing.
template <class Action>
class VX_Installed_Action {
 public:
  VX_Installed_Action(const VX_Renderer_Data& renderer, int index) {
    const VX_Action_Entry& entry = renderer.action(index);
    if (entry.set && entry.function != VK_Standard_Action) {
      m_owner = entry.owner;
      m_function = reinterpret_cast<Action*>(entry.function);
    }
  }
  explicit operator bool() const { return m_function != nullptr; }

  template <class... Arguments>
  void operator()(Arguments... arguments) const {
    m_function(m_owner, arguments...);
  }

 private:
  const VX_Renderer_Data* m_owner = nullptr;
  Action* m_function = nullptr;
};
