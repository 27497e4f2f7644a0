/*
 * Builds and takes apart the tagged settings text. Checking runs from the outside in:
 * ValidateDefinitionText copies each resolution section out of the text, CheckPaperRecord copies
 * one paper element out of the section, and ParsePaperRecord reads nine numbers from that element.
 * They all search through FindTaggedSpan, and a missing tag or an inner text too long for its
 * buffer ends the check with 0. FormatPaperRecord goes the other way and shares the element table
 * with the parser, so both agree on tags and order.
 */
#include "settings_text.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "custom_items.h"

// The paper numbers follow the dialogs' paper lists (each ends with an empty name).
static_assert(sizeof Matte_Black_Papers / sizeof Matte_Black_Papers[0] == kMattePaperCount + 1);
static_assert(sizeof Photo_Black_Papers / sizeof Photo_Black_Papers[0] == kPhotoPaperCount + 1);

char g_settings_text[kSettingsTextSize];

namespace {

struct Element {
  const char* open;
  const char* close;
};

// Record order.
constexpr Element kElements[] = {
    {"<gamma>", "</gamma>"},           {"<bothway>", "</bothway>"},       {"<inkdensity>", "</inkdensity>"},
    {"<delaytime>", "</delaytime>"},   {"<feedoffset>", "</feedoffset>"}, {"<vacuum>", "</vacuum>"},
    {"<adjustmode>", "</adjustmode>"}, {"<paperthick>", "</paperthick>"}, {"<gap>", "</gap>"}};
constexpr int kElementCount = sizeof kElements / sizeof kElements[0];

// First position p >= from with the tag there, or -1.
int find_tag(const char* text, int length, const char* tag, int from) {
  // The comparison stops at the text's terminating 0, so a tag cut off by the end of the text does
  // not match and nothing behind the 0 is read.
  const std::size_t tag_length = std::strlen(tag);
  for (int p = from; p < length; ++p) {
    if (std::strncmp(text + p, tag, tag_length) == 0) return p;
  }
  return -1;
}

// The range from tab to carriage return covers the codes 9 to 13. Bytes above 127 are no white
// space, whether char is signed or not.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// White space, an optional sign, then digits up to the first other character;
// no digits give 0. Values beyond 32 bits stop at the nearest limit.
int parse_value(const char* text) {
  while (is_space(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    // Once the value has passed 2147483648 further digits are dropped, so the long long cannot
    // overflow however long the number is. The value is then already beyond both limits:
    // "99999999999" stops growing at 9999999999 and gives INT_MAX.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*text - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

int FindTaggedSpan(const char* text, const char* open, const char* close, int start, int* begin, int* end) {
  const int length = static_cast<int>(std::strlen(text));
  const int p = find_tag(text, length, open, start);
  if (p < 0) return -1;
  // The search for the closing tag begins right behind the opening one, so an empty element is
  // found with begin equal to end. As a value it then parses to 0.
  const int inner = p + static_cast<int>(std::strlen(open));
  if (inner >= length) return -1;
  const int q = find_tag(text, length, close, inner);
  if (q < 0) return -1;
  *begin = inner;
  *end = q;
  return 0;
}

int ExtractTaggedText(const char* text, const char* open, const char* close, int start, char* out,
                      std::size_t out_size) {
  int begin = 0, end = 0;
  if (FindTaggedSpan(text, open, close, start, &begin, &end) != 0) return -1;
  const auto count = static_cast<std::size_t>(end - begin);
  // Equality is refused too, because the terminating 0 needs a byte: a buffer of 100 takes 99
  // characters.
  if (count >= out_size) return -1;
  std::memcpy(out, text + begin, count);
  out[count] = 0;
  return 0;
}

std::string FormatPaperRecord(int gamma, int bothway, int inkdensity, int delaytime, int feedoffset, int vacuum,
                              int adjustmode, int paperthick, int gap) {
  // Values and tags are paired by index alone, so this list must keep the order of kElements, as
  // must the outputs in ParsePaperRecord.
  const int values[kElementCount] = {gamma,  bothway,    inkdensity, delaytime, feedoffset,
                                     vacuum, adjustmode, paperthick, gap};
  std::string line;
  for (int i = 0; i < kElementCount; ++i) {
    char element[200];
    std::snprintf(element, sizeof element, "%s%d%s", kElements[i].open, values[i], kElements[i].close);
    line += element;
  }
  return line;
}

int ParsePaperRecord(const char* record, int* gamma, int* bothway, int* inkdensity, int* delaytime, int* feedoffset,
                     int* vacuum, int* adjustmode, int* paperthick, int* gap) {
  int* const outputs[kElementCount] = {gamma,  bothway,    inkdensity, delaytime, feedoffset,
                                       vacuum, adjustmode, paperthick, gap};
  for (int i = 0; i < kElementCount; ++i) {
    char value[kValueTextSize];
    // Each search starts at the beginning of the record again, which is what lets the elements
    // stand in any order.
    if (ExtractTaggedText(record, kElements[i].open, kElements[i].close, 0, value, sizeof value) != 0) return 0;
    *outputs[i] = parse_value(value);
  }
  return 1;
}

int PaperNumber(int cartridge, int position) {
  const int count = cartridge == 0 ? kMattePaperCount : kPhotoPaperCount;
  if (position < 0 || position >= count) return 0;
  // Photo Black papers are numbered on from the Matte Black ones: position 0 of cartridge 1 gives
  // 0 + 8 + 1 = 9, and position 11 gives 20. No paper has number 0, so callers can take it as a
  // refusal.
  return cartridge == 0 ? position + 1 : position + kMattePaperCount + 1;
}

std::string PaperTagName(int paper) {
  char name[16];
  std::snprintf(name, sizeof name, "paper%02d", paper);
  return name;
}

std::string OpenTag(const std::string& name) { return "<" + name + ">"; }
std::string CloseTag(const std::string& name) { return "</" + name + ">"; }

int CheckPaperRecord(const char* section, int cartridge, int position) {
  const int paper = PaperNumber(cartridge, position);
  if (paper == 0) return 0;
  const std::string name = PaperTagName(paper);
  char record[kCheckedRecordSize];
  // The strings made by OpenTag and CloseTag live until the end of the full expression, so their
  // c_str() pointers stay valid throughout the call.
  if (ExtractTaggedText(section, OpenTag(name).c_str(), CloseTag(name).c_str(), 0, record, sizeof record) != 0) {
    return 0;
  }
  int values[kElementCount];
  return ParsePaperRecord(record, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6],
                          &values[7], &values[8]);
}

int ValidateDefinitionText(const char* text) {
  int begin = 0, end = 0;
  if (FindTaggedSpan(text, "<korva>", "</korva>", 0, &begin, &end) != 0) return 0;
  for (const char* name : kSectionNames) {
    char section[kSectionTextSize];
    // Papers are looked up in this copy and not in the whole text, since both sections use the
    // same names, paper01 to paper20. A section of more than 8191 characters fails the check.
    if (ExtractTaggedText(text, OpenTag(name).c_str(), CloseTag(name).c_str(), 0, section, sizeof section) != 0) {
      return 0;
    }
    for (int position = 0; position < kMattePaperCount; ++position) {
      if (!CheckPaperRecord(section, 0, position)) return 0;
    }
    for (int position = 0; position < kPhotoPaperCount; ++position) {
      if (!CheckPaperRecord(section, 1, position)) return 0;
    }
  }
  return 1;
}
