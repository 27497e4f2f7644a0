/*
 * Defines the destructor of VX_Device_Data, with no cleanup of its own.
 */
#include "nivra/device_data.h"

VX_Device_Data::~VX_Device_Data() = default;
