// The DefaultPaperSettings row of the paper shown in the custom-properties
// dialog: set by "Paper Config..." before the Paper Config dialog runs, read
// by its Reset To Defaults.
#pragma once

// No row: the paper position lies outside its cartridge's list.
inline constexpr int kNoRecordRow = -1;

extern int g_current_record_row;

// The row of a paper position, or kNoRecordRow when the position lies outside
// the cartridge's list, where the row formula would name another paper's row,
// an unused row or none of the table's rows.
int CurrentRecordRow(int position, float resolution, int cartridge);
