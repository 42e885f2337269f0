// The whole of an input file in memory, for the commands that read all of
// it anyway, in one piece and nothing cleared first. A regular file of a
// page or more is read into a page buffer (huge pages where the system has
// them: cheaper than mapping the file's many small pages); a smaller one is
// mapped; standard input or a pipe is read into a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class InputBytes {
 public:
  InputBytes() = default;
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;
  ~InputBytes();

  // Takes in a regular file; false, with nothing said, for anything else
  // (and for an empty file).
  bool Load(const std::string& path);
  // Loads `path`, or reads it when it is not a regular file ("-": standard
  // input). False after a message naming the file.
  bool Read(const std::string& path);

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  bool ReadFrom(int fd, std::size_t size);

  void* mapped_ = nullptr;
  void* page_buffer_ = nullptr;
  std::size_t page_buffer_size_ = 0;
  std::unique_ptr<std::uint8_t[]> read_;  // a pipe's bytes
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};
