/*
 * Describes each language text by one constant row and checks texts that are to serve as printf
 * formats. The macros fill the rows, and TextShapes hands the whole table out for reading.
 * IsFormatFor does not look at the table: its caller names the conversions it will feed,
 * FormatConversions extracts those the text holds, and the two must match letter for letter.
 */
#include "app/language/text_shapes.h"

#include "app/language/text_ids.h"

#include <cctype>
#include <cstring>

namespace {

// Tooltips are copied into an 80-character field, the end zero included.
constexpr int kTooltipBytes = 79;

// The row macros take the name from the constant itself with #id, so name and number cannot drift
// apart. The values follow the field order of TextShape: id, name, kind, conversions, items,
// max_bytes.
#define PLAIN(id) \
  { id, #id, TextKind::kPlain, "", 0, 0 }
// The limit counts bytes without the end zero. Where a text is joined with others, the row
// subtracts their length: 259 - 3 - 9 leaves 247 for the pocket list, and 127 - 15 leaves 112 for
// the log filter name, "(*.csv)|*.csv||" being 15 characters.
#define PLAIN_MAX(id, max) \
  { id, #id, TextKind::kPlain, "", 0, max }
#define MENU(id) \
  { id, #id, TextKind::kMenu, "", 0, 0 }
// For a menu text that is also shown as a tooltip: it may keep its '&' but must fit the tooltip
// field too.
#define MENU_TIP(id) \
  { id, #id, TextKind::kMenu, "", 0, kTooltipBytes }
#define TIP(id) \
  { id, #id, TextKind::kPlain, "", 0, kTooltipBytes }
// Conversions are given as bare letters, "dd" for two %d. This macro sets no length limit, so a
// format that needs one is written out as a full row, as kTextNoPrinter is.
#define FORMAT(id, conversions) \
  { id, #id, TextKind::kFormat, conversions, 0, 0 }
// Items counts the entries, each with its own '|': 2 stands for a text like "a|b|".
#define LIST(id, items) \
  { id, #id, TextKind::kList, "", items, 0 }
#define TAG(id) \
  { id, #id, TextKind::kUpperTag, "", 0, 0 }
// Counts pairs, not parts: 5 pairs are ten parts ended by '|' and one closing '|', eleven bars in
// all.
#define FILTER(id, pairs) \
  { id, #id, TextKind::kFilter, "", pairs, 0 }

// The place of a row is not its text number (number 1 is at index 0), so a row has to be found by
// its id. The name must match the constant in text_ids.h, which the test compares.
constexpr TextShape kTextShapes[] = {
    // Menu bar.
    MENU(kTextMenuFile),
    MENU(kTextMenuOpen),
    MENU(kTextMenuSaveAs),
    MENU(kTextMenuPrint),
    MENU(kTextMenuPrintFormat),
    MENU(kTextMenuPrintActualSize),
    MENU(kTextMenuPrintFitPaper),
    MENU(kTextMenuPrintPixel),
    MENU(kTextMenuPrintSetup),
    MENU(kTextMenuScannerSettings),
    MENU(kTextMenuScanPage),
    MENU(kTextMenuScanBatchToFile),
    MENU(kTextMenuScanBatchToPrint),
    MENU(kTextMenuSelectScanner),
    MENU(kTextMenuExit),
    MENU(kTextMenuView),
    MENU(kTextMenuToolbar),
    MENU(kTextMenuStatusBar),
    MENU_TIP(kTextMenuZoomIn),
    MENU_TIP(kTextMenuZoomOut),
    MENU_TIP(kTextMenuFitWindow),
    MENU_TIP(kTextMenuFitWidth),
    MENU(kTextMenuPage),
    MENU_TIP(kTextMenuNextPage),
    MENU_TIP(kTextMenuPrevPage),
    MENU_TIP(kTextMenuHelp),
    MENU(kTextMenuAbout),
    MENU_TIP(kTextMenuRotateLeft),
    MENU_TIP(kTextMenuRotateRight),
    MENU(kTextMenuCancelScan),
    MENU(kTextMenuPseudoGray),
    MENU(kTextMenuWindows),
    MENU(kTextMenuSettings),
    MENU(kTextMenuTiffSettings),
    MENU(kTextMenuJpegSettings),
    MENU(kTextMenuMicrSettings),
    MENU(kTextMenuImageInfo),
    MENU(kTextMenuMicrReview),
    MENU(kTextMenuScannerCommand),
    MENU(kTextMenuScanPageOverride),

    // Toolbar tooltips.
    TIP(kTextTipOpen),
    TIP(kTextTipSaveAs),
    TIP(kTextTipScannerSettings),
    TIP(kTextTipScanPage),
    TIP(kTextTipScanBatchToFile),
    TIP(kTextTipPrint),
    TIP(kTextTipScannerCommand),
    TIP(kTextTipScanPageOverride),

    // Shared buttons.
    PLAIN(kTextButtonOk),
    PLAIN(kTextButtonCancel),

    // Scanner connection and the main window.
    PLAIN(kTextScannerNotFound),
    PLAIN(kTextCloseWhileScanning),
    PLAIN(kTextSuspendQuery),

    // Continue dialog.
    PLAIN(kTextContinueCaption),
    PLAIN(kTextContinueFeederLabel),
    PLAIN(kTextContinueStart),
    PLAIN(kTextContinueContinue),
    PLAIN(kTextContinueStop),
    PLAIN(kTextFeederFrontOnly),
    PLAIN(kTextFeederBothSides),

    // Pockets-full dialog: the list label, three blanks and up to three
    // "n  " must fit 259 characters.
    PLAIN(kTextPocketsMessage),
    PLAIN_MAX(kTextPocketsFullList, 259 - 3 - 9),

    // Double-feed dialog.
    PLAIN(kTextDoubleFeedCaption),
    PLAIN(kTextDoubleFeedMessage),
    PLAIN(kTextDoubleFeedContinue),
    PLAIN(kTextDoubleFeedAbort),

    // Imprinter warnings.
    PLAIN(kTextImprinterInkLow),
    PLAIN(kTextImprinterInkLowAdvice),
    PLAIN(kTextImprinterCartridge),
    PLAIN(kTextImprinterCartridgeAdvice),

    // Scanner selection dialog.
    PLAIN(kTextSelectScannerCaption),
    PLAIN(kTextSelectScannerMethod),
    PLAIN(kTextSelectScannerAuto),
    PLAIN(kTextSelectScannerSpecified),
    PLAIN(kTextSelectScannerIpAddress),

    // Name checks and batch warnings.
    PLAIN(kTextBadFileName),
    PLAIN(kTextFileNameTooLong),
    PLAIN(kTextPathTooLong),
    PLAIN(kTextMultiPageNoMicrNames),
    // Formatted, without arguments, into 128 bytes.
    {kTextNoPrinter, "kTextNoPrinter", TextKind::kFormat, "", 0, 127},

    // File-settings dialog.
    PLAIN(kTextFileSettingsTitle),
    PLAIN(kTextCompressionLabel),
    PLAIN(kTextMultiPageCheck),
    PLAIN(kTextRotateCheck),
    LIST(kTextBilevelCompressionList, 2),
    LIST(kTextGrayCompressionList, 2),
    LIST(kTextUncompressedList, 1),
    LIST(kTextJpegQualityList, 3),
    TAG(kTextMultiPageTypeTag),
    TAG(kTextMultiPageTypeTagAlt),

    // Saving pages.
    PLAIN(kTextSaveFailed),
    PLAIN(kTextJpegNotForBilevel),
    PLAIN(kTextOutOfMemory),

    // Overwrite question.
    PLAIN(kTextOverwriteCaption),
    PLAIN(kTextOverwriteQuestion),
    PLAIN(kTextOverwriteYes),
    PLAIN(kTextOverwriteYesToAll),
    PLAIN(kTextOverwriteNo),

    // Opening and showing image files.
    FILTER(kTextOpenFilter, 5),
    PLAIN(kTextTooManyFiles),
    PLAIN(kTextCannotShowPage),
    PLAIN(kTextUnreadableImage),
    PLAIN(kTextUnsupportedFileType),

    // TIFF options dialog.
    PLAIN(kTextTiffCaption),
    PLAIN(kTextTiffCompressionLabel),
    PLAIN(kTextTiffTabBilevel),
    PLAIN(kTextTiffTabGray),
    PLAIN(kTextTiffTabColor),

    // JPEG options dialog.
    PLAIN(kTextJpegCaption),
    PLAIN(kTextJpegPresetGroup),
    PLAIN(kTextJpegHighQuality),
    PLAIN(kTextJpegStandard),
    PLAIN(kTextJpegHighCompression),
    PLAIN(kTextJpegUser),
    PLAIN(kTextJpegSmallerEnd),
    PLAIN(kTextJpegBetterEnd),
    PLAIN(kTextJpegValueGroup),

    // MICR settings dialog and log. The filter name is followed by
    // "(*.csv)|*.csv||" in a filter of at most 127 characters.
    PLAIN(kTextMicrSettingsCaption),
    PLAIN(kTextMicrToFileName),
    PLAIN(kTextMicrWithPrefix),
    PLAIN(kTextMicrToTag),
    PLAIN(kTextMicrLog),
    PLAIN(kTextMicrLogFileLabel),
    PLAIN(kTextMicrBrowse),
    PLAIN_MAX(kTextMicrLogFilterName, 127 - 15),
    PLAIN(kTextMicrLogFailed),

    // MICR review dialog.
    PLAIN(kTextMicrReviewCaption),
    PLAIN(kTextMicrReviewClose),
    TIP(kTextMicrReviewNextTip),
    TIP(kTextMicrReviewPrevTip),
    PLAIN(kTextMicrCodeChanged),

    // Printing progress dialog.
    PLAIN(kTextPrintingCaption),
    PLAIN(kTextPrintingMessage),
    PLAIN(kTextPrintingCancel),

    // About box.
    PLAIN(kTextAboutCaption),

    // Image information dialog.
    PLAIN(kTextImageInfoCaption),
    PLAIN(kTextImageInfoWidth),
    PLAIN(kTextImageInfoHeight),
    PLAIN(kTextImageInfoSamples),
    PLAIN(kTextImageInfoBits),
    PLAIN(kTextImageInfoResolution),
    FORMAT(kTextImageInfoResolutionFormat, "dd"),
};

}  // namespace

// A view of the constant table, valid for the life of the process; nothing is copied.
std::span<const TextShape> TextShapes() {
  return kTextShapes;
}

// Letters are appended, not assigned, so the caller passes an empty string; after false it may
// still hold the letters found before the bad conversion. "%d of %5.1f%%" gives "df".
bool FormatConversions(std::string_view text, std::string& letters) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    // Steps over the '%'. For "%%" the index stays on the second sign and the loop moves past it,
    // so that sign cannot start a conversion. A single '%' at the end of the text fails the check
    // of the letter below.
    if (++i < text.size() && text[i] == '%') continue;
    while (i < text.size() && std::strchr("-+ #0", text[i])) ++i;
    // A width and a precision of up to three digits each: a wider field
    // would only make the program write padding for a long time.
    for (int part = 0; part < 2 && i < text.size(); ++part) {
      // The first pass reads the width and the second the precision, which needs its '.'. In
      // "%.2f" the first pass finds no digits and the second takes ".2".
      if (part == 1) {
        if (text[i] != '.') break;
        ++i;
      }
      int digits = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
      // "%999d" passes and "%1000d" does not.
      if (digits > 3) return false;
    }
    // strchr also finds the end zero of its list, so a zero byte in the text has to be ruled out
    // first. Size modifiers and '*' fail here because they are not in the list: "%ld" stops at the
    // 'l'.
    if (i >= text.size() || text[i] == '\0' || !std::strchr("diouxXeEfFgGaAcsp", text[i])) return false;
    letters += text[i];
  }
  // A text without conversions is valid too and leaves letters as it was.
  return true;
}

// The null test must come first, since a string_view cannot be built from a null pointer. The
// comparison is by letter and order: "%d x %d" fits "dd", while "%i" does not fit "d" although
// both take an int. Empty conversions accept only a text whose '%' signs are all doubled.
bool IsFormatFor(const char* text, std::string_view conversions) {
  std::string letters;
  return text && FormatConversions(text, letters) && letters == conversions;
}
