// The byte stream of a context: a file through its handle, or a memory block
// (the caller's global block when decoding, a process-heap block when
// encoding).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "byte_io.h"

enum : std::uint32_t {
  kJbigStreamRead = 0x02,
  kJbigStreamWrite = 0x04,
  kJbigStreamMemory = 0x10,
};

enum : int {
  kJbigStreamOk = 0,
  kJbigStreamWriteFailed = 2,
  kJbigStreamOpenFailed = 3,
};

enum class JbigSeekOrigin { Begin, Current, End };

class JbigStream final : public JbigByteSink, public JbigByteSource {
 public:
  JbigStream() = default;
  JbigStream(const JbigStream&) = delete;
  JbigStream& operator=(const JbigStream&) = delete;
  ~JbigStream();

  bool IsMemory() const { return (mode & kJbigStreamMemory) != 0; }
  // Makes the stream read the given bytes (a locked block of the caller).
  void SetMemoryInput(const std::uint8_t* base, std::uint64_t size, HGLOBAL handle);
  void SetMemoryOutput();

  // JbigByteSink / JbigByteSource for the coder.
  bool Write(const std::uint8_t* bytes, std::size_t n) override;
  std::int64_t Read(std::uint8_t* buffer, std::size_t n) override;
  bool SeekTo(std::uint64_t position) override;
  std::uint64_t Position() const override;

  std::uint32_t mode = 0;
  HANDLE file = nullptr;
  std::uint64_t fileSize = 0;  // read mode: taken when the file is opened

  // Memory input.
  const std::uint8_t* memBase = nullptr;
  std::uint64_t memSize = 0;
  std::uint64_t memPos = 0;
  HGLOBAL memHandle = nullptr;

  // Memory output: a process-heap block handed to the caller at the end.
  std::uint8_t* outBlock = nullptr;
  std::uint64_t outCapacity = 0;
  std::uint64_t outSize = 0;

  std::uint64_t filePos = 0;  // the file's position, kept so seeks can be skipped
  int error = kJbigStreamOk;
  std::string name;
};

// Each returns 0 on success and kJbigStreamFailure (or -1 where noted) on failure.
std::uint32_t jbigStreamOpenWrite(JbigStream& s);
std::uint32_t jbigStreamOpenRead(JbigStream& s);  // -1 when the size cannot be taken
std::uint32_t jbigStreamOpenFile(JbigStream& s);  // read-only reopen; 1 for memory
std::uint32_t jbigStreamOpenUpdate(JbigStream& s);
// n, or -1 when not all of it was written.
std::int64_t jbigStreamWrite(JbigStream& s, const void* bytes, std::size_t n);
// A file: bytes read, -1 when none (end included). Memory: bytes copied, 0 at the end.
std::int64_t jbigStreamRead(JbigStream& s, void* buffer, std::size_t n);
// The new position, or -1.
std::int64_t jbigStreamSeek(JbigStream& s, std::int64_t offset, JbigSeekOrigin origin);
// Copies n bytes from the source's offset to the destination; 0 or kJbigStreamFailure.
std::uint32_t jbigStreamCopy(JbigStream& dst, JbigStream& src, std::uint64_t offset, std::uint64_t n);
void jbigStreamClose(JbigStream& s);
void jbigStreamReset(JbigStream& s);
// The size of the input: the memory data size or the file size.
std::uint64_t jbigStreamInputSize(const JbigStream& s);
