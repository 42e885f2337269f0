// The MICR review's work on the current page of the page list: finding its
// code line, and carrying a corrected code line to its log line, file name
// and TIFF description. User-interface thread only.
#pragma once

class CTestApp;

// The current page's code line, from where the MICR settings put it: the
// TIFF description, then the MICR log, then the file name; empty when none
// has it. buffer holds 128 bytes.
void FindMicrOfCurrentFile(CTestApp& app, char* buffer);
// Tag 270 of that page (from 1) of a TIFF file into buffer (cut to size - 1
// characters); the buffer stays as it was when the file, page or tag is not
// there or the tag is implausibly large.
void ReadTiffDescription(const char* path, int page, char* buffer, int size);
// The code line between the last two '$' of the name's file-name part into
// buffer (128 bytes, cut to 127 characters): empty without a '$'; untouched
// when the only '$' that counts starts the file name.
void GetMicrFromFileName(const char* name, char* buffer);
// Renames the current page's file after the corrected code line and puts the
// new name into its page-list entry: 0 or -1. new_name (MAX_PATH bytes)
// receives the new name as soon as it is known; when the name already names
// the page file nothing is moved (0, the old name). A page of a multi-page
// file is never renamed (0, new_name empty).
int RenameFileByMicr(CTestApp& app, const char* code_line, char* new_name);
// Carries a corrected code line to the current page's log line, file name
// and description tag, as the MICR settings say.
void ApplyMicrCorrection(CTestApp& app, const char* code_line);
