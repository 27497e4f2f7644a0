/*
 * Keeps paper settings as text records in a static array indexed by resolution and paper, beside a
 * constant table of defaults. LoadRecordStore fills the array from a settings text,
 * SavePaperRecord and LoadPaperRecord format and parse single entries, and the two Build functions
 * write a whole settings text from either source. Entries are reached through
 * GetPaperRecordBuffer, which turns resolution, cartridge and position into an address or null.
 */
#include "paper_records.h"

#include <cstring>
#include <string>

#include "settings_text.h"

namespace {

constexpr int kPaperThickIndex = 7;
constexpr int kSecondResolutionRow = 32;
constexpr float kResolutions[2] = {360.0f, 720.0f};

// Every paper prints at gamma "1.8", both ways, on thickness 1, except the two
// heavier matte papers of each cartridge (2) and the photo papers (3).
constexpr int kDefaultThickness[kPaperCount] = {1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 3, 3, 3, 3};

// Fills the same twenty rows in both halves and leaves the rows between them zero. Paper 6, for
// example, lands in rows 5 and 37, both with thickness 2.
constexpr std::array<Paper_Record_Values, 64> default_rows() {
  std::array<Paper_Record_Values, 64> rows{};
  for (int half : {0, kSecondResolutionRow}) {
    for (int paper = 0; paper < kPaperCount; ++paper) {
      rows[half + paper] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
      rows[half + paper][kPaperThickIndex] = kDefaultThickness[paper];
    }
  }
  return rows;
}

char g_paper_records[2][kPaperCount][kPaperRecordSize];

int resolution_index(float resolution) {
  for (int i = 0; i < 2; ++i) {
    // Exact comparison works because 360 and 720 have exact float forms; a nearby value finds no
    // entry.
    if (resolution == kResolutions[i]) return i;
  }
  return -1;
}

// The cartridge and list position that paper n belongs to.
int cartridge_of(int paper) { return paper <= kMattePaperCount ? 0 : 1; }
// Papers count from 1 and positions from 0 within each cartridge, so paper kMattePaperCount + 1 is
// position 0 of cartridge 1.
int position_of(int paper) { return paper <= kMattePaperCount ? paper - 1 : paper - kMattePaperCount - 1; }

Paper_Record_Values stored_values(int resolution, int paper) {
  // Starts at zero, so a value the parser does not set comes out as 0.
  Paper_Record_Values v{};
  const char* entry = GetPaperRecordBuffer(kResolutions[resolution], cartridge_of(paper), position_of(paper));
  ParsePaperRecord(entry, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  return v;
}

Paper_Record_Values default_values(int resolution, int paper) {
  // Paper 3 at 720 dpi is row 1 * 32 + 3 - 1 = 34.
  return DefaultPaperSettings[resolution * kSecondResolutionRow + paper - 1];
}

// The file layout: root, two sections, twenty paper elements of one record line each.
void build_text(Paper_Record_Values (*values_of)(int resolution, int paper)) {
  // Assembled in a local string and copied at the end only if it fits with its 0; otherwise
  // g_settings_text keeps its earlier content.
  std::string text = "<korva>\n";
  for (int resolution = 0; resolution < 2; ++resolution) {
    text += "  " + OpenTag(kSectionNames[resolution]) + "\n";
    for (int paper = 1; paper <= kPaperCount; ++paper) {
      const Paper_Record_Values v = values_of(resolution, paper);
      text += "    " + OpenTag(PaperTagName(paper)) + "\n";
      text += "      " + FormatPaperRecord(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]) + "\n";
      text += "    " + CloseTag(PaperTagName(paper)) + "\n";
    }
    text += "  " + CloseTag(kSectionNames[resolution]) + "\n";
  }
  text += "</korva>\n";
  // At most 12863 bytes: every value of eleven characters.
  if (text.size() < kSettingsTextSize) std::memcpy(g_settings_text, text.c_str(), text.size() + 1);
}

}  // namespace

const std::array<std::array<int, kPaperRecordValueCount>, 64> DefaultPaperSettings = default_rows();

char* GetPaperRecordBuffer(float resolution, int cartridge, int position) {
  const int index = resolution_index(resolution);
  const int paper = PaperNumber(cartridge, position);
  // PaperNumber gives 0 for a position outside the lists, which must not reach the paper - 1
  // below.
  if (index < 0 || paper == 0) return nullptr;
  return g_paper_records[index][paper - 1];
}

void SavePaperRecord(int position, float resolution, int cartridge, int gamma, int bothway, int inkdensity,
                     int delaytime, int feedoffset, int vacuum, int adjustmode, int paperthick, int gap) {
  char* entry = GetPaperRecordBuffer(resolution, cartridge, position);
  if (!entry) return;
  const std::string line =
      FormatPaperRecord(gamma, bothway, inkdensity, delaytime, feedoffset, vacuum, adjustmode, paperthick, gap);
  std::memcpy(entry, line.c_str(), line.size() + 1);  // under 200 characters
}

void LoadPaperRecord(int position, float resolution, int cartridge, int* gamma, int* bothway, int* inkdensity,
                     int* delaytime, int* feedoffset, int* vacuum, int* adjustmode, int* paperthick, int* gap) {
  const char* entry = GetPaperRecordBuffer(resolution, cartridge, position);
  if (!entry) return;
  ParsePaperRecord(entry, gamma, bothway, inkdensity, delaytime, feedoffset, vacuum, adjustmode, paperthick, gap);
}

int PaperRecordIndex(int position, float resolution, int cartridge) {
  // Checks nothing: any resolution other than 720 counts as 360. Position 2 of cartridge 0 at 720
  // dpi gives 2 + 0 + 32 = 34.
  return position + (cartridge != 0 ? kMattePaperCount : 0) + (resolution == 720.0f ? kSecondResolutionRow : 0);
}

int ExtractPaperRecord(const char* text, const char* paper, const char* section, char* entry) {
  static char section_text[kSettingsTextSize];  // a section of any text that fits the text buffer
  // The section is cut out first because both sections use the same paper tags. The static buffer
  // is overwritten by each call, so calls must not overlap.
  if (ExtractTaggedText(text, OpenTag(section).c_str(), CloseTag(section).c_str(), 0, section_text,
                        sizeof section_text) != 0) {
    return -1;
  }
  return ExtractTaggedText(section_text, OpenTag(paper).c_str(), CloseTag(paper).c_str(), 0, entry, kPaperRecordSize);
}

void LoadRecordStore(const char* text) {
  for (int paper = 1; paper <= kPaperCount; ++paper) {
    for (int resolution = 0; resolution < 2; ++resolution) {
      // The result is not looked at; a paper that is not found leaves its entry as it was.
      ExtractPaperRecord(text, PaperTagName(paper).c_str(), kSectionNames[resolution],
                         GetPaperRecordBuffer(kResolutions[resolution], cartridge_of(paper), position_of(paper)));
    }
  }
}

void BuildSettingsText() { build_text(stored_values); }
void BuildDefaultSettingsText() { build_text(default_values); }
