/*
 * Keeps a driver's family, model and meta capabilities mainly as logs of the setter calls they
 * received. The setters pass their name and value to VX_Recording, which appends them in call
 * order. VX_Meta_Capabilities also holds a driver path and its own clones of a family and a model,
 * so later changes to the caller's objects do not reach it.
 */
#include "nivra/meta_capabilities.h"

#include "copies.h"

using nivra_plotcfg::clone_part;
using nivra_plotcfg::copy_of;

// A null text is stored as an empty one, so the log does not tell the two apart. Both numbers stay
// 0.
void VX_Recording::record(const char* operation, const char16_t* text) {
  m_received.push_back(VX_Received{operation, text ? text : u"", 0, 0});
}

// The text stays empty: add_feature(3, 7) is logged with 3 and 7 as its numbers.
void VX_Recording::record(const char* operation, int first, int second) {
  m_received.push_back(VX_Received{operation, u"", first, second});
}

VX_Family::~VX_Family() = default;
VX_Family* VX_Family::clone() const { return copy_of(*this); }
// A repeated call adds a second entry and does not overwrite the first, so a reader of the log
// must expect duplicates.
void VX_Family::set_family_id(int id) { record("set_family_id", id); }
void VX_Family::set_name(const char16_t* name) { record("set_name", name); }
void VX_Family::set_info(const char16_t* info) { record("set_info", info); }

VX_Model::~VX_Model() = default;
VX_Model* VX_Model::clone() const { return copy_of(*this); }
void VX_Model::set_model_id(int id) { record("set_model_id", id); }
void VX_Model::set_model_flags(int flags) { record("set_model_flags", flags); }
void VX_Model::set_units(int units) { record("set_units", units); }
void VX_Model::set_media_flags(int flags) { record("set_media_flags", flags); }
void VX_Model::set_port(const char16_t* text) { record("set_port", text); }
void VX_Model::set_device_name(const char16_t* text) { record("set_device_name", text); }
void VX_Model::set_driver_name(const char16_t* text) { record("set_driver_name", text); }
void VX_Model::set_comment(const char16_t* text) { record("set_comment", text); }
void VX_Model::set_location(const char16_t* text) { record("set_location", text); }
void VX_Model::set_share_name(const char16_t* text) { record("set_share_name", text); }
void VX_Model::set_os_version(const char16_t* text) { record("set_os_version", text); }
void VX_Model::set_locale(const char16_t* text) { record("set_locale", text); }
void VX_Model::set_name(const char16_t* text) { record("set_name", text); }
void VX_Model::set_info(const char16_t* text) { record("set_info", text); }
void VX_Model::add_feature(int what, int value) { record("add_feature", what, value); }

// Written out because the family and model have to be cloned: the copy must not share them with
// its source.
VX_Meta_Capabilities::VX_Meta_Capabilities(const VX_Meta_Capabilities& other)
    : VX_Object(other),
      VX_Recording(other),
      m_driver_path(other.m_driver_path),
      m_family(clone_part(other.m_family.get())),
      m_model(clone_part(other.m_model.get())) {}

VX_Meta_Capabilities::~VX_Meta_Capabilities() = default;

VX_Meta_Capabilities* VX_Meta_Capabilities::copy() const { return copy_of(*this); }

void VX_Meta_Capabilities::set_version(const char16_t* text) { record("set_version", text); }
void VX_Meta_Capabilities::set_flags(int flags) { record("set_flags", flags); }

void VX_Meta_Capabilities::set_driver_path(const char16_t* path) {
  record("set_driver_path", path);
  // Unlike the version and by-line texts, the path is kept in a field as well as in the log.
  m_driver_path = path;
}

void VX_Meta_Capabilities::set_by_line(const char16_t* text) { record("set_by_line", text); }

// The copy is made before anything is recorded, so a failed copy changes nothing.
void VX_Meta_Capabilities::set_family(const VX_Family* family) {
  // A second call replaces the held clone, while the log keeps both calls.
  m_family = clone_part(family);
  record("set_family", family ? 1 : 0);
}

// Clones before it records, as set_family does. The log gets 1 for a model and 0 for null, not the
// model itself.
void VX_Meta_Capabilities::set_model(const VX_Model* model) {
  m_model = clone_part(model);
  record("set_model", model ? 1 : 0);
}
