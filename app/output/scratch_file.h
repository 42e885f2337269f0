// Scratch files beside a file that is being written in one of the user's
// folders (an output folder, the MICR log's folder), so that the finished
// file replaces its target by a rename on the same file system. They are
// hidden (a leading dot) and named so that the program knows its own:
// ".Wox" and eight hexadecimal digits, then ".scandesk-part". A write that is
// killed leaves its scratch file behind; making a scratch file in a folder
// first removes the ones there older than an hour (a younger one may belong
// to a write that is still running in another copy of the program).
#pragma once

#include <string>

inline constexpr char kScratchPrefix[] = ".Wox";
inline constexpr char kScratchSuffix[] = ".scandesk-part";
inline constexpr long kStaleScratchSeconds = 60 * 60;

// The folder of a path: the text before its last '/' or '\\' ("." for a bare
// name, "/" for a file in the root).
std::string FolderOf(const char* path);

// Whether a file name (without folder) is one of our scratch names.
bool IsScratchFileName(const char* name);

// Removes our scratch files in the folder that were last written more than
// kStaleScratchSeconds ago; anything else is left alone.
void RemoveStaleScratchFiles(const std::string& folder);

// Removes the stale scratch files of the folder and makes a new, empty one
// there; its full path into `name`. False when none can be made.
bool CreateScratchFile(const std::string& folder, std::string* name);
