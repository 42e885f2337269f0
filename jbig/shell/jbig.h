// jbigcodec's interface inside the library and its tests: the public C
// header (include/jbigcodec.h, which declares every export and its records)
// with the platform layer's types, and the C++ names of its constants.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "jbig_types.h"

// The failure result of the exports that return a bitmap or a DIB.
#define JBIG_INVALID_BITMAP (reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(-1)))
#define JBIG_INVALID_DIB (reinterpret_cast<HGLOBAL>(static_cast<std::intptr_t>(-1)))

// The scan-line compressor's states (JbigCompressInfo::state).
inline constexpr std::int32_t kJbigCompressCreated = 100;
inline constexpr std::int32_t kJbigCompressStarted = 101;
