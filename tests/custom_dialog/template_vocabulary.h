// The words in which the dialogs' templates are written down, turned into the
// window classes and styles of a resource template, so that a table of
// controls reads as a person describes the dialog.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "wide.h"
#include "win32/controls.h"
#include "win32/mfc.h"
#include "win32/resources.h"

struct Control_Kind {
  const char16_t* class_name;
  DWORD style;  // the style bits that make the kind
};

// A kind named in a template table; unknown words fail the test that asks.
inline Control_Kind control_kind(const std::string& kind) {
  static const struct {
    const char* word;
    Control_Kind kind;
  } kinds[] = {
      {"group box", {u"BUTTON", BS_GROUPBOX}},
      {"automatic check box", {u"BUTTON", BS_AUTOCHECKBOX}},
      {"automatic radio button", {u"BUTTON", BS_AUTORADIOBUTTON}},
      {"push button", {u"BUTTON", BS_PUSHBUTTON}},
      {"default push button", {u"BUTTON", BS_DEFPUSHBUTTON}},
      {"default button", {u"BUTTON", BS_DEFPUSHBUTTON}},
      {"static text", {u"STATIC", SS_LEFT}},
      {"static text, sunken", {u"STATIC", SS_LEFT | SS_SUNKEN}},
      {"drop-down list", {u"COMBOBOX", CBS_DROPDOWNLIST}},
      // Fixed-height owner-drawn entries that keep their strings, scrolled.
      {"colour list", {u"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL}},
      {"edit", {u"EDIT", 0}},
      {"slider", {u"msctls_trackbar32", 0}},
  };
  for (const auto& k : kinds) {
    if (kind == k.word) return k.kind;
  }
  ADD_FAILURE() << "no such kind of control: " << kind;
  return {u"", 0};
}

// A comma-separated list of styles, as "vertical scroll bar, group, tab stop".
inline DWORD listed_styles(const std::string& styles) {
  static const struct {
    const char* word;
    DWORD style;
  } words[] = {
      {"tab stop", WS_TABSTOP},
      {"group", WS_GROUP},
      {"vertical scroll bar", WS_VSCROLL},
      {"border", WS_BORDER},
      {"horizontal auto-scroll", ES_AUTOHSCROLL},
      {"automatic ticks", TBS_AUTOTICKS},
      {"no automatic ticks", 0},
  };
  DWORD style = 0;
  std::istringstream list(styles);
  for (std::string word; std::getline(list >> std::ws, word, ',');) {
    bool known = false;
    for (const auto& w : words) {
      if (word == w.word) {
        style |= w.style;
        known = true;
      }
    }
    if (!known) ADD_FAILURE() << "no such style: " << word;
  }
  return style;
}

// The template of `id` as the dialog finds it: in the resource module current
// for the plug-in's code.
inline const rc::Dialog* plug_in_template(UINT id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return rc::find_dialog(AfxGetResourceHandle(), id);
}

// A test-name part of a control's kind or text, as "DropDownList" or
// "Minus50": words joined, signs spelt out.
inline std::string name_part(std::string text) {
  for (std::size_t at; (at = text.find("->")) != std::string::npos;) text.replace(at, 2, " Arrow ");
  std::string name;
  bool word_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      name += static_cast<char>(word_start ? std::toupper(c) : c);
      word_start = false;
      continue;
    }
    if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) name += "Minus";
    if (c == '%') name += "Percent";
    word_start = true;
  }
  return name;
}

inline std::string id_part(int id) { return id < 0 ? "NoId" : "Id" + std::to_string(id); }
