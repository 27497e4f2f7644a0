// Custom capabilities and custom-configuration items, looked up by name.
#pragma once

#include <cstdint>
#include <vector>

#include "nivra/object.h"
#include "nivra/smart_pointer.h"
#include "nivra/string.h"

class VX_Custom_Data : public VX_Object {
 public:
  ~VX_Custom_Data() override;
  virtual VX_Custom_Data* clone() const = 0;
};

class VX_Std_Long_Custom_Data : public VX_Custom_Data {
 public:
  explicit VX_Std_Long_Custom_Data(std::int32_t value = 0) : m_value(value) {}
  ~VX_Std_Long_Custom_Data() override;
  VX_Std_Long_Custom_Data* clone() const override;
  std::int32_t get_value() const { return m_value; }
  void set_value(std::int32_t value) { m_value = value; }

 private:
  std::int32_t m_value;
};

// A flag stored in a byte; only the low byte counts.
class VX_Std_Boolean_Custom_Data : public VX_Custom_Data {
 public:
  explicit VX_Std_Boolean_Custom_Data(bool value = false) : m_value(value ? 1 : 0) {}
  ~VX_Std_Boolean_Custom_Data() override;
  VX_Std_Boolean_Custom_Data* clone() const override;
  bool get_value() const { return (m_value & 0xFF) != 0; }
  void set_value(bool value) { m_value = value ? 1 : 0; }
  // The stored word as the host's files hold it; only its low byte is the flag.
  std::uint32_t get_raw_value() const { return m_value; }
  void set_raw_value(std::uint32_t raw) { m_value = raw; }

 private:
  std::uint32_t m_value;
};

// One named item: its data object, replaced by a copy of what it is given.
class VX_Custom_Item : public VX_Object {
 public:
  VX_Custom_Item(const VX_String& name, const VX_Custom_Data& data);
  VX_Custom_Item(const VX_Custom_Item& other);
  VX_Custom_Item& operator=(const VX_Custom_Item&) = delete;
  ~VX_Custom_Item() override;
  const VX_String& get_name() const { return m_name; }
  VX_Custom_Data* get_data() const { return m_data; }
  // Keeps a copy; the caller keeps its own object.
  void set_data(const VX_Custom_Data* data);

 private:
  VX_String m_name;
  VX_Custom_Data* m_data;
};

// A collection of items by name, as the custom capabilities and the custom
// configuration hold them. Items are held by counted references, so that a
// caller may hold one of its own beside the collection's.
class VX_Custom_Items : public VX_Object {
 public:
  VX_Custom_Items() = default;
  VX_Custom_Items(const VX_Custom_Items& other);
  VX_Custom_Items& operator=(const VX_Custom_Items&) = delete;
  ~VX_Custom_Items() override;
  // The item of that name (exact comparison), or null.
  VX_Custom_Item* get(const char16_t* name) const;
  int size() const { return static_cast<int>(m_items.size()); }
  VX_Custom_Item* at(int index) const { return m_items.at(static_cast<std::size_t>(index)).get(); }
  // Adds an item holding a copy of `data`, or replaces the data of the item of that name.
  VX_Custom_Item* add(const char16_t* name, const VX_Custom_Data& data);

 private:
  std::vector<VX_Smart_Pointer<VX_Custom_Item>> m_items;
};

class VX_Custom_Capabilities : public VX_Custom_Items {
 public:
  ~VX_Custom_Capabilities() override;
  virtual VX_Custom_Capabilities* clone() const;
};

class VX_Custom_Configurations : public VX_Custom_Items {
 public:
  ~VX_Custom_Configurations() override;
  virtual VX_Custom_Configurations* clone() const;
};
