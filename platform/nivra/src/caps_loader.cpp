/*
 * Defines the destructor of VX_Caps_Loader, with no cleanup of its own.
 */
#include "nivra/caps_loader.h"

VX_Caps_Loader::~VX_Caps_Loader() = default;
