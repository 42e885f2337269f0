// The numbers of the language texts the program asks for with GetLangString.
//
// This is the one list of them. Every number here is defined in each language
// file of files/, and its shape (format conversions, "|" lists, filter
// tags, length limits) is described in text_shapes.cpp and checked by
// language_files_test.cpp. A new text needs all three: a constant here, a row in
// kTextShapes, and a line in each of the eight language files.
#pragma once

// Menu bar: popups and items. Items may carry one '&' mnemonic; several items
// also serve as toolbar tooltips (zoom, fit, rotate, page and help).
inline constexpr int kTextMenuFile = 1;
inline constexpr int kTextMenuOpen = 2;
inline constexpr int kTextMenuSaveAs = 3;
inline constexpr int kTextMenuPrint = 4;
inline constexpr int kTextMenuPrintFormat = 5;  // submenu of the three layouts
inline constexpr int kTextMenuPrintActualSize = 6;
inline constexpr int kTextMenuPrintFitPaper = 7;
inline constexpr int kTextMenuPrintPixel = 27;
inline constexpr int kTextMenuPrintSetup = 8;
inline constexpr int kTextMenuScannerSettings = 9;  // the driver's own settings dialog
inline constexpr int kTextMenuScanPage = 10;
inline constexpr int kTextMenuScanBatchToFile = 11;
inline constexpr int kTextMenuScanBatchToPrint = 12;
inline constexpr int kTextMenuSelectScanner = 13;
inline constexpr int kTextMenuExit = 14;
inline constexpr int kTextMenuView = 15;
inline constexpr int kTextMenuToolbar = 16;
inline constexpr int kTextMenuStatusBar = 17;
inline constexpr int kTextMenuZoomIn = 18;
inline constexpr int kTextMenuZoomOut = 19;
inline constexpr int kTextMenuFitWindow = 20;
inline constexpr int kTextMenuFitWidth = 21;
inline constexpr int kTextMenuPage = 22;
inline constexpr int kTextMenuNextPage = 23;  // also the MICR review's Next button
inline constexpr int kTextMenuPrevPage = 24;  // also the MICR review's Prev button
inline constexpr int kTextMenuHelp = 25;      // both the Help popup and its Help item
inline constexpr int kTextMenuAbout = 26;
inline constexpr int kTextMenuRotateLeft = 28;
inline constexpr int kTextMenuRotateRight = 29;
inline constexpr int kTextMenuCancelScan = 46;
inline constexpr int kTextMenuPseudoGray = 67;
inline constexpr int kTextMenuWindows = 71;  // submenu of the "1", "2", "4" window counts
inline constexpr int kTextMenuSettings = 72;
inline constexpr int kTextMenuTiffSettings = 73;
inline constexpr int kTextMenuJpegSettings = 75;
inline constexpr int kTextMenuMicrSettings = 336;
inline constexpr int kTextMenuImageInfo = 343;
inline constexpr int kTextMenuMicrReview = 350;
inline constexpr int kTextMenuScannerCommand = 835;
inline constexpr int kTextMenuScanPageOverride = 910;

// Toolbar tooltips of their own (at most 79 bytes each).
inline constexpr int kTextTipOpen = 364;
inline constexpr int kTextTipSaveAs = 365;
inline constexpr int kTextTipScannerSettings = 366;
inline constexpr int kTextTipScanPage = 367;
inline constexpr int kTextTipScanBatchToFile = 368;
inline constexpr int kTextTipPrint = 389;
inline constexpr int kTextTipScannerCommand = 834;
inline constexpr int kTextTipScanPageOverride = 911;

// Buttons shared by several dialogs.
inline constexpr int kTextButtonOk = 83;
inline constexpr int kTextButtonCancel = 82;

// Scanner connection and the main window.
inline constexpr int kTextScannerNotFound = 32;  // also stands in for a driver text that cannot be had
inline constexpr int kTextCloseWhileScanning = 49;
inline constexpr int kTextSuspendQuery = 784;

// Continue dialog (start and end of a batch run) and its feeder choice.
inline constexpr int kTextContinueCaption = 56;
inline constexpr int kTextContinueFeederLabel = 50;
inline constexpr int kTextContinueStart = 53;     // OK at the start of a batch
inline constexpr int kTextContinueContinue = 55;  // OK at the end of a run
inline constexpr int kTextContinueStop = 54;      // Cancel
inline constexpr int kTextFeederFrontOnly = 62;   // first feeder entry: one side
inline constexpr int kTextFeederBothSides = 63;   // second feeder entry: both sides

// Pockets-full dialog: the message, and the label of the list of full pockets
// (followed by three blanks and the pocket digits; at most 247 bytes).
inline constexpr int kTextPocketsMessage = 462;
inline constexpr int kTextPocketsFullList = 843;

// Double-feed dialog.
inline constexpr int kTextDoubleFeedCaption = 839;
inline constexpr int kTextDoubleFeedMessage = 840;
inline constexpr int kTextDoubleFeedContinue = 841;
inline constexpr int kTextDoubleFeedAbort = 842;

// Imprinter warnings: each box shows a headline, "\n\n" and its advice.
inline constexpr int kTextImprinterInkLow = 836;
inline constexpr int kTextImprinterInkLowAdvice = 844;
inline constexpr int kTextImprinterCartridge = 837;
inline constexpr int kTextImprinterCartridgeAdvice = 845;

// Scanner selection dialog.
inline constexpr int kTextSelectScannerCaption = 587;
inline constexpr int kTextSelectScannerMethod = 950;
inline constexpr int kTextSelectScannerAuto = 951;
inline constexpr int kTextSelectScannerSpecified = 952;
inline constexpr int kTextSelectScannerIpAddress = 953;

// Batch to file and Save As: name checks and warnings.
inline constexpr int kTextBadFileName = 160;  // forbidden character, or the folder is missing
inline constexpr int kTextFileNameTooLong = 68;
inline constexpr int kTextPathTooLong = 283;
inline constexpr int kTextMultiPageNoMicrNames = 355;
inline constexpr int kTextNoPrinter = 70;  // formatted without arguments into 128 bytes: no '%'

// File-settings dialog of a batch to file.
inline constexpr int kTextFileSettingsTitle = 212;
inline constexpr int kTextCompressionLabel = 213;
inline constexpr int kTextMultiPageCheck = 214;
inline constexpr int kTextRotateCheck = 215;
// Compression lists, each item ended by '|': bi-level TIFF (index 0 Group 4,
// then uncompressed), grey and colour TIFF (index 0 JPEG, then uncompressed),
// an uncompressed-only list and the JPEG quality presets. The first four also
// label hidden items of the dialog.
inline constexpr int kTextBilevelCompressionList = 205;
inline constexpr int kTextGrayCompressionList = 206;
inline constexpr int kTextUncompressedList = 207;
inline constexpr int kTextJpegQualityList = 208;
// Upper-case tags: a file type whose description, upper-cased, contains one
// of them can hold several pages. Not translated.
inline constexpr int kTextMultiPageTypeTag = 210;
inline constexpr int kTextMultiPageTypeTagAlt = 211;

// Saving pages.
inline constexpr int kTextSaveFailed = 41;  // also a failed rewrite of the TIFF description
inline constexpr int kTextJpegNotForBilevel = 66;
inline constexpr int kTextOutOfMemory = 356;

// Overwrite question.
inline constexpr int kTextOverwriteCaption = 109;
inline constexpr int kTextOverwriteQuestion = 42;
inline constexpr int kTextOverwriteYes = 110;
inline constexpr int kTextOverwriteYesToAll = 111;
inline constexpr int kTextOverwriteNo = 112;

// Opening and showing image files.
inline constexpr int kTextOpenFilter = 98;  // File Open filter: description|pattern|...||
inline constexpr int kTextTooManyFiles = 357;
inline constexpr int kTextCannotShowPage = 65;
inline constexpr int kTextUnreadableImage = 47;
inline constexpr int kTextUnsupportedFileType = 48;

// TIFF options dialog.
inline constexpr int kTextTiffCaption = 78;
inline constexpr int kTextTiffCompressionLabel = 79;
inline constexpr int kTextTiffTabBilevel = 221;
inline constexpr int kTextTiffTabGray = 76;
inline constexpr int kTextTiffTabColor = 77;

// JPEG options dialog. The two end labels are shown as "<<<%s" and "%s>>>".
inline constexpr int kTextJpegCaption = 255;
inline constexpr int kTextJpegPresetGroup = 252;
inline constexpr int kTextJpegHighQuality = 277;
inline constexpr int kTextJpegStandard = 278;
inline constexpr int kTextJpegHighCompression = 279;
inline constexpr int kTextJpegUser = 280;
inline constexpr int kTextJpegSmallerEnd = 236;
inline constexpr int kTextJpegBetterEnd = 281;
inline constexpr int kTextJpegValueGroup = 293;

// MICR settings dialog and the MICR log.
inline constexpr int kTextMicrSettingsCaption = 351;
inline constexpr int kTextMicrToFileName = 338;
inline constexpr int kTextMicrWithPrefix = 339;
inline constexpr int kTextMicrToTag = 337;
inline constexpr int kTextMicrLog = 340;
inline constexpr int kTextMicrLogFileLabel = 353;
inline constexpr int kTextMicrBrowse = 341;
inline constexpr int kTextMicrLogFilterName = 370;  // followed by "(*.csv)|*.csv||": no '|'
inline constexpr int kTextMicrLogFailed = 371;      // also an output name that cannot be built

// MICR review dialog.
inline constexpr int kTextMicrReviewCaption = 352;
inline constexpr int kTextMicrReviewClose = 358;
inline constexpr int kTextMicrReviewNextTip = 142;
inline constexpr int kTextMicrReviewPrevTip = 143;
inline constexpr int kTextMicrCodeChanged = 372;

// Printing progress dialog.
inline constexpr int kTextPrintingCaption = 105;
inline constexpr int kTextPrintingMessage = 106;
inline constexpr int kTextPrintingCancel = 107;

// About box: appended to the product title and a blank in its caption.
inline constexpr int kTextAboutCaption = 131;

// Image information dialog. The resolution is formatted with two %d (x, y).
inline constexpr int kTextImageInfoCaption = 342;
inline constexpr int kTextImageInfoWidth = 344;
inline constexpr int kTextImageInfoHeight = 345;
inline constexpr int kTextImageInfoSamples = 346;
inline constexpr int kTextImageInfoBits = 347;
inline constexpr int kTextImageInfoResolution = 348;
inline constexpr int kTextImageInfoResolutionFormat = 349;
