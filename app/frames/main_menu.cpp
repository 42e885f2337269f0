/*
 * Builds the program's menu bar from a fixed table, leaving out items the frame's switches turn
 * off. BuildMainMenu makes one popup for each table entry and AppendItems fills it, calling itself
 * for submenus. Texts are looked up during the build, so another language shows in a bar built
 * afterwards. A popup belongs to the code that made it until it is appended; from then on its
 * parent destroys it, and the failure paths follow that rule. The caller owns the finished bar.
 */
#include "app/frames/main_menu.h"

#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/command_ids.h"

#include <vector>

namespace {

enum class Shown { kAlways, kWithPanelCommand, kWithOverrideScan, kWithSelectScanner };

// An item of a popup: a command with a language text (or a fixed text), a
// separator (command 0 and no submenu), or a submenu with its items.
struct Item {
  int text = 0;
  UINT command = 0;
  Shown shown = Shown::kAlways;
  const char* fixed_text = nullptr;
  // A vector may be declared with the still incomplete Item, which is what lets items nest.
  std::vector<Item> submenu = {};
};

struct Popup {
  int text;
  std::vector<Item> items;
};

// Its defaults, command 0 and an empty submenu, are what AppendItems takes for a separator.
const Item kSeparator{};

// Built at the first call and then kept. It can outlast a change of language because it holds text
// ids, not texts.
const std::vector<Popup>& MenuBarTable() {
  static const std::vector<Popup> table = {
      {kTextMenuFile,
       {{kTextMenuOpen, ID_FILE_OPEN},
        {kTextMenuSaveAs, ID_SAVE_AS},
        kSeparator,
        {kTextMenuPrint, ID_FILE_PRINT},
        {kTextMenuPrintFormat,
         0,
         Shown::kAlways,
         nullptr,
         {{kTextMenuPrintActualSize, ID_PRINT_ACTUAL_SIZE},
          {kTextMenuPrintFitPaper, ID_PRINT_FIT_PAPER},
          {kTextMenuPrintPixel, ID_PRINT_PIXEL}}},
        {kTextMenuPrintSetup, ID_FILE_PRINT_SETUP},
        kSeparator,
        {kTextMenuScannerSettings, ID_SCANNER_SETTING},
        {kTextMenuScanPage, ID_SCAN_PAGE},
        {kTextMenuScanBatchToFile, ID_SCAN_BATCH_FILE},
        {kTextMenuScanPageOverride, ID_SCAN_PAGE_OVERRIDE, Shown::kWithOverrideScan},
        {kTextMenuScanBatchToPrint, ID_SCAN_BATCH_PRINT},
        {kTextMenuCancelScan, ID_CANCEL_SCAN},
        {kTextMenuSelectScanner, ID_SELECT_SCANNER, Shown::kWithSelectScanner},
        kSeparator,
        {kTextMenuExit, ID_APP_EXIT}}},
      {kTextMenuView,
       {{kTextMenuToolbar, ID_VIEW_TOOLBAR},
        {kTextMenuStatusBar, ID_VIEW_STATUS_BAR},
        {kTextMenuZoomIn, ID_ZOOM_IN},
        {kTextMenuZoomOut, ID_ZOOM_OUT},
        {kTextMenuFitWindow, ID_FIT_WINDOW},
        {kTextMenuFitWidth, ID_FIT_WIDTH},
        {kTextMenuRotateLeft, ID_ROTATE_LEFT},
        {kTextMenuRotateRight, ID_ROTATE_RIGHT},
        {kTextMenuPseudoGray, ID_PSEUDO_GRAY},
        {kTextMenuWindows,
         0,
         Shown::kAlways,
         nullptr,
         {{0, ID_VIEW_ONE, Shown::kAlways, "1"},
          {0, ID_VIEW_TWO, Shown::kAlways, "2"},
          {0, ID_VIEW_FOUR, Shown::kAlways, "4"}}},
        {kTextMenuMicrReview, ID_MICR_CONFIRM}}},
      {kTextMenuPage, {{kTextMenuNextPage, ID_NEXT_PAGE}, {kTextMenuPrevPage, ID_PREV_PAGE}}},
      {kTextMenuSettings,
       {{kTextMenuTiffSettings, ID_TIFF_SETTING},
        {kTextMenuJpegSettings, ID_JPEG_SETTING},
        {kTextMenuMicrSettings, ID_MICR_SETTING}}},
      {kTextMenuHelp,
       {{kTextMenuAbout, ID_APP_ABOUT},
        {kTextMenuHelp, ID_SHOW_HELP},
        {kTextMenuImageInfo, ID_IMAGE_INFO},
        {kTextMenuScannerCommand, ID_SCANNER_COMMAND, Shown::kWithPanelCommand}}},
  };
  return table;
}

// Any value but 0 counts as on.
bool IsShown(Shown shown, const MainFrameSwitches& switches) {
  switch (shown) {
    case Shown::kWithPanelCommand:
      return switches.m_bPanelCommand != 0;
    case Shown::kWithOverrideScan:
      return switches.m_bOverrideScan != 0;
    case Shown::kWithSelectScanner:
      return switches.m_bSelectScanner != 0;
    case Shown::kAlways:
      break;
  }
  return true;
}

// A fixed text wins, and the text id, 0 in those items, is then not looked up.
const char* TextOf(const Item& item) {
  return item.fixed_text ? item.fixed_text : GetLangString(item.text);
}

// Appends the items to a popup; false when a menu call fails.
bool AppendItems(HMENU popup, const std::vector<Item>& items, const MainFrameSwitches& switches) {
  for (const Item& item : items) {
    if (!IsShown(item.shown, switches)) continue;
    // Must be tested before the command: an item with a submenu has command 0 too and would
    // otherwise become a separator.
    if (!item.submenu.empty()) {
      HMENU submenu = ::CreatePopupMenu();
      if (!submenu) return false;
      // The submenu is filled first and attached last. If either step fails it still has no
      // parent, so it is destroyed here.
      if (!AppendItems(submenu, item.submenu, switches) ||
          !::AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), TextOf(item))) {
        ::DestroyMenu(submenu);
        return false;
      }
    } else if (item.command == 0) {
      if (!::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr)) return false;
    } else if (!::AppendMenuA(popup, MF_STRING, item.command, TextOf(item))) {
      // The popup may be partly filled at this point; it is left to the caller, which destroys it.
      return false;
    }
  }
  return true;
}

}  // namespace

HMENU BuildMainMenu(const MainFrameSwitches& switches) {
  HMENU bar = ::CreateMenu();
  if (!bar) return nullptr;
  for (const Popup& popup_entry : MenuBarTable()) {
    HMENU popup = ::CreatePopupMenu();
    if (!popup) {
      ::DestroyMenu(bar);
      return nullptr;
    }
    // On failure the popup is not part of the bar yet and needs its own DestroyMenu. Destroying
    // the bar takes the popups already attached with it.
    if (!AppendItems(popup, popup_entry.items, switches) ||
        !::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetLangString(popup_entry.text))) {
      ::DestroyMenu(popup);
      ::DestroyMenu(bar);
      return nullptr;
    }
  }
  return bar;
}
