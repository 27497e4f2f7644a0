/*
 * Defines the error handler's destructor out of line, with default behaviour.
 */
#include "nivra/error_handler.h"

VX_Error_Handler::~VX_Error_Handler() = default;
