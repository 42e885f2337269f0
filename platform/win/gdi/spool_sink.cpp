// A print job on a spool printer: each page a PNG file in a private folder
// of the job's own under the spool folder.
#include "../kernel/private_folder.h"
#include "page_sink.h"
#include "png_writer.h"

#include <win/debug_output.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace winplat::gdi {
namespace {

// A folder name made of the document name: letters, digits, blank, dot,
// dash and underscore only, so no name can leave the spool folder.
std::string FolderNameFor(const char* document) {
  std::string name;
  for (const char* p = document ? document : ""; *p && name.size() < 64; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    name.push_back(std::isalnum(c) || c == ' ' || c == '-' || c == '_' || (c == '.' && !name.empty()) ? *p
                                                                                                      : '_');
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return name.empty() ? "job" : name;
}

// Makes the spool folder (private to the user) and a new folder for the job.
bool MakeJobFolder(const std::string& document, int job_id, std::string* folder) {
  const std::string spool = SpoolFolder();
  DWORD error = ERROR_PATH_NOT_FOUND;
  if (!EnsurePrivateFolder(spool, &error)) {
    ::OutputDebugStringA(("Spool folder refused: " + spool + "\n").c_str());
    SetLastError(error);
    return false;
  }
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate = spool + "/" + document + "-" + std::to_string(job_id + attempt);
    if (::mkdir(candidate.c_str(), 0700) == 0) {
      *folder = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) break;
  }
  SetLastError(ErrorFromErrno(errno));
  return false;
}

// Writes one page as a new file (never over an existing one or a link).
bool SpoolPage(const std::string& path, const Raster& page) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(path.c_str());
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  bool written = WritePngFile(file, page);
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    ::unlink(path.c_str());
    SetLastError(ERROR_WRITE_FAULT);
  }
  return written;
}

std::string PageFile(const std::string& folder, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/page-%04d.png", number);
  return folder + name;
}

class SpoolSink : public PageSink {
 public:
  bool Open(const std::string& document, int job_id, PrintedJob* record) override {
    if (!MakeJobFolder(FolderNameFor(document.c_str()), job_id, &folder_)) return false;
    record->folder = folder_;
    pages_ = 0;
    return true;
  }

  bool Page(Raster& page, std::string* file) override {
    *file = PageFile(folder_, pages_ + 1);
    if (!SpoolPage(*file, page)) return false;
    ++pages_;
    return true;
  }

  bool Close() override { return true; }

  // Removes what this job spooled: its own page files and its own folder.
  void Cancel() override {
    for (int n = 1; n <= pages_; ++n) ::unlink(PageFile(folder_, n).c_str());
    ::rmdir(folder_.c_str());
    pages_ = 0;
  }

 private:
  std::string folder_;
  int pages_ = 0;
};

}  // namespace

std::unique_ptr<PageSink> MakeSpoolSink() {
  return std::make_unique<SpoolSink>();
}

}  // namespace winplat::gdi
