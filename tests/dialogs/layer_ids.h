// Ids of the dialog layer's test dialog.
#pragma once

// Names the numbers that tie the dialog's template to the handlers and tests that look its
// controls up.
constexpr unsigned IDD_LAYER_TEST = 200;
constexpr int IDC_CHECK = 10;
constexpr int IDC_RADIO_A = 12;
constexpr int IDC_RADIO_B = 13;
constexpr int IDC_LABEL = 14;
constexpr int IDC_RADIO_C = 15;
constexpr int IDC_LIST = 20;
constexpr int IDC_DRAWN_LIST = 21;
constexpr int IDC_EDIT = 30;
constexpr int IDC_SLIDER = 40;
constexpr int IDC_PUSH = 50;
