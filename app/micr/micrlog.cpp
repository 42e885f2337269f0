#include "app/micr/micrlog.h"

#include "app/micr/micr_log_file.h"
#include "app/micr/micr_log_line.h"
#include "app/output/scratch_file.h"
#include "image/files/file_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>

namespace {

BOOL ReplaceLogByRename(const char* rewritten_copy, const char* log_path) {
  return MoveFileExA(rewritten_copy, log_path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::atomic<micrlog_testing::ReplaceLogFn> replace_log{&ReplaceLogByRename};

HANDLE OpenForAppending(const char* path) {
  if (!path || !*path) return INVALID_HANDLE_VALUE;
  return OpenFileRetry(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                       FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reading lets other programs read and write the log meanwhile, and waits,
// as appending does, while another holds it to append.
HANDLE OpenForReading(const char* path) {
  if (!path || !*path) return INVALID_HANDLE_VALUE;
  return OpenFileRetry(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// True for an empty file or one whose last byte is a line feed; leaves the
// file pointer at the end.
bool EndsWithLineFeed(HANDLE file) {
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  if (low == INVALID_FILE_SIZE || (low == 0 && high == 0)) return true;
  char last = '\n';
  DWORD read = 0;
  if (SetFilePointer(file, -1, nullptr, FILE_END) != INVALID_SET_FILE_POINTER)
    ReadFile(file, &last, 1, &read, nullptr);
  SetFilePointer(file, 0, nullptr, FILE_END);
  return last == '\n';
}

// The date and time of now as the log shows them: the user's short date, a
// blank and the time.
std::string TimeStamp() {
  auto format = [](auto call) {
    const int size = call(nullptr, 0);
    if (size <= 0) return std::string();
    std::string text(static_cast<std::size_t>(size), '\0');
    const int written = call(text.data(), size);
    text.resize(written > 0 ? static_cast<std::size_t>(written - 1) : 0);
    return text;
  };
  const std::string date = format([](LPSTR out, int size) {
    return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, out, size);
  });
  const std::string time = format([](LPSTR out, int size) {
    return GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, nullptr, nullptr, out, size);
  });
  return date + " " + time;
}

enum class Lookup { kFound, kNotFound, kUnreadable };

// The code line of the first line with the key. A log that does not exist
// holds no key; one that exists but cannot be read is another matter, so that
// a rewrite never takes it for empty.
Lookup FindCodeLine(const char* path, const char* key, std::string* code_line) {
  ScopedHandle log(OpenForReading(path));
  if (!log.valid()) {
    const DWORD error = GetLastError();
    return path && *path && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
               ? Lookup::kNotFound
               : Lookup::kUnreadable;
  }
  MicrLogReader reader(log.get());
  MicrLogFields fields;
  std::string line;
  while (reader.Next(&line)) {
    if (!ParseMicrLogLine(line, &fields) || !MicrLogKeyMatches(fields, key ? key : "")) continue;
    *code_line = fields.values.size() >= 3 ? fields.values[2] : std::string();
    return Lookup::kFound;
  }
  return reader.failed() ? Lookup::kUnreadable : Lookup::kNotFound;
}

// The rewritten log is read by the same programs and users as the old one:
// it gets the old log's permission bits, and its group where we may set it.
void TakePermissionsOf(const char* log_path, const char* copy_path) {
  struct stat log {};
  if (stat(log_path, &log) != 0) return;
  if (chown(copy_path, static_cast<uid_t>(-1), log.st_gid) != 0) {
    // Not a group of ours: the copy keeps the group it was made with.
  }
  chmod(copy_path, log.st_mode & 07777);
}

// Copies the log into a new file beside it, every line through `rewrite`
// (which changes the lines it matches), and puts the copy in the log's place.
// The log stays open for reading until then, so an append waits and goes
// into the new log instead of being lost with the old one. Any failure
// removes the copy and leaves the log as it was.
int RewriteLog(const char* path, const std::function<void(std::string*)>& rewrite) {
  ScopedHandle log(OpenForReading(path));
  if (!log.valid()) return 0;
  std::string copy_path;
  if (!CreateScratchFile(FolderOf(path), &copy_path)) return 0;
  bool complete = false;
  {
    ScopedHandle copy(CreateFileA(copy_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (copy.valid()) {
      MicrLogReader reader(log.get());
      MicrLogWriter writer(copy.get());
      std::string line;
      bool written = true;
      while (written && reader.Next(&line)) {
        rewrite(&line);
        written = writer.WriteLine(line);
      }
      complete = written && !reader.failed() && writer.Flush() && FlushFileBuffers(copy.get());
      complete = copy.Close() && complete;
    }
  }
  if (complete) TakePermissionsOf(path, copy_path.c_str());
  if (complete && replace_log.load()(copy_path.c_str(), path)) return 1;
  DeleteFileA(copy_path.c_str());
  return 0;
}

}  // namespace

namespace micrlog_testing {
ReplaceLogFn SetReplaceLog(ReplaceLogFn replace) {
  return replace_log.exchange(replace ? replace : &ReplaceLogByRename);
}
}  // namespace micrlog_testing

IMPLEMENT_DYNCREATE(CMicrlog, CCmdTarget)

BEGIN_MESSAGE_MAP(CMicrlog, CCmdTarget)
END_MESSAGE_MAP()

CMicrlog::CMicrlog() = default;

CMicrlog::~CMicrlog() {
  Close();
}

int CMicrlog::Open(const char* path) {
  Close();
  m_hFile = OpenForAppending(path);
  return m_hFile != INVALID_HANDLE_VALUE ? 1 : 0;
}

void CMicrlog::Close() {
  if (m_hFile == INVALID_HANDLE_VALUE) return;
  CloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
}

int CMicrlog::AppendEntry(const char* path, const char* key, const char* code_line) {
  const bool own = m_hFile == INVALID_HANDLE_VALUE;
  ScopedHandle opened(own ? OpenForAppending(path) : INVALID_HANDLE_VALUE);
  const HANDLE log = own ? opened.get() : m_hFile;
  if (log == INVALID_HANDLE_VALUE) return 0;
  if (SetFilePointer(log, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) return 0;
  std::string line = FormatMicrLogLine(TimeStamp(), key ? key : "", code_line) + "\r\n";
  // A log whose last line lost its line end (cut short, or edited by hand)
  // would take the new line into that one.
  if (!EndsWithLineFeed(log)) line.insert(0, "\r\n");
  DWORD length_high = 0;
  const DWORD length = GetFileSize(log, &length_high);
  if (length == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
  if (!WriteWhole(log, line)) {
    // A full disk may take part of the line: the log is cut back to the
    // lines it had, so that it never ends in a cut record.
    LONG high = static_cast<LONG>(length_high);
    if (SetFilePointer(log, static_cast<LONG>(length), &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
        GetLastError() == NO_ERROR)
      SetEndOfFile(log);
    return 0;
  }
  SetFilePointer(log, 0, nullptr, FILE_END);
  return 1;
}

int CMicrlog::LookupEntry(const char* path, const char* key, char* buffer, int size) {
  std::string code_line;
  if (FindCodeLine(path, key, &code_line) != Lookup::kFound) return 0;
  if (buffer && size > 0) {
    const std::size_t length = std::min(code_line.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, code_line.data(), length);
    buffer[length] = '\0';
  }
  return 1;
}

int CMicrlog::UpdateEntry(const char* path, const char* key, const char* code_line) {
  std::string found;
  switch (FindCodeLine(path, key, &found)) {
    case Lookup::kUnreadable:
      return 0;
    case Lookup::kNotFound:
      return AppendEntry(path, key, code_line ? code_line : "");
    case Lookup::kFound:
      break;
  }
  const std::string key_text = key ? key : "";
  const std::string new_fields =
      QuoteMicrLogField(key_text) + "," + QuoteMicrLogField(code_line ? code_line : "");
  return RewriteLog(path, [&](std::string* line) {
    MicrLogFields fields;
    if (!ParseMicrLogLine(*line, &fields) || !MicrLogKeyMatches(fields, key_text)) return;
    line->replace(fields.starts[1], std::string::npos, new_fields);
  });
}

int CMicrlog::RenameEntry(const char* path, const char* old_key, const char* new_key) {
  std::string found;
  if (FindCodeLine(path, old_key, &found) != Lookup::kFound) return 0;
  const std::string old_text = old_key ? old_key : "";
  const std::string new_field = QuoteMicrLogField(new_key ? new_key : "") + ",";
  return RewriteLog(path, [&](std::string* line) {
    MicrLogFields fields;
    if (!ParseMicrLogLine(*line, &fields) || !MicrLogKeyMatches(fields, old_text)) return;
    // The fields after the key stay as they stand; a line without a code
    // line ends with the comma.
    const std::string rest = fields.values.size() >= 3 ? line->substr(fields.starts[2]) : std::string();
    line->replace(fields.starts[1], std::string::npos, new_field + rest);
  });
}
