// Where the coder's bytes go and come from. The context's stream is the real
// end; tests put plain buffers there.
#pragma once

#include <cstddef>
#include <cstdint>

class JbigByteSink {
 public:
  // Writes all n bytes; false when fewer went out.
  virtual bool Write(const std::uint8_t* bytes, std::size_t n) = 0;

 protected:
  ~JbigByteSink() = default;
};

class JbigByteSource {
 public:
  // Reads up to n bytes; the count read, 0 at the end, -1 on an error.
  virtual std::int64_t Read(std::uint8_t* buffer, std::size_t n) = 0;
  // Moves to an absolute position (from the start of the stream); false on failure.
  virtual bool SeekTo(std::uint64_t position) = 0;
  // The current position.
  virtual std::uint64_t Position() const = 0;

 protected:
  ~JbigByteSource() = default;
};
