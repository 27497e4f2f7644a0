// Test interface of the host's drawing fall-backs: what they were called with.
#pragma once

#include <vector>

#include "nivra/drawing_image.h"
#include "nivra/drawing_records.h"
#include "nivra/renderer_options.h"

// Lets a test see which host drawing fall-backs a device used and with what arguments. While a
// Drawing_Call_Recorder lives, calls are gathered as plain records in one list per kind of
// fall-back, which the test reads through calls().
class VX_Renderer_Data;

namespace nivra_test {

struct Polygon_Fill_Call {
  const VX_Renderer_Data* device;
  const VX_Rendition* rendition;
  int count;
  // The record has the pointer, not the points, so read them only while the caller's array lives.
  const VX_DCI_Point* points;
  int edge_hint;
  int line_width;
  bool wide;
  bool closed_hint;
};

struct Polytriangle_Call {
  const VX_Renderer_Data* device;
  const VX_Rendition* rendition;
  int count;
  const VX_DCI_Point* points;
};

struct Bitonal_Image_Call {
  const VX_Renderer_Data* device;
  const VX_Rendition* rendition;
  const VX_DCI_Point* first;
  const VX_DCI_Point* second;
  int stride;
  const unsigned char* bits;
  const VX_Bitonal_Format* format;
};

struct Image_Call {
  const VX_Renderer_Data* device;
  const VX_Rendition* rendition;
  VX_DCI_Point point;
  const VX_Shared_Image* image;
};

// With one list per kind, the order between a fill and an image call cannot be told.
struct Drawing_Calls {
  std::vector<Polygon_Fill_Call> fills;
  std::vector<Polytriangle_Call> polytriangles;
  std::vector<Bitonal_Image_Call> bitonal_images;
  std::vector<Image_Call> images;
};

// Records the fall-backs' calls while it lives; one at a time.
class Drawing_Call_Recorder {
 public:
  Drawing_Call_Recorder();
  ~Drawing_Call_Recorder();
  Drawing_Call_Recorder(const Drawing_Call_Recorder&) = delete;
  Drawing_Call_Recorder& operator=(const Drawing_Call_Recorder&) = delete;

  // The reference ends with the recorder.
  const Drawing_Calls& calls() const { return m_calls; }

 private:
  Drawing_Calls m_calls;
};

}  // namespace nivra_test
