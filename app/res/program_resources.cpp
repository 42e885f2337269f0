#include "app/res/program_resources.h"

#include "app/res/dialog_templates.h"
#include "app/res/toolbar_images.h"

#include <afx/toolbar_resource.h>
#include <win/dialog_template.h>
#include <win/resources.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// Menu 128 is the frame's menu only until the frame builds its own from the
// language texts, so it holds just the way out.
const winres::Menu kMainMenu{{
    {MF_POPUP,
     0,
     "&File",
     {{MF_STRING, ID_FILE_OPEN, "&Open...\tCtrl+O"}, {MF_SEPARATOR}, {MF_STRING, ID_APP_EXIT, "E&xit"}}},
    {MF_POPUP, 0, "&Help", {{MF_STRING, ID_APP_ABOUT, "&About..."}}},
}};

// Zoom by the plus and minus characters as typed, open and print with Ctrl,
// scroll with the arrow keys.
const winres::Accelerators kAccelerators{{
    {0, '+', ID_ZOOM_IN},
    {0, '-', ID_ZOOM_OUT},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY, VK_UP, ID_SCROLL_UP},
    {FVIRTKEY, VK_DOWN, ID_SCROLL_DOWN},
    {FVIRTKEY, VK_LEFT, ID_SCROLL_LEFT},
    {FVIRTKEY, VK_RIGHT, ID_SCROLL_RIGHT},
}};

// The main window's icon: a white sheet with a folded corner and a few dark
// text lines on a blue ground.
winres::Icon MakeMainIcon() {
  constexpr std::uint32_t kGround = 0xFF1F5FA8;
  constexpr std::uint32_t kSheet = 0xFFFFFFFF;
  constexpr std::uint32_t kFold = 0xFFC8D4E4;
  constexpr std::uint32_t kLine = 0xFF303030;
  winres::Icon icon;
  icon.pixels.assign(static_cast<std::size_t>(icon.width * icon.height), kGround);
  for (int y = 3; y < 29; ++y) {
    for (int x = 7; x < 25; ++x) {
      const int corner = (x - 18) - (y - 3);  // the top right corner is folded
      if (corner > 0) continue;
      std::uint32_t colour = corner == 0 ? kFold : kSheet;
      if (y >= 12 && y <= 24 && y % 3 == 0 && x >= 10 && x < 22) colour = kLine;
      icon.pixels[static_cast<std::size_t>(y * icon.width + x)] = colour;
    }
  }
  return icon;
}

// The MICR review's step icons: a sheet with text lines on a clear ground,
// and over it a green arrow pointing right (the next page) or left.
winres::Icon MakeStepIcon(bool right) {
  constexpr std::uint32_t kClear = 0x00000000;
  constexpr std::uint32_t kEdge = 0xFF606060;
  constexpr std::uint32_t kSheet = 0xFFFFFFFF;
  constexpr std::uint32_t kLine = 0xFF9090A0;
  constexpr std::uint32_t kArrow = 0xFF1E8C32;
  winres::Icon icon;
  icon.pixels.assign(static_cast<std::size_t>(icon.width * icon.height), kClear);
  auto put = [&](int x, int y, std::uint32_t colour) {
    if (!right) x = icon.width - 1 - x;
    icon.pixels[static_cast<std::size_t>(y * icon.width + x)] = colour;
  };
  for (int y = 2; y < 30; ++y) {
    for (int x = 6; x < 26; ++x) {
      const bool edge = x == 6 || x == 25 || y == 2 || y == 29;
      const bool line = y >= 6 && y <= 26 && y % 4 == 2 && x >= 9 && x < 23;
      put(x, y, edge ? kEdge : line ? kLine : kSheet);
    }
  }
  // The arrow: a shaft across the sheet's middle and a head to one side.
  for (int y = 13; y < 19; ++y) {
    for (int x = 3; x < 20; ++x) put(x, y, kArrow);
  }
  for (int step = 0; step < 9; ++step) {
    for (int y = 7 + step; y < 25 - step; ++y) put(20 + step, y, kArrow);
  }
  return icon;
}

// A toolbar's resource: its buttons and the bitmap of their images.
AFX_TOOLBAR_RESOURCE ToolbarResource(UINT id, std::span<const UINT> buttons,
                                     const std::vector<std::uint32_t>& bitmap) {
  constexpr std::size_t kImagePixels = static_cast<std::size_t>(kToolbarImageSize) * kToolbarImageSize;
  return {id,
          kToolbarImageSize,
          kToolbarImageSize,
          buttons.data(),
          static_cast<int>(buttons.size()),
          bitmap.data(),
          static_cast<int>(bitmap.size() / kImagePixels)};
}

// The main window's title, and the page windows' document strings (window
// title, document name, file type name).
constexpr char kMainTitle[] = "Pagedesk for QX-335k/770k";
constexpr char kPageDocumentStrings[] = "\nPage\nPage\n\n\nScandesk.Page\nPage";

// The program's version block. The About box reads its file version from the
// Japanese string table (language 0x0411, code page 0x04B0).
const winres::VersionInfo kVersionInfo{{1, 0, 0, 0},
                                       {1, 0, 0, 0},
                                       0x0411,
                                       0x04B0,
                                       {{"CompanyName", "Tarsk Electronics Inc."},
                                        {"FileDescription", "Pagedesk for QX-335k/770k"},
                                        {"FileVersion", "1.0.0.0"},
                                        {"InternalName", "scandesk"},
                                        {"OriginalFilename", "scandesk"},
                                        {"ProductName", "Pagedesk for QX-335k/770k"},
                                        {"ProductVersion", "1.0.0.0"}}};

}  // namespace

std::span<const UINT> ToolbarButtons(UINT toolbar_id) {
  switch (toolbar_id) {
    case IDR_MAINFRAME:
      return kToolbarMainButtons;
    case IDR_TOOLBAR_NO_PANEL:
      return kToolbarNoPanelButtons;
    case IDR_TOOLBAR_OVERRIDE:
      return kToolbarOverrideButtons;
    default:
      return {};
  }
}

void RegisterProgramResources() {
  static const std::vector<std::uint32_t> main_bitmap = ToolbarBitmap(kToolbarMainButtons);
  static const std::vector<std::uint32_t> no_panel_bitmap = ToolbarBitmap(kToolbarNoPanelButtons);
  static const std::vector<std::uint32_t> override_bitmap = ToolbarBitmap(kToolbarOverrideButtons);
  static const AFX_TOOLBAR_RESOURCE toolbars[] = {
      ToolbarResource(IDR_MAINFRAME, kToolbarMainButtons, main_bitmap),
      ToolbarResource(IDR_TOOLBAR_NO_PANEL, kToolbarNoPanelButtons, no_panel_bitmap),
      ToolbarResource(IDR_TOOLBAR_OVERRIDE, kToolbarOverrideButtons, override_bitmap),
  };
  AfxRegisterToolBarResources(toolbars, static_cast<int>(std::size(toolbars)));
  static const winres::Icon main_icon = MakeMainIcon();
  static const winres::Icon previous_icon = MakeStepIcon(false);
  static const winres::Icon next_icon = MakeStepIcon(true);
  winres::RegisterMenu(IDR_MAINFRAME, &kMainMenu);
  winres::RegisterAccelerators(IDR_MAINFRAME, &kAccelerators);
  winres::RegisterIcon(IDR_MAINFRAME, &main_icon);
  winres::RegisterIcon(IDI_MICR_PREV, &previous_icon);
  winres::RegisterIcon(IDI_MICR_NEXT, &next_icon);
  winres::RegisterString(IDR_MAINFRAME, kMainTitle);
  winres::RegisterString(IDR_TESTTYPE, kPageDocumentStrings);
  winres::RegisterVersionInfo(&kVersionInfo);
  winres::RegisterDialogTemplates({
      OverwriteDialogTemplate(),
      FileSettingsDialogTemplate(),
      TiffSettingDialogTemplate(),
      MicrSettingDialogTemplate(),
      JpegSettingDialogTemplate(),
      PrintingDialogTemplate(),
      AboutDialogTemplate(),
      ImageInfoDialogTemplate(),
      SelectScannerDialogTemplate(),
      MicrConfDialogTemplate(),
      ContinueDialogTemplate(),
      PocketsFullDialogTemplate(),
      DoubleFeedDialogTemplate(),
  });
}
