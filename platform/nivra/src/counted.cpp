/*
 * Defines the destructor of VX_Counted, with no cleanup of its own.
 */
#include "nivra/counted.h"

VX_Counted::~VX_Counted() = default;
