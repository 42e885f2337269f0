#include "print_job.h"

#include "png_writer.h"
#include "printer_registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace winplat::gdi {
namespace {

int ToPixels(int tenths_of_mm, int dpi) {
  return static_cast<int>((static_cast<long long>(tenths_of_mm) * dpi + 127) / 254);
}

// A folder name made of the document name: letters, digits, blank, dot,
// dash and underscore only, so no name can leave the spool folder.
std::string FolderNameFor(const char* document) {
  std::string name;
  for (const char* p = document ? document : ""; *p && name.size() < 64; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    name.push_back(std::isalnum(c) || c == ' ' || c == '-' || c == '_' || (c == '.' && !name.empty()) ? *p : '_');
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return name.empty() ? "job" : name;
}

// Makes the spool folder (private to the user) and a new folder for the job.
bool MakeJobFolder(const std::string& document, int job_id, std::string* folder) {
  const std::string spool = SpoolFolder();
  std::error_code error;
  std::filesystem::create_directories(spool, error);
  struct stat info;
  if (::lstat(spool.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    SetLastError(ErrorFromErrno(errno ? errno : ENOTDIR));
    return false;
  }
  if (info.st_uid == ::geteuid()) ::chmod(spool.c_str(), 0700);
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

}  // namespace

PrintJob::PrintJob(const PrinterConfig& printer) : printer_(printer) {
  width_ = ToPixels(printer.paper_width, printer.dpi_x);
  height_ = ToPixels(printer.paper_length, printer.dpi_y);
}

PrintJob::~PrintJob() { Abandon(); }

int PrintJob::DeviceCaps(int index) const {
  switch (index) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZRES:
    case PHYSICALWIDTH: return width_;
    case VERTRES:
    case PHYSICALHEIGHT: return height_;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case HORZSIZE: return printer_.paper_width / 10;
    case VERTSIZE: return printer_.paper_length / 10;
    case LOGPIXELSX: return printer_.dpi_x;
    case LOGPIXELSY: return printer_.dpi_y;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    default: return 0;
  }
}

Raster* PrintJob::PageRaster() { return page_open_ ? &page_ : nullptr; }

int PrintJob::StartDoc(HDC /*hdc*/, const DOCINFOA* doc) {
  if (!doc || job_id_ != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  failures_ = CurrentFailures();
  if (failures_.start_doc) {
    SetLastError(failures_.error);
    return SP_ERROR;
  }
  const int id = NewJobId();
  const std::string document = doc->lpszDocName ? doc->lpszDocName : "";
  if (!MakeJobFolder(FolderNameFor(doc->lpszDocName), id, &folder_)) return SP_ERROR;
  job_id_ = id;
  pages_started_ = 0;
  pages_spooled_ = 0;
  PrintedJob record;
  record.id = id;
  record.document = document;
  record.printer = printer_.name;
  record.folder = folder_;
  RecordJob(record);
  return id;
}

int PrintJob::StartPage(HDC /*hdc*/) {
  if (job_id_ == 0 || page_open_) {
    SetLastError(job_id_ == 0 ? ERROR_PRINT_CANCELLED : ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  if (failures_.start_page == ++pages_started_) {
    SetLastError(failures_.error);
    return SP_ERROR;
  }
  Raster page;
  if (!Allocate(page, PixelFormat::Xrgb32, width_, height_, DeviceRowBytes(width_, 32), false)) return SP_ERROR;
  std::memset(page.storage.data(), 0xFF, page.storage.size());
  page_ = std::move(page);
  page_open_ = true;
  return 1;
}

bool PrintJob::AbortRequested(HDC hdc) { return abort_proc_ && !abort_proc_(hdc, 0); }

int PrintJob::EndPage(HDC hdc) {
  if (job_id_ == 0 || !page_open_) {
    SetLastError(job_id_ == 0 ? ERROR_PRINT_CANCELLED : ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  page_open_ = false;
  const int number = pages_started_;
  Raster page = std::move(page_);
  page_ = Raster();
  // The abort procedure is asked while the page is spooled; a job it cancels
  // is dropped whole, as a spooler drops it.
  if (AbortRequested(hdc)) {
    AbortDoc();
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_APPABORT;
  }
  if (failures_.end_page == number) {
    SetLastError(failures_.error);
    return SP_ERROR;
  }
  char name[32];
  std::snprintf(name, sizeof name, "/page-%04d.png", pages_spooled_ + 1);
  const std::string path = folder_ + name;
  if (!SpoolPage(path, page)) return SP_ERROR;
  ++pages_spooled_;
  RecordPage(job_id_, path, page);
  return 1;
}

int PrintJob::EndDoc(HDC hdc) {
  if (job_id_ == 0) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  // A page left open is finished as EndPage would.
  if (page_open_ && EndPage(hdc) <= 0 && job_id_ == 0) return SP_ERROR;
  RecordJobState(job_id_, PrintedJob::State::Ended, false);
  job_id_ = 0;
  return 1;
}

int PrintJob::AbortDoc() {
  if (job_id_ == 0) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  page_open_ = false;
  page_ = Raster();
  // Remove what this job spooled: its own page files and its own folder.
  for (int n = 1; n <= pages_spooled_; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/page-%04d.png", n);
    ::unlink((folder_ + name).c_str());
  }
  ::rmdir(folder_.c_str());
  RecordJobState(job_id_, PrintedJob::State::Aborted, true);
  job_id_ = 0;
  return 1;
}

void PrintJob::Abandon() {
  if (job_id_ != 0) AbortDoc();
}

}  // namespace winplat::gdi
