// The OCR log: "ocr.log" in the user's temporary folder, one line per OCR
// text read by a scan worker: "MM/DD/YY HH:MM:SS text" and CR LF, in local
// time. Once the file passes 1 MiB it becomes "ocr0.log" and the older
// generations move up to "ocr4.log", the oldest kept.
#pragma once

#include <windows.h>

#include <cstddef>

// Appends one line; any problem drops it silently. Written by one scan worker
// at a time; other processes holding the file are waited for.
void WriteOcrLog(const char* text, std::size_t length);

// Copies a file of the temporary folder to another name there: the system's
// result (nonzero on success).
BOOL CopyTempFile(const char* source, const char* target, BOOL fail_if_exists);

// The size above which the log moves to the next generation.
inline constexpr DWORD kOcrLogLimit = 0x100000;
