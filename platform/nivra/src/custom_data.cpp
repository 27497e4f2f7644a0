/*
 * Keeps named items that each own a private clone of the data they were given. Whole collections
 * copy deeply: clone() runs the copy constructor through copy_of(), which copies each item and,
 * through it, the item's data. A part that cannot be allocated surfaces as std::bad_alloc, or as
 * null from clone().
 */
#include "nivra/custom_data.h"

#include <memory>

#include "copies.h"

using nivra_plotcfg::allocated;
using nivra_plotcfg::copy_of;

VX_Custom_Data::~VX_Custom_Data() = default;

VX_Std_Long_Custom_Data::~VX_Std_Long_Custom_Data() = default;

VX_Std_Long_Custom_Data* VX_Std_Long_Custom_Data::clone() const { return copy_of(*this); }

VX_Std_Boolean_Custom_Data::~VX_Std_Boolean_Custom_Data() = default;

VX_Std_Boolean_Custom_Data* VX_Std_Boolean_Custom_Data::clone() const { return copy_of(*this); }

VX_Custom_Item::VX_Custom_Item(const VX_String& name, const VX_Custom_Data& data)
    : m_name(name), m_data(allocated(data.clone())) {}

VX_Custom_Item::VX_Custom_Item(const VX_Custom_Item& other)
    : VX_Object(other), m_name(other.m_name), m_data(other.m_data ? allocated(other.m_data->clone()) : nullptr) {}

VX_Custom_Item::~VX_Custom_Item() { delete m_data; }

// The copy is made before the old data goes, so a failed copy changes nothing.
void VX_Custom_Item::set_data(const VX_Custom_Data* data) {
  // Cloning first also lets a caller pass the item's own current data.
  VX_Custom_Data* copy = data ? allocated(data->clone()) : nullptr;
  delete m_data;
  m_data = copy;
}

VX_Custom_Items::VX_Custom_Items(const VX_Custom_Items& other) : VX_Object(other) {
  // Holds the finished copies, so that a failure part way frees those already made.
  std::vector<std::unique_ptr<VX_Custom_Item>> copies;
  copies.reserve(other.m_items.size());
  for (const auto& item : other.m_items) copies.emplace_back(allocated(new VX_Custom_Item(*item)));
  // With the room reserved, the loop below cannot fail between releasing a copy and storing it.
  m_items.reserve(copies.size());
  for (auto& copy : copies) m_items.emplace_back(copy.release());
}

VX_Custom_Items::~VX_Custom_Items() = default;

VX_Custom_Item* VX_Custom_Items::get(const char16_t* name) const {
  for (const auto& item : m_items)
    if (item->get_name() == name) return item.get();
  return nullptr;
}

VX_Custom_Item* VX_Custom_Items::add(const char16_t* name, const VX_Custom_Data& data) {
  // A known name keeps its item and only the data changes, so pointers to the item stay good.
  if (VX_Custom_Item* item = get(name)) {
    item->set_data(&data);
    return item;
  }
  std::unique_ptr<VX_Custom_Item> item(allocated(new VX_Custom_Item(name, data)));
  // The empty slot comes first: if growing the list throws, the local pointer still owns the item.
  m_items.emplace_back();
  m_items.back().reset(item.release());
  return m_items.back().get();
}

VX_Custom_Capabilities::~VX_Custom_Capabilities() = default;

VX_Custom_Capabilities* VX_Custom_Capabilities::clone() const { return copy_of(*this); }

VX_Custom_Configurations::~VX_Custom_Configurations() = default;

VX_Custom_Configurations* VX_Custom_Configurations::clone() const { return copy_of(*this); }
