#include "nivra/plotter_definition.h"

VX_Plotter_Definition::~VX_Plotter_Definition() = default;
