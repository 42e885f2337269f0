/*
 * Finds the language text for a toolbar command and copies it into the tooltip request itself, so
 * the request holds no pointer into the language table or a local buffer. The text first goes
 * through a bounded narrow copy. A narrow request is filled straight from that copy, a wide one
 * after conversion from the ANSI code page.
 */
#include "app/frames/tooltip_texts.h"

#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/command_ids.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct ToolTip {
  UINT command;
  int text;
};

constexpr ToolTip kToolTips[] = {
    {ID_FILE_OPEN, kTextTipOpen},
    {ID_SAVE_AS, kTextTipSaveAs},
    {ID_FILE_PRINT, kTextTipPrint},
    {ID_FIT_WIDTH, kTextMenuFitWidth},
    {ID_PREV_PAGE, kTextMenuPrevPage},
    {ID_SHOW_HELP, kTextMenuHelp},
    {ID_FIT_WINDOW, kTextMenuFitWindow},
    {ID_ZOOM_IN, kTextMenuZoomIn},
    {ID_ZOOM_OUT, kTextMenuZoomOut},
    {ID_ROTATE_LEFT, kTextMenuRotateLeft},
    {ID_ROTATE_RIGHT, kTextMenuRotateRight},
    {ID_SCAN_PAGE_OVERRIDE, kTextTipScanPageOverride},
    {ID_NEXT_PAGE, kTextMenuNextPage},
    {ID_SCANNER_SETTING, kTextTipScannerSettings},
    {ID_SCAN_BATCH_FILE, kTextTipScanBatchToFile},
    {ID_SCAN_PAGE, kTextTipScanPage},
    {ID_SCANNER_COMMAND, kTextTipScannerCommand},
};

}  // namespace

int ToolTipTextNumber(UINT command) {
  for (const ToolTip& tip : kToolTips) {
    if (tip.command == command) return tip.text;
  }
  // 0 doubles as "no tooltip", so a row of the table must not use text number 0.
  return 0;
}

bool AnswerToolTipRequest(NMHDR* request) {
  if (!request || (request->code != TTN_NEEDTEXTA && request->code != TTN_NEEDTEXTW)) return false;
  const int number = ToolTipTextNumber(static_cast<UINT>(request->idFrom));
  if (number == 0) return false;
  // The text as the tooltip takes it: at most 127 characters.
  char text[128];
  const char* source = GetLangString(number);
  const std::size_t length = std::min(std::strlen(source), sizeof text - 1);
  std::memcpy(text, source, length);
  text[length] = '\0';
  if (request->code == TTN_NEEDTEXTA) {
    auto* ansi = reinterpret_cast<NMTTDISPINFOA*>(request);
    // The narrow field is shorter than the local copy: a text of 100 characters keeps its first 79
    // here, followed by the zero.
    const std::size_t ansi_length = std::min(length, sizeof ansi->szText - 1);
    std::memcpy(ansi->szText, text, ansi_length);
    ansi->szText[ansi_length] = '\0';
  } else {
    auto* wide = reinterpret_cast<NMTTDISPINFOW*>(request);
    constexpr int kField = static_cast<int>(sizeof(NMTTDISPINFOW::szText) / sizeof(WCHAR));
    // 127 characters never give more than 127 wide ones; the field keeps the
    // first 79 of them and a zero.
    WCHAR converted[128];
    // The length of -1 makes the closing zero part of the conversion and of the count, so "Open"
    // gives 5. A failed conversion gives 0; kept is then 1 and the field ends up as an empty
    // string.
    const int count =
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, converted, static_cast<int>(std::size(converted)));
    const int kept = count > 0 ? std::min(count, kField) : 1;
    for (int i = 0; i < kept; ++i) wide->szText[i] = converted[i];
    // Needed when the cut dropped the converted zero: with a count of 101, kept is 80 and element
    // 79 becomes the zero.
    wide->szText[kept - 1] = 0;
  }
  return true;
}
