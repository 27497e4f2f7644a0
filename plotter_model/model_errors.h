// Errors of the printer-model classes: each names the language resource
// library as the module of its message id.
#pragma once

#include "application.h"
#include "nivra/exception.h"

constexpr int kMsgMemoryAllocation = 100;
constexpr int kMsgDriverInitialization = 103;

[[noreturn]] inline void throw_model_error(int message_id, const char16_t* where, const char16_t* item,
                                           const char* revision) {
  throw VX_Error(GetResourceInstance(), message_id, where, item, revision);
}

// A creation that gave nothing is a failed allocation, reported with the item's name.
template <class T>
void require_created(const T& created, const char16_t* where, const char16_t* item, const char* revision) {
  if (!created) throw_model_error(kMsgMemoryAllocation, where, item, revision);
}
