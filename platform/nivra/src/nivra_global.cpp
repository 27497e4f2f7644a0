/*
 * Defines the one global VX_Nivra object, from which palettes draw change stamps.
 */
#include "nivra/nivra_global.h"

VX_Nivra NIVRA;
