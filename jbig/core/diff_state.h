// Working state of a differential layer while it is coded or decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "diff_typical.h"

// The contexts' registers of the two reduced lines under the byte pair of
// reduced byte m, read by both lines of a pair (see jbigDiffLowRegisters).
struct JbigDiffLowPair {
  std::uint32_t even;  // byte 2m
  std::uint32_t odd;   // byte 2m + 1
};

struct JbigDiffState {
  // Typical-prediction marks of the reduced line under the pair being coded:
  // one byte per byte of the reduced line, a bit set where that reduced pixel
  // is uniform (its colour is the pixel's own). 64 reduced pixels are marked
  // at once.
  std::unique_ptr<std::uint8_t[]> uniform;
  JbigNeighbourCache neighbours;  // of the reduced lines the marks are made from
  // The registers of each reduced byte whose byte pair a typical pair's
  // first line coded, for its second line.
  std::unique_ptr<JbigDiffLowPair[]> lowPairs;
  // The encoder's deterministic prediction of the pair being coded, one word
  // per reduced byte (jbigDiffDpPairCodes).
  std::unique_ptr<std::uint64_t[]> dpCodes;
  std::int64_t pair = 0;  // the line pair being coded (k)

  // The marks, the kept registers (and the encoder's DP codes) for a layer
  // whose reduced image is lowWidth wide; false when memory is short.
  bool Allocate(std::uint32_t lowWidth, bool withDpCodes) {
    const std::uint64_t entries = jbigMarkEntries(lowWidth);
    uniform.reset(new (std::nothrow) std::uint8_t[entries]);
    lowPairs.reset(new (std::nothrow) JbigDiffLowPair[entries]);
    if (withDpCodes) dpCodes.reset(new (std::nothrow) std::uint64_t[entries]);
    return uniform && lowPairs && (!withDpCodes || dpCodes) && neighbours.Reset(lowWidth);
  }
  void Release() {
    uniform.reset();
    lowPairs.reset();
    dpCodes.reset();
  }
};
