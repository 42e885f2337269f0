// The program log: lines handed to the scanner driver, which writes them into
// its own log file. It is on only when start-up asked for it ("WriteLog") and
// the scanner opened then; callers test IsLogEnabled before logging.
#pragma once

void SetLogEnabled(int enabled);
// 1 when the program log is on, else 0.
int IsLogEnabled();

// Formats one line (printf rules), cut to 1024 characters, and hands it to
// the driver. Does nothing while the scanner is not connected. Returns 0.
int LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
