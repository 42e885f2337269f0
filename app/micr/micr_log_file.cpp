/*
 * Moves log text between file handles and lines in blocks of 64 KB. Next takes lines out of the
 * buffer between pos_ and end_ and calls Fill when that range is used up, so a line may span
 * several reads. WriteLine gathers text that Flush hands to WriteWhole, so Flush must be called
 * after the last line. A failure is remembered, and later calls return false.
 */
#include "app/micr/micr_log_file.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

MicrLogReader::MicrLogReader(HANDLE file) : file_(file), buffer_(kChunk) {}

bool MicrLogReader::Fill() {
  if (at_end_ || failed_) return false;
  DWORD read = 0;
  if (!ReadFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &read, nullptr)) {
    failed_ = true;
    return false;
  }
  pos_ = 0;
  end_ = read;
  if (read == 0) at_end_ = true;
  return read > 0;
}

bool MicrLogReader::Next(std::string* line) {
  line->clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      // The end of the file (or a failure): a last line without line feed.
      return any && !failed_;
    }
    any = true;
    const char* start = buffer_.data() + pos_;
    const char* stop = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (!stop) {
      line->append(start, end_ - pos_);
      pos_ = end_;
      continue;
    }
    line->append(start, static_cast<std::size_t>(stop - start));
    pos_ += static_cast<std::size_t>(stop - start) + 1;
    // Looked for in the gathered line, not in the buffer, so a CR LF split across two reads is
    // still dropped whole.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
  }
}

bool WriteWhole(HANDLE file, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, INT_MAX));
    DWORD written = 0;
    // A write of zero bytes counts as a failure, because done would not advance and the loop would
    // not end.
    if (!WriteFile(file, text.data() + done, part, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

bool MicrLogWriter::WriteLine(const std::string& line) {
  if (failed_) return false;
  pending_ += line;
  pending_ += "\r\n";
  if (pending_.size() >= kChunk) return Flush();
  return true;
}

bool MicrLogWriter::Flush() {
  if (failed_) return false;
  if (!pending_.empty() && !WriteWhole(file_, pending_)) failed_ = true;
  pending_.clear();
  return !failed_;
}
