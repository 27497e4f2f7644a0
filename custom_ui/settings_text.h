// The "Advanced Definitions" settings text: per resolution a section of twenty
// paper elements, each holding one record of nine tagged values. The reader is
// lenient (any order, text around, first occurrence wins); the writer makes
// one fixed layout (paper_records.h).
#pragma once

#include <cstddef>
#include <string>

// The buffer of the whole text and its terminating 0.
inline constexpr std::size_t kSettingsTextSize = 34816;
// Inner texts that the reader takes, each with its terminating 0: a resolution
// section, a paper element while the text is checked, one value.
inline constexpr std::size_t kSectionTextSize = 8192;
inline constexpr std::size_t kCheckedRecordSize = 1024;
inline constexpr std::size_t kValueTextSize = 100;

inline constexpr int kMattePaperCount = 8;
inline constexpr int kPhotoPaperCount = 12;
inline constexpr int kPaperCount = kMattePaperCount + kPhotoPaperCount;

// The resolution sections, 360 then 720 dpi.
inline constexpr const char* kSectionNames[2] = {"dpi360", "dpi720"};

// The settings text read at start-up, the default text, or the text built to
// be written; always 0-terminated.
extern char g_settings_text[kSettingsTextSize];

// Finds the first `open` at or after `start` and the first `close` after it:
// 0 with the inner text's begin and end, or -1.
int FindTaggedSpan(const char* text, const char* open, const char* close, int start, int* begin, int* end);
// As FindTaggedSpan, and copies the inner text into `out`; -1 also when the
// inner text and its 0 do not fit `out_size`, so a foreign text never
// overruns a buffer.
int ExtractTaggedText(const char* text, const char* open, const char* close, int start, char* out,
                      std::size_t out_size);

// The record line: the nine elements in record order, values in "%d" form.
std::string FormatPaperRecord(int gamma, int bothway, int inkdensity, int delaytime, int feedoffset, int vacuum,
                              int adjustmode, int paperthick, int gap);
// 1 with the nine values, or 0 at the first missing element (the values
// before it are delivered).
int ParsePaperRecord(const char* record, int* gamma, int* bothway, int* inkdensity, int* delaytime, int* feedoffset,
                     int* vacuum, int* adjustmode, int* paperthick, int* gap);

// Paper 1..8 is a Matte Black position (cartridge 0), 9..20 a Photo Black
// one (any other cartridge); 0 for a position outside the cartridge's list.
int PaperNumber(int cartridge, int position);
// "paper01" .. "paper20".
std::string PaperTagName(int paper);
// "<name>" and "</name>".
std::string OpenTag(const std::string& name);
std::string CloseTag(const std::string& name);

// 1 when the section holds the paper element of (cartridge, position) with a
// complete record.
int CheckPaperRecord(const char* section, int cartridge, int position);
// 1 when the text has a root and both sections with all twenty complete
// records; values are not range-checked.
int ValidateDefinitionText(const char* text);
