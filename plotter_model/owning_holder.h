// A pointer with an owns flag: deletes what it holds on every exit path unless
// ownership was handed on first.
#pragma once

template <class T>
class Owning_Holder {
 public:
  explicit Owning_Holder(T* object = nullptr) : m_object(object), m_owns(object != nullptr) {}
  ~Owning_Holder() {
    if (m_owns) delete m_object;
  }
  Owning_Holder(const Owning_Holder&) = delete;
  Owning_Holder& operator=(const Owning_Holder&) = delete;

  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  // Hands ownership on; the holder still names the object.
  T* release() {
    m_owns = false;
    return m_object;
  }

 private:
  T* m_object;
  bool m_owns;
};
