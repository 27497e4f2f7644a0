// Settings texts for tests, written out from the file's layout rather than
// by the plug-in's own builder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A record line of nine values, in record order.
inline std::string record_line(const int (&v)[9]) {
  char line[512];
  std::snprintf(line, sizeof line,
                "<gamma>%d</gamma><bothway>%d</bothway><inkdensity>%d</inkdensity><delaytime>%d</delaytime>"
                "<feedoffset>%d</feedoffset><vacuum>%d</vacuum><adjustmode>%d</adjustmode>"
                "<paperthick>%d</paperthick><gap>%d</gap>",
                v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  return line;
}

inline std::string default_record(int paper) {
  constexpr int kThickness[20] = {1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 3, 3, 3, 3};
  return record_line({1, 1, 0, 0, 0, 0, 0, kThickness[paper - 1], 0});
}

// The default file, byte for byte.
inline std::string default_settings_text() {
  std::string text = "<korva>\n";
  for (const char* section : {"dpi360", "dpi720"}) {
    text += std::string("  <") + section + ">\n";
    for (int paper = 1; paper <= 20; ++paper) {
      char open[32], close[32];
      std::snprintf(open, sizeof open, "    <paper%02d>\n", paper);
      std::snprintf(close, sizeof close, "    </paper%02d>\n", paper);
      text += open + ("      " + default_record(paper) + "\n") + close;
    }
    text += std::string("  </") + section + ">\n";
  }
  return text + "</korva>\n";
}

// `text` with its first `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
