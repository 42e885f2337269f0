/*
 * Turns result codes into fixed English sentences with a single switch, keeping no state, so it
 * can be called from any thread without a lock.
 */
#include "error_texts.h"

namespace kdx {

// The texts are string literals: they stay valid for the life of the program, and the caller must
// not free or change them.
const char* errorText(KdxResult code) {
  switch (code) {
    // Success has a text as well, so nullptr can only mean an unknown code.
    case kOk:
      return "The operation completed successfully.";
    case kErrGeneral:
      return "The scanner reported an error.";
    case kErrNoScanner:
      return "No scanner was found. Check that the scanner is switched on and connected.";
    case kErrNotConnected:
      return "The scanner is not connected.";
    case kErrInvalidParameter:
      return "The driver was given an invalid parameter.";
    case kErrBusy:
      return "The scanner is busy.";
    case kEndNoPaper:
      return "There is no paper in the feeder.";
    case kErrNotScanning:
      return "No scan is in progress.";
    case kErrPaperJam:
      return "Paper jam. Remove the sheet from the scanner.";
    case kErrDoubleFeed:
      return "Double feed detected. The scan was stopped.";
    case kErrOutOfMemory:
      return "The driver ran out of memory.";
    case kErrFile:
      return "The driver could not read or write a file.";
    case kErrScanStopped:
      return "The scan was stopped.";
    case kErrScanAborted:
      return "The scan was aborted.";
    case kErrBufferTooSmall:
      return "The buffer is too small.";
    case kErrInvalidImage:
      return "The image record is not one the driver handed out.";
    case kErrParameterAccess:
      return "This parameter cannot be used this way.";
    case kErrNotAvailable:
      return "This function is not available.";
    case kErrCoverOpen:
      return "The scanner cover is open.";
    case kErrCancelled:
      return "The settings dialog was cancelled. The settings were not changed.";
    case kErrNotSupported:
      return "The driver does not support this function.";
    case kEndPocketFull:
      return "A pocket is full. Empty the pocket to continue.";
    case kErrDriverNotFound:
      return "The scanner driver could not be loaded.";
    case kErrOpenInProgress:
      return "The scanner is being opened. Try again in a moment.";
    default:
      // KdxFormatString depends on this nullptr to build a text with the number in it. A new
      // result code without a case above ends up here and is shown to the user as unknown.
      return nullptr;
  }
}

}  // namespace kdx
