// The record store: the settings text's forty records, one per resolution and
// paper, held while a custom-properties dialog is open; the table of default
// settings; and the settings texts built from either.
#pragma once

#include <array>
#include <cstddef>

// A store entry: a paper element's inner text and its terminating 0.
inline constexpr std::size_t kPaperRecordSize = 8192;

// Nine values per row in record order (gamma, bothway, inkdensity, delaytime,
// feedoffset, vacuum, adjustmode, paperthick, gap). Paper n is row n - 1 at
// 360 dpi and 32 + n - 1 at 720 dpi; rows 20..31 and 52..63 are unused.
inline constexpr int kPaperRecordValueCount = 9;
using Paper_Record_Values = std::array<int, kPaperRecordValueCount>;
extern const std::array<Paper_Record_Values, 64> DefaultPaperSettings;

// The entry of a horizontal resolution of exactly 360.0 or 720.0 and a
// position in the cartridge's paper list; null for any other key.
char* GetPaperRecordBuffer(float resolution, int cartridge, int position);
// Stores the record line of the nine values as the entry's whole text; a key
// without an entry changes nothing.
void SavePaperRecord(int position, float resolution, int cartridge, int gamma, int bothway, int inkdensity,
                     int delaytime, int feedoffset, int vacuum, int adjustmode, int paperthick, int gap);
// Parses the entry into the nine outputs; a key without an entry leaves them.
void LoadPaperRecord(int position, float resolution, int cartridge, int* gamma, int* bothway, int* inkdensity,
                     int* delaytime, int* feedoffset, int* vacuum, int* adjustmode, int* paperthick, int* gap);
// The DefaultPaperSettings row of a position, resolution and cartridge.
int PaperRecordIndex(int position, float resolution, int cartridge);

// Copies the named paper element of the named section (names without
// brackets) into a store entry: 0, or -1 with the entry unchanged.
int ExtractPaperRecord(const char* text, const char* paper, const char* section, char* entry);
// Fills all forty entries from a valid settings text (or the default text).
void LoadRecordStore(const char* text);

// The settings text buffer := the file text of the store, or of the defaults.
void BuildSettingsText();
void BuildDefaultSettingsText();
