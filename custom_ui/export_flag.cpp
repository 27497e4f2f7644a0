/*
 * Defines one shared flag, which starts out cleared at zero.
 */
#include "export_flag.h"

int g_export_flag = 0;
