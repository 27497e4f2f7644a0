// The records of one engine job, assembled in the order that picture end
// hands them to the engine.
#pragma once

#include "engine/engine_records.h"
#include "raster.h"

struct Engine_Job_Records {
  Engine_Job_Params job;
  Engine_Print_Settings settings;
  Engine_Ink_Set ink_set;
  Engine_Module_Paths modules;
};

// Fills what InitJob takes: the job record (pointing to the settings, the ink
// set and, for borderless paper, the borderless block), the print settings,
// the ink set and the module paths. A picture printed in grey or from a
// 1-bit raster gets colour mode 0. The records point into `records` and to
// process-wide paths, so they must not be moved while the job runs.
void fill_job_records(RASTER_Driver& device, int bits_per_pixel, Engine_Job_Records& records);
