/*
 * Builds the scenario that serves when no file supplies one, two devices and twelve synthetic
 * sheets, numbering each new sheet on from those already in the list.
 */
#include <cstdio>

#include "scenario.h"

namespace kdx {

void appendSyntheticSheets(Scenario& scenario, int count) {
  for (int i = 0; i < count; ++i) {
    Sheet sheet;
    sheet.number = static_cast<int>(scenario.sheets.size()) + 1;
    // Sheet 1 gives 4455000 + 17, so its line reads T021000021T 0004455017O 0001.
    char codeLine[64];
    // Transit field, account and cheque number in the usual order of a code line.
    std::snprintf(codeLine, sizeof codeLine, "T021000021T %010dO %04d", 4455000 + sheet.number * 17,
                  sheet.number);
    sheet.codeLine = codeLine;
    char ocr[64];
    std::snprintf(ocr, sizeof ocr, "PAYEE %d CHEQUE %04d", sheet.number, sheet.number);
    sheet.ocrText = ocr;
    scenario.sheets.push_back(std::move(sheet));
  }
}

Scenario defaultScenario() {
  Scenario s;
  s.devices = {
      {"QX-770k", "QX770K-000101", "", "", 1},
      {"QX-770k", "QX770K-000102", "Ethernet", "192.168.0.77", 2},
  };
  appendSyntheticSheets(s, 12);
  return s;
}

}  // namespace kdx
