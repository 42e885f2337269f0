// Why a coded row or strip did not decode: what the decoders hand their
// callers besides the result codes, so that a damaged page can say what
// failed and where.
#pragma once

#include <cstdint>

namespace fax {

enum class FaxFailure : std::uint8_t {
  kNone = 0,
  kArguments,         // a width, stride, stream or output the decoder cannot use
  kBadCode,           // a code not allowed at that point of the row
  kRowTooLong,        // a run or mode carries the row past its width
  kMovesBack,         // a vertical or pass mode would move a0 to the left
  kTooManyChanges,    // more changing elements than a row of the width can hold
  kUncompressedMode,  // uncompressed mode without a 1 within 11 bits, or left early
  kNoEol,             // compression 3: a code where the row's EOL belongs
  kDataEnded,         // the coded data ends inside the row
  kCodeTooLong,       // the row's code is longer than the decoder's window
  kNoEofb,            // the rows are complete but EOFB does not follow them
};

// A few words for the debug output, e.g. "bad code".
const char* fax_failure_text(FaxFailure failure);

// The outcome of a strip: the failure and the row (counted from 0 in the
// strip) that it met; a missing EOFB is met at the row after the last.
struct FaxStripResult {
  FaxFailure failure = FaxFailure::kNone;
  int row = 0;

  bool ok() const { return failure == FaxFailure::kNone; }
  bool operator==(const FaxStripResult&) const = default;
};

}  // namespace fax
