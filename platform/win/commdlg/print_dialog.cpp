// PrintDlgA: the print and print-setup dialogs, and the default printer's
// settings without a dialog.
#include <win/commdlg.h>
#include <win/printers.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common_dialog_frame.h"

namespace {

// PrintDlgA stores the dialog's record under this key and the frame procedure finds it by the same
// key.
constexpr char kFrameKey[] = "commdlg.print";
constexpr char kOutOfRange[] = "This value is not within the page range.\nEnter a number between %d and %d.";
constexpr char kBadCopies[] = "Enter a number of copies between 1 and 9999.";
// kBadCopies spells this limit out, so change the two together. It must also fit the signed 16-bit
// dmCopies.
constexpr int kMaxCopies = 9999;

// A whole number in [low, high] typed in a box; false otherwise.
bool ReadNumber(HWND box, long low, long high, long* value) {
  const std::string text = commdlg::WindowText(box);
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // No digits were read, as with an empty box.
  if (end == text.c_str()) return false;
  while (*end == ' ') ++end;
  // Trailing spaces are allowed, other text is not: "12 " gives 12 and "12a" fails. A number too
  // big for long is clamped by strtol to the largest long, which is above the limits used here and
  // so fails as well. *value is written only on success.
  if (*end || v < low || v > high) return false;
  *value = v;
  return true;
}

// dmDeviceName is a fixed array that may be filled to its last byte without a terminator, so the
// length is bounded by CCHDEVICENAME.
std::string DeviceNameOf(const DEVMODEA& dm) {
  return std::string(reinterpret_cast<const char*>(dm.dmDeviceName),
                     strnlen(reinterpret_cast<const char*>(dm.dmDeviceName), CCHDEVICENAME));
}

// Returns a movable block that the caller owns: it must be locked to be read and released with
// GlobalFree. Null when the allocation fails.
HGLOBAL NewBlock(const void* data, std::size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return nullptr;
  std::memcpy(::GlobalLock(block), data, size);
  ::GlobalUnlock(block);
  return block;
}

// New DEVMODE and DEVNAMES blocks for a printer; settings of the previous
// DEVMODE stay when it names the same printer.
bool MakeBlocks(const winplat::PrinterConfig& printer, HGLOBAL previous_mode, HGLOBAL* mode, HGLOBAL* names) {
  DEVMODEA dm{};
  winplat::FillDevMode(printer, &dm);
  // The size check comes before any read, since the block is supplied by the program and may be
  // shorter than a DEVMODEA.
  if (previous_mode && ::GlobalSize(previous_mode) >= sizeof(DEVMODEA)) {
    const auto* old = static_cast<const DEVMODEA*>(::GlobalLock(previous_mode));
    if (old && DeviceNameOf(*old) == printer.name) dm = *old;
    ::GlobalUnlock(previous_mode);
  }
  // Only the public structure is copied into the new block. An old DEVMODE may have announced
  // private driver bytes after it; leaving that count would point readers past the end of the
  // block.
  dm.dmDriverExtra = 0;
  std::vector<char> name_block(winplat::DevNamesSize(printer));
  if (!winplat::FillDevNames(printer, name_block.data(), name_block.size())) return false;
  *mode = NewBlock(&dm, sizeof dm);
  *names = NewBlock(name_block.data(), name_block.size());
  // Both blocks or neither: when one allocation fails the other is freed, and the caller has
  // nothing to clean up.
  if (*mode && *names) return true;
  if (*mode) ::GlobalFree(*mode);
  if (*names) ::GlobalFree(*names);
  return false;
}

// Takes ownership of the new blocks and frees the old ones. Anything still needed from the old
// DEVMODE must have been copied before, which is why MakeBlocks runs first.
void SetBlocks(PRINTDLGA& pd, HGLOBAL mode, HGLOBAL names) {
  if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
  if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
  pd.hDevMode = mode;
  pd.hDevNames = names;
}

// The copies a DEVMODE block holds, or 0.
int DevModeCopies(HGLOBAL block) {
  if (!block || ::GlobalSize(block) < sizeof(DEVMODEA)) return 0;
  const int copies = static_cast<const DEVMODEA*>(::GlobalLock(block))->dmCopies;
  ::GlobalUnlock(block);
  return copies;
}

// The papers a printer offers: a CUPS printer's own, else the sizes every
// printer DC knows.
std::vector<winplat::PaperChoice> PapersOf(const winplat::PrinterConfig& printer) {
  if (!printer.papers.empty()) return printer.papers;
  // Sizes are in tenths of a millimetre, the unit of the DEVMODE fields they end up in: 2100 by
  // 2970 is 210 by 297 mm. The media names are empty because PaperName has its own names for these
  // three.
  return {{DMPAPER_LETTER, "", 2159, 2794, {}},
          {DMPAPER_LEGAL, "", 2159, 3556, {}},
          {DMPAPER_A4, "", 2100, 2970, {}}};
}

// Besides labelling the box, these names are compared when the printer changes, so one paper must
// get the same name for different printers.
std::string PaperName(const winplat::PaperChoice& paper) {
  switch (paper.paper) {
    case DMPAPER_LETTER:
      return "Letter";
    case DMPAPER_LEGAL:
      return "Legal";
    case DMPAPER_A4:
      return "A4";
    default:
      return paper.media;
  }
}

// The printer chosen in the dialog's printer box, or null.
const winplat::PrinterConfig* ChosenPrinter(HWND frame, const std::vector<winplat::PrinterConfig>& printers) {
  const LRESULT index = ::SendMessageA(::GetDlgItem(frame, PRINT_DIALOG_PRINTER), CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is chosen. The index works for the
  // vector because the combo box is filled in vector order and has no CBS_SORT style. The pointer
  // returned points into that vector.
  if (index < 0 || static_cast<std::size_t>(index) >= printers.size()) return nullptr;
  return &printers[static_cast<std::size_t>(index)];
}

// The paper box lists the printer's papers, `wanted` chosen when it is one
// of them, else the printer's own.
void FillPapers(HWND frame, const winplat::PrinterConfig& printer, int wanted) {
  HWND box = ::GetDlgItem(frame, PRINT_DIALOG_PAPER);
  // Only the setup dialog has a paper box, but the frame procedure calls this for the print dialog
  // as well.
  if (!box) return;
  ::SendMessageA(box, CB_RESETCONTENT, 0, 0);
  const std::vector<winplat::PaperChoice> papers = PapersOf(printer);
  // `own` starts at 0, so the first paper is chosen when neither the wanted paper nor the
  // printer's own is in the list.
  int chosen = -1, own = 0;
  for (std::size_t i = 0; i < papers.size(); ++i) {
    ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PaperName(papers[i]).c_str()));
    if (papers[i].paper == wanted) chosen = static_cast<int>(i);
    if (papers[i].paper == printer.paper) own = static_cast<int>(i);
  }
  ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(chosen >= 0 ? chosen : own), 0);
}

// The paper and orientation chosen go into the DEVMODE, the sheet's size
// with them (a printer DC takes its page from these fields).
void StorePaper(HWND frame, const winplat::PrinterConfig& printer, DEVMODEA* dm) {
  // Must be the same list in the same order as FillPapers used for this printer, because the box
  // yields only a position.
  const std::vector<winplat::PaperChoice> papers = PapersOf(printer);
  const LRESULT index = ::SendMessageA(::GetDlgItem(frame, PRINT_DIALOG_PAPER), CB_GETCURSEL, 0, 0);
  if (index >= 0 && static_cast<std::size_t>(index) < papers.size()) {
    const winplat::PaperChoice& paper = papers[static_cast<std::size_t>(index)];
    dm->dmPaperSize = static_cast<SHORT>(paper.paper);
    dm->dmPaperWidth = static_cast<SHORT>(paper.width);
    dm->dmPaperLength = static_cast<SHORT>(paper.length);
    // The dmFields bits tell readers which members hold a value; without them the new size could
    // be ignored. With no paper chosen, the size from MakeBlocks stays and only the orientation
    // below is stored.
    dm->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  }
  const bool landscape =
      ::SendMessageA(::GetDlgItem(frame, PRINT_DIALOG_LANDSCAPE), BM_GETCHECK, 0, 0) == BST_CHECKED;
  dm->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm->dmFields |= DM_ORIENTATION;
}

// With PD_RETURNDC: a DC of the printer the blocks name.
void ReturnDc(PRINTDLGA& pd) {
  // Call this after SetBlocks: the device name and the settings are read from the blocks now in
  // pd.
  if (!(pd.Flags & PD_RETURNDC)) return;
  const std::string device = winplat::DevNamesEntry(pd.hDevNames, &DEVNAMES::wDeviceOffset);
  const DEVMODEA* dm = pd.hDevMode && ::GlobalSize(pd.hDevMode) >= sizeof(DEVMODEA)
                           ? static_cast<const DEVMODEA*>(::GlobalLock(pd.hDevMode))
                           : nullptr;
  // The DEVMODE stays locked during the call because dm points into the block. With no usable
  // block dm is null, and the DC gets the printer's defaults.
  pd.hDC = ::CreateDCA(nullptr, device.c_str(), nullptr, dm);
  if (dm) ::GlobalUnlock(pd.hDevMode);
}

// Answers PD_RETURNDEFAULT without a window. Both handles must be null on entry, as the API
// demands; otherwise the call fails and leaves the caller's blocks alone.
BOOL ReturnDefault(PRINTDLGA& pd) {
  if (pd.hDevMode || pd.hDevNames) {
    commdlg::SetLastCommonDialogError(PDERR_RETDEFFAILURE);
    return FALSE;
  }
  winplat::PrinterConfig printer;
  if (!winplat::DefaultPrinter(&printer)) {
    commdlg::SetLastCommonDialogError(PDERR_NODEFAULTPRN);
    return FALSE;
  }
  HGLOBAL mode = nullptr, names = nullptr;
  if (!MakeBlocks(printer, nullptr, &mode, &names)) {
    commdlg::SetLastCommonDialogError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  SetBlocks(pd, mode, names);
  ReturnDc(pd);
  return TRUE;
}

// OK: the choices checked and stored; false keeps the dialog open.
bool Accept(HWND frame, PRINTDLGA& pd, const std::vector<winplat::PrinterConfig>& printers) {
  const winplat::PrinterConfig* chosen = ChosenPrinter(frame, printers);
  if (!chosen) return false;
  const winplat::PrinterConfig& printer = *chosen;

  const bool setup = (pd.Flags & PD_PRINTSETUP) != 0;
  DWORD range = PD_ALLPAGES;
  // The page numbers start as the caller's own, so they are written back unchanged unless Pages is
  // chosen.
  long from = pd.nFromPage, to = pd.nToPage, copies = 1;
  if (!setup) {
    auto checked = [frame](int id) {
      return ::SendMessageA(::GetDlgItem(frame, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    // The flag is tested along with the button because Pages can be checked and yet disabled, when
    // the caller sets both PD_PAGENUMS and PD_NOPAGENUMS. The range is then all pages.
    if (checked(PRINT_DIALOG_PAGES) && !(pd.Flags & PD_NOPAGENUMS)) {
      range = PD_PAGENUMS;
      const int low = pd.nMinPage, high = pd.nMaxPage;
      if (!ReadNumber(::GetDlgItem(frame, PRINT_DIALOG_FROM), low, high, &from) ||
          !ReadNumber(::GetDlgItem(frame, PRINT_DIALOG_TO), low, high, &to)) {
        // Page limits are 16-bit, so each %d grows from 2 characters to 5 at most; the 24 spare
        // bytes cover that.
        char message[sizeof kOutOfRange + 24];
        std::snprintf(message, sizeof message, kOutOfRange, low, high);
        ::MessageBoxA(frame, message, "Print", MB_OK | MB_ICONWARNING);
        return false;
      }
    } else if (checked(PRINT_DIALOG_SELECTION) && !(pd.Flags & PD_NOSELECTION)) {
      range = PD_SELECTION;
    }
    if (!ReadNumber(::GetDlgItem(frame, PRINT_DIALOG_COPIES), 1, kMaxCopies, &copies)) {
      ::MessageBoxA(frame, kBadCopies, "Print", MB_OK | MB_ICONWARNING);
      return false;
    }
  }

  HGLOBAL mode = nullptr, names = nullptr;
  // The old DEVMODE is passed in so that its settings survive when the printer is the same. Up to
  // here pd is untouched, so each earlier return leaves the caller's data as it was.
  if (!MakeBlocks(printer, pd.hDevMode, &mode, &names)) {
    commdlg::SetLastCommonDialogError(CDERR_MEMALLOCFAILURE);
    ::EndDialog(frame, IDCANCEL);
    // The dialog is already ending with IDCANCEL; returning false keeps the frame procedure from
    // ending it again with IDOK.
    return false;
  }
  auto* dm = static_cast<DEVMODEA*>(::GlobalLock(mode));
  if (setup) StorePaper(frame, printer, dm);
  if (!setup) {
    const bool collate =
        ::SendMessageA(::GetDlgItem(frame, PRINT_DIALOG_COLLATE), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (pd.Flags & PD_USEDEVMODECOPIES) {
      dm->dmCopies = static_cast<short>(copies);
      dm->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
      dm->dmFields |= DM_COPIES | DM_COLLATE;
      // The count now lives in the DEVMODE alone. Leaving it here too would make a program that
      // repeats the job nCopies times print 3 copies as 9.
      pd.nCopies = 1;
    } else {
      pd.nCopies = static_cast<WORD>(copies);
    }
    pd.Flags = collate ? (pd.Flags | PD_COLLATE) : (pd.Flags & ~static_cast<DWORD>(PD_COLLATE));
    // Clears the old range bits before setting the new one. PD_ALLPAGES is zero, so for all pages
    // the clearing is the whole effect.
    pd.Flags = (pd.Flags & ~static_cast<DWORD>(PD_PAGENUMS | PD_SELECTION)) | range;
    pd.nFromPage = static_cast<WORD>(from);
    pd.nToPage = static_cast<WORD>(to);
  }
  ::GlobalUnlock(mode);
  // The block is unlocked before it is handed over, and the DC comes last because ReturnDc reads
  // what SetBlocks stored.
  SetBlocks(pd, mode, names);
  ReturnDc(pd);
  return true;
}

// The dialog's record, kept with its frame window.
struct PrintDialog : winplat::WindowExtension {
  // The program's own structure, not a copy. It outlives the dialog because PrintDlgA doesn't
  // return until the modal loop has ended.
  LPPRINTDLGA pd = nullptr;
  // Kept in the order of the printer box, whose position is used as an index here.
  std::vector<winplat::PrinterConfig> printers;
};

LRESULT CALLBACK PrintDialogFrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && HIWORD(wparam) == CBN_SELCHANGE && LOWORD(wparam) == PRINT_DIALOG_PRINTER) {
    // Another printer: its papers, the current choice kept when it has it.
    auto state = winplat::GetWindowExtensionAs<PrintDialog>(frame, kFrameKey);
    const winplat::PrinterConfig* printer = state ? ChosenPrinter(frame, state->printers) : nullptr;
    if (printer) {
      HWND box = ::GetDlgItem(frame, PRINT_DIALOG_PAPER);
      int wanted = 0;
      if (box) {
        const LRESULT at = ::SendMessageA(box, CB_GETCURSEL, 0, 0);
        // The paper is carried over by name because positions differ between printers: A4 may be
        // third for one and first for the next. This must be read before FillPapers empties the
        // box.
        const std::string name = at >= 0 ? commdlg::WindowText(box) : std::string();
        for (const winplat::PaperChoice& paper : PapersOf(*printer)) {
          if (PaperName(paper) == name) wanted = paper.paper;
        }
      }
      FillPapers(frame, *printer, wanted);
    }
    return 0;
  }
  // BN_CLICKED is 0, so the IDCANCEL command that the dialog manager sends for Escape passes this
  // test as well and closes the dialog like the button.
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    auto state = winplat::GetWindowExtensionAs<PrintDialog>(frame, kFrameKey);
    if (state && LOWORD(wparam) == IDOK) {
      // Accept has already stored the results in pd when this ends the loop; on false the dialog
      // stays open for another try.
      if (Accept(frame, *state->pd, state->printers)) ::EndDialog(frame, IDOK);
      return 0;
    }
    if (state && LOWORD(wparam) == IDCANCEL) {
      ::EndDialog(frame, IDCANCEL);
      return 0;
    }
  }
  return ::DefDlgProcA(frame, message, wparam, lparam);
}

// The printer given in the DEVNAMES (or DEVMODE), the range and the copies.
void FillFrame(HWND frame, const PRINTDLGA& pd, const std::vector<winplat::PrinterConfig>& printers) {
  std::string wanted = winplat::DevNamesEntry(pd.hDevNames, &DEVNAMES::wDeviceOffset);
  // The DEVNAMES entry wins; the DEVMODE's name is used only when that entry is empty.
  if (wanted.empty() && pd.hDevMode && ::GlobalSize(pd.hDevMode) >= sizeof(DEVMODEA)) {
    wanted = DeviceNameOf(*static_cast<const DEVMODEA*>(::GlobalLock(pd.hDevMode)));
    ::GlobalUnlock(pd.hDevMode);
  }
  HWND combo = ::GetDlgItem(frame, PRINT_DIALOG_PRINTER);
  int selected = -1;
  for (std::size_t i = 0; i < printers.size(); ++i) {
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(printers[i].name.c_str()));
    // The default printer is taken only while nothing is selected, but the wanted name replaces
    // it. With the default at 0 and the wanted printer at 2, selected goes 0, then 2; in the other
    // order the default can't displace it.
    if (printers[i].name == wanted || (selected < 0 && printers[i].is_default))
      selected = static_cast<int>(i);
    if (printers[i].name == wanted) wanted.clear();  // found: keep this one
  }
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected < 0 ? 0 : selected), 0);
  // The paper and orientation of the DEVMODE given when it names the
  // printer shown, else the printer's own paper, upright.
  int paper = 0, orientation = DMORIENT_PORTRAIT, collate = DMCOLLATE_FALSE;
  // Needs at least one printer, which PrintDlgA checks before it makes the frame. The fallback to
  // 0 matches the position set in the box above.
  const winplat::PrinterConfig& shown = printers[static_cast<std::size_t>(selected < 0 ? 0 : selected)];
  if (pd.hDevMode && ::GlobalSize(pd.hDevMode) >= sizeof(DEVMODEA)) {
    const auto* dm = static_cast<const DEVMODEA*>(::GlobalLock(pd.hDevMode));
    if (DeviceNameOf(*dm) == shown.name) {
      // Each member counts only when its dmFields bit is set; otherwise the defaults above stay.
      if (dm->dmFields & DM_PAPERSIZE) paper = dm->dmPaperSize;
      if (dm->dmFields & DM_ORIENTATION) orientation = dm->dmOrientation;
      if (dm->dmFields & DM_COLLATE) collate = dm->dmCollate;
    }
    ::GlobalUnlock(pd.hDevMode);
  }
  if (pd.Flags & PD_PRINTSETUP) {
    FillPapers(frame, shown, paper);
    ::CheckRadioButton(frame, PRINT_DIALOG_PORTRAIT, PRINT_DIALOG_LANDSCAPE,
                       orientation == DMORIENT_LANDSCAPE ? PRINT_DIALOG_LANDSCAPE : PRINT_DIALOG_PORTRAIT);
    return;
  }
  // Collation is read from the place that holds the copies: the DEVMODE with PD_USEDEVMODECOPIES,
  // else the PD_COLLATE flag.
  const bool collated =
      (pd.Flags & PD_USEDEVMODECOPIES) ? collate == DMCOLLATE_TRUE : (pd.Flags & PD_COLLATE) != 0;
  ::SendMessageA(::GetDlgItem(frame, PRINT_DIALOG_COLLATE), BM_SETCHECK,
                 collated ? BST_CHECKED : BST_UNCHECKED, 0);

  // All is what remains when neither bit is set, since PD_ALLPAGES is zero and can't be tested. If
  // both bits are set, Pages wins.
  const int range = (pd.Flags & PD_PAGENUMS)    ? PRINT_DIALOG_PAGES
                    : (pd.Flags & PD_SELECTION) ? PRINT_DIALOG_SELECTION
                                                : PRINT_DIALOG_ALL;
  ::SendMessageA(::GetDlgItem(frame, range), BM_SETCHECK, BST_CHECKED, 0);
  if (pd.Flags & PD_NOSELECTION) ::EnableWindow(::GetDlgItem(frame, PRINT_DIALOG_SELECTION), FALSE);
  if (pd.Flags & PD_NOPAGENUMS) {
    for (int id : {PRINT_DIALOG_PAGES, PRINT_DIALOG_FROM, PRINT_DIALOG_TO}) {
      ::EnableWindow(::GetDlgItem(frame, id), FALSE);
    }
  }
  ::SetWindowTextA(::GetDlgItem(frame, PRINT_DIALOG_FROM), std::to_string(pd.nFromPage).c_str());
  ::SetWindowTextA(::GetDlgItem(frame, PRINT_DIALOG_TO), std::to_string(pd.nToPage).c_str());
  // The count comes from the DEVMODE when the program asked for that. A count below 1 is shown as
  // 1, so an untouched box passes the check in Accept.
  int copies = pd.nCopies;
  if ((pd.Flags & PD_USEDEVMODECOPIES) && pd.hDevMode) copies = DevModeCopies(pd.hDevMode);
  ::SetWindowTextA(::GetDlgItem(frame, PRINT_DIALOG_COPIES), std::to_string(copies < 1 ? 1 : copies).c_str());
}

}  // namespace

// Returns TRUE only after OK with the results stored in pd. FALSE means either a cancel or a
// failure, and the common dialog error tells them apart.
extern "C" BOOL WINAPI PrintDlgA(LPPRINTDLGA pd) {
  // Clears the error of an earlier call; otherwise a plain cancel would look like that failure.
  commdlg::SetLastCommonDialogError(0);
  if (!pd) {
    commdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  // Handled before the printers are listed, as this path needs just the default one and shows
  // nothing.
  if (pd->Flags & PD_RETURNDEFAULT) return ReturnDefault(*pd);
  const std::vector<winplat::PrinterConfig> printers = winplat::Printers();
  if (printers.empty()) {
    commdlg::SetLastCommonDialogError(PDERR_NODEFAULTPRN);
    return FALSE;
  }
  const bool setup = (pd->Flags & PD_PRINTSETUP) != 0;
  // Each rectangle is left, top, right, bottom. The combo box's height of 192 includes its
  // dropped-down list, so it may overlap the rows below. A label stands right before its control
  // so that its mnemonic moves the focus there.
  std::vector<commdlg::FrameControl> controls = {
      {-1, "Static", 0, {8, 12, 80, 28}, "Name:"},
      {PRINT_DIALOG_PRINTER, "ComboBox", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {90, 8, 380, 200}, ""},
  };
  if (!setup) {
    // WS_GROUP on All starts the radio group and WS_GROUP on the "from:" label ends it, so the
    // arrow keys and the automatic unchecking stay within the three range buttons. Keep this order
    // when adding controls.
    controls.insert(
        controls.end(),
        {
            {PRINT_DIALOG_ALL,
             "Button",
             WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
             {8, 48, 120, 64},
             "&All"},
            {PRINT_DIALOG_SELECTION, "Button", BS_AUTORADIOBUTTON, {8, 68, 120, 84}, "&Selection"},
            {PRINT_DIALOG_PAGES, "Button", BS_AUTORADIOBUTTON, {8, 88, 120, 104}, "&Pages"},
            {-1, "Static", WS_GROUP, {130, 88, 170, 104}, "from:"},
            {PRINT_DIALOG_FROM, "Edit", WS_TABSTOP | WS_BORDER, {170, 84, 220, 106}, ""},
            {-1, "Static", 0, {230, 88, 260, 104}, "to:"},
            {PRINT_DIALOG_TO, "Edit", WS_TABSTOP | WS_BORDER, {260, 84, 310, 106}, ""},
            {-1, "Static", 0, {8, 124, 120, 140}, "Number of &copies:"},
            {PRINT_DIALOG_COPIES, "Edit", WS_TABSTOP | WS_BORDER, {130, 120, 180, 142}, ""},
            {PRINT_DIALOG_COLLATE, "Button", WS_TABSTOP | BS_AUTOCHECKBOX, {196, 123, 300, 139}, "Co&llate"},
        });
  } else {
    controls.insert(
        controls.end(),
        {
            {-1, "Static", 0, {8, 48, 86, 64}, "Paper si&ze:"},
            {PRINT_DIALOG_PAPER,
             "ComboBox",
             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
             {90, 44, 380, 200},
             ""},
            {-1, "Static", 0, {8, 84, 86, 100}, "Orientation:"},
            {PRINT_DIALOG_PORTRAIT,
             "Button",
             WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
             {90, 84, 190, 100},
             "P&ortrait"},
            {PRINT_DIALOG_LANDSCAPE, "Button", BS_AUTORADIOBUTTON, {200, 84, 320, 100}, "L&andscape"},
        });
  }
  // The buttons are placed from the bottom edge: a height of 150 puts them at 110 to 134, and 200
  // puts them at 160 to 184, below the copies row that ends at 142.
  const int height = setup ? 150 : 200;
  controls.push_back(
      {IDOK, "Button", WS_TABSTOP | BS_DEFPUSHBUTTON, {220, height - 40, 300, height - 16}, "OK"});
  controls.push_back({IDCANCEL, "Button", WS_TABSTOP, {310, height - 40, 390, height - 16}, "Cancel"});

  HWND frame = commdlg::MakeFrame(pd->hwndOwner, setup ? "Print Setup" : "Print", 400, height, controls,
                                  PrintDialogFrameProc);
  if (!frame) {
    commdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  // The controls are placed in the client area: the frame grows by its
  // caption and edges, so the buttons at the bottom show whole.
  commdlg::SizeAndPlace(frame, 400, height);
  auto state = std::make_shared<PrintDialog>();
  state->pd = pd;
  state->printers = printers;
  // Must come before the modal loop, because the frame procedure can act on OK, Cancel or a new
  // printer only once it finds this record.
  winplat::SetWindowExtension(frame, kFrameKey, state);
  winplat::SetDialogIdentity(frame, setup ? PRINT_DIALOG_SETUP_TEMPLATE : PRINT_DIALOG_TEMPLATE, "");
  FillFrame(frame, *pd, printers);
  const LPPRINTHOOKPROC hook = setup ? ((pd->Flags & PD_ENABLESETUPHOOK) ? pd->lpfnSetupHook : nullptr)
                                     : ((pd->Flags & PD_ENABLEPRINTHOOK) ? pd->lpfnPrintHook : nullptr);
  // The hook runs after FillFrame, so it sees the filled controls and its changes to them last. It
  // gets only this one message here, and its return value isn't used.
  if (hook) hook(frame, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(pd));

  const INT_PTR result = winplat::RunModalLoop(frame);
  // The frame may already be gone when the loop returns, so it is tested before it is hidden and
  // destroyed.
  if (::IsWindow(frame)) {
    ::ShowWindow(frame, SW_HIDE);
    ::DestroyWindow(frame);
  }
  return result == IDOK ? TRUE : FALSE;
}
