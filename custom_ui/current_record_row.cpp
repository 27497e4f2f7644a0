/*
 * Turns a paper position into a table row, checking it against the cartridge's paper count before
 * PaperRecordIndex is asked.
 */
#include "current_record_row.h"

#include "paper_records.h"
#include "settings_text.h"

int g_current_record_row = 0;

int CurrentRecordRow(int position, float resolution, int cartridge) {
  const int papers = cartridge != 0 ? kPhotoPaperCount : kMattePaperCount;
  if (position < 0 || position >= papers) return kNoRecordRow;
  return PaperRecordIndex(position, resolution, cartridge);
}
