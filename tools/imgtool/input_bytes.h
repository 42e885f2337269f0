// The whole of an input file in memory, for the commands that read all of
// it anyway: a regular file is mapped (its pages already in place, no copy,
// no buffer cleared first); standard input or a pipe is read into a buffer.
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

  // Maps a regular file; false, with nothing said, for anything else (and
  // for an empty file).
  bool Map(const std::string& path);
  // Maps `path`, or reads it when it does not map ("-": standard input).
  // False after a message naming the file.
  bool Read(const std::string& path);

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void* mapped_ = nullptr;
  std::unique_ptr<std::uint8_t[]> read_;  // not cleared: only what is read is used
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};
