// Reading the MICR log line by line and writing its rewritten copy, through
// file handles, with lines of any length.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Lines of a text file without their ends: a line ends at a line feed, and a
// carriage return just before it is dropped; a last line without a line feed
// counts as a line. Any other byte, a zero byte included, is kept.
class MicrLogReader {
 public:
  explicit MicrLogReader(HANDLE file);
  // The next line; false at the end of the file or when a read fails.
  bool Next(std::string* line);
  bool failed() const { return failed_; }

 private:
  bool Fill();

  HANDLE file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
};

// Buffered writing through a handle; false once any write failed.
class MicrLogWriter {
 public:
  explicit MicrLogWriter(HANDLE file) : file_(file) {}
  bool WriteLine(const std::string& line);  // the line and CR LF
  bool Flush();

 private:
  HANDLE file_;
  std::string pending_;
  bool failed_ = false;
};

// Writes all of text with one call; false unless every byte was written.
bool WriteWhole(HANDLE file, const std::string& text);
