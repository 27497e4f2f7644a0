// What a driver tells the host about itself: meta capabilities with a
// family and a model. Each object records what it receives, in order.
#pragma once

#include <string>
#include <vector>

#include "nivra/object.h"
#include "nivra/smart_pointer.h"
#include "nivra/string.h"

struct VX_Received {
  std::string operation;
  std::u16string text;
  int first = 0;
  int second = 0;
};

class VX_Recording {
 public:
  const std::vector<VX_Received>& received() const { return m_received; }

 protected:
  void record(const char* operation, const char16_t* text);
  void record(const char* operation, int first, int second = 0);

 private:
  std::vector<VX_Received> m_received;
};

class VX_Family : public VX_Object, public VX_Recording {
 public:
  ~VX_Family() override;
  virtual VX_Family* clone() const;
  virtual void set_family_id(int id);
  virtual void set_name(const char16_t* name);
  virtual void set_info(const char16_t* info);
};

class VX_Model : public VX_Object, public VX_Recording {
 public:
  ~VX_Model() override;
  virtual VX_Model* clone() const;
  // Numeric values, in the order a driver gives them.
  virtual void set_model_id(int id);
  virtual void set_model_flags(int flags);
  virtual void set_units(int units);
  virtual void set_media_flags(int flags);
  // Texts.
  virtual void set_port(const char16_t* text);
  virtual void set_device_name(const char16_t* text);
  virtual void set_driver_name(const char16_t* text);
  virtual void set_comment(const char16_t* text);
  virtual void set_location(const char16_t* text);
  virtual void set_share_name(const char16_t* text);
  virtual void set_os_version(const char16_t* text);
  virtual void set_locale(const char16_t* text);
  virtual void set_name(const char16_t* text);
  virtual void set_info(const char16_t* text);
  // A pair of integers (what, value).
  virtual void add_feature(int what, int value);
};

class VX_Meta_Capabilities : public VX_Object, public VX_Recording {
 public:
  VX_Meta_Capabilities() = default;
  VX_Meta_Capabilities(const VX_Meta_Capabilities& other);
  VX_Meta_Capabilities& operator=(const VX_Meta_Capabilities&) = delete;
  ~VX_Meta_Capabilities() override;
  // A copy that the caller owns; null when it cannot be made.
  virtual VX_Meta_Capabilities* copy() const;

  virtual void set_version(const char16_t* text);
  virtual void set_flags(int flags);
  virtual void set_driver_path(const char16_t* path);
  virtual void set_by_line(const char16_t* text);
  // Keep copies of the objects given (null empties); recorded with the
  // number 1 for an object, 0 for null.
  virtual void set_family(const VX_Family* family);
  virtual void set_model(const VX_Model* model);

  VX_Smart_Pointer<VX_Family> get_family() const { return m_family; }
  VX_Smart_Pointer<VX_Model> get_model() const { return m_model; }
  // The path set_driver_path received last; a caps loader finds the
  // capability file from it.
  const VX_String& get_driver_path() const { return m_driver_path; }

 private:
  VX_String m_driver_path;
  VX_Smart_Pointer<VX_Family> m_family;
  VX_Smart_Pointer<VX_Model> m_model;
};
