// The driver log: whole lines appended to a file the program names, from any
// thread. Off until the program switches it on.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace kdx {

class DriverLog {
 public:
  ~DriverLog();
  // Names the file; an open file is closed. False when the path is empty.
  bool setFile(std::string path);
  // Switches the log on (opening the file) or off. False when on fails.
  bool enable(bool on);
  bool enabled() const;
  // Appends `text` as one line, without a time stamp (a line of the program's).
  bool writeLine(std::string_view text);
  // Appends one of the driver's own lines, with a time stamp.
  void note(std::string_view text);
  void reset();

 private:
  bool openLocked();
  void closeLocked();
  bool appendLocked(std::string line);

  mutable std::mutex mutex_;
  std::string path_;
  bool enabled_ = false;
  int fd_ = -1;
};

}  // namespace kdx
