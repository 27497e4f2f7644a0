// The host's imaging library (namespace Brix).
#pragma once

#include "nivra/brix_image.h"
#include "nivra/brix_model.h"
