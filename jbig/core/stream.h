// The byte stream of a context: a named file, or a memory block (the
// caller's block when decoding, a block grown as the coded bytes come when
// encoding). Files and the output block come from the stream's services:
// jbigcodec's Windows shell gives its own (Windows files, the process heap);
// without services a stream works in memory alone, its output in a block of
// its own (freed by jbigStreamDiscardOutput, not by the caller).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "byte_io.h"

inline constexpr std::uint32_t kJbigStreamFailure = 0x80000000u;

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

// An open file of the stream's services.
class JbigFile {
 public:
  virtual ~JbigFile() = default;
  // Bytes moved (fewer than n only at the end of the file when reading), or -1.
  virtual std::int64_t Read(void* buffer, std::uint32_t n) = 0;
  virtual std::int64_t Write(const void* bytes, std::uint32_t n) = 0;
  // The new position, or -1.
  virtual std::int64_t Seek(std::int64_t offset, JbigSeekOrigin origin) = 0;
  // False when closing failed.
  virtual bool Close() = 0;
};

enum class JbigFileMode {
  kCreate,  // created or emptied for writing, not shared
  kRead,    // an existing file, reading shared with other readers
  kUpdate,  // an existing file for reading and writing, not shared
};

struct JbigStreamServices {
  // Opens a named file; null on failure.
  std::unique_ptr<JbigFile> (*openFile)(const char* name, JbigFileMode mode);
  // The size of a named file; -1 when it cannot be opened.
  std::int64_t (*fileSize)(const char* name);
  // The output block grown (allocated when null) and freed.
  void* (*reallocate)(void* block, std::size_t bytes);
  void (*release)(void* block);
};

class JbigStream final : public JbigByteSink, public JbigByteSource {
 public:
  JbigStream() = default;
  JbigStream(const JbigStream&) = delete;
  JbigStream& operator=(const JbigStream&) = delete;
  ~JbigStream();

  bool IsMemory() const { return (mode & kJbigStreamMemory) != 0; }
  // Makes the stream read the given bytes (for the shell: a locked block of
  // the caller, whose handle it keeps).
  void SetMemoryInput(const std::uint8_t* base, std::uint64_t size, void* handle = nullptr);
  void SetMemoryOutput();

  // JbigByteSink / JbigByteSource for the coder.
  bool Write(const std::uint8_t* bytes, std::size_t n) override;
  std::int64_t Read(std::uint8_t* buffer, std::size_t n) override;
  bool SeekTo(std::uint64_t position) override;
  std::uint64_t Position() const override;

  const JbigStreamServices* services = nullptr;
  std::uint32_t mode = 0;
  std::unique_ptr<JbigFile> file;
  std::uint64_t fileSize = 0;  // read mode: taken when the file is opened

  // Memory input.
  const std::uint8_t* memBase = nullptr;
  std::uint64_t memSize = 0;
  std::uint64_t memPos = 0;
  void* memHandle = nullptr;

  // Memory output: a block of the services handed to the caller at the end.
  std::uint8_t* outBlock = nullptr;
  std::uint64_t outCapacity = 0;
  std::uint64_t outSize = 0;
  bool outMapped = false;  // plain output: a mapping rather than a heap block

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
// Frees a memory output block that was not handed on.
void jbigStreamDiscardOutput(JbigStream& s);
void jbigStreamReset(JbigStream& s);
// The size of the input: the memory data size or the file size.
std::uint64_t jbigStreamInputSize(const JbigStream& s);
