// Finding a page's code line for the MICR review: in the page's TIFF
// description, in the MICR log, or in the page file's name, in that order and
// only where the MICR settings say the program puts it.
#include "app/application/test_app.h"
#include "app/micr/micr_conf.h"
#include "app/micr/micr_names.h"
#include "app/micr/micr_options.h"
#include "app/micr/micrlog.h"
#include "image/tiff/tiff_file.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kCodeLineBytes = 128;
// A code line is a short text; a description larger than this is not one of
// ours and is not read at all.
constexpr int kMaxDescriptionBytes = 64 * 1024;

bool EndsWithIgnoringCase(const std::string& text, const char* ending) {
  const std::size_t n = std::strlen(ending);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, ending) == 0;
}

}  // namespace

void CTestApp::ReadTiffDescription(const char* path, int page, char* buffer, int size) {
  if (!path || !buffer || size <= 0) return;
  CTiffFile tiff;
  CTiffFile* handle = tiff.TiffOpen(path, "r");
  if (!handle) return;
  if (tiff.TiffSetPage(handle, page) == 0) {
    const int bytes = tiff.TiffGetTagSize(handle, kTiffTagImageDescription);
    if (bytes > 0 && bytes <= kMaxDescriptionBytes) {
      std::vector<char> value(static_cast<std::size_t>(bytes) + 1, '\0');
      std::uint16_t type = 0;
      if (tiff.TiffGetTag(handle, kTiffTagImageDescription, &type, bytes, value.data()) == 0) {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s", value.data());
      }
    }
  }
  tiff.TiffClose(handle);
}

void CTestApp::GetMicrFromFileName(const char* name, char* buffer) {
  if (!name || !buffer) return;
  const std::string_view path(name);
  const std::string_view file_name = path.substr(FileNameStart(path));
  const std::size_t last = file_name.rfind('$');
  if (last == std::string_view::npos) {
    buffer[0] = '\0';
    return;
  }
  if (last == 0) return;
  const std::size_t before = file_name.rfind('$', last - 1);
  const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
  const std::string_view code = file_name.substr(start, last - start);
  std::snprintf(buffer, kCodeLineBytes, "%.*s",
                static_cast<int>(std::min<std::size_t>(code.size(), kCodeLineBytes - 1)), code.data());
}

void CTestApp::FindMicrOfCurrentFile(char* buffer) const {
  buffer[0] = '\0';
  const int index = m_Scan.m_nCurrentPage;
  if (index < 0 || index >= m_Scan.FileArray.GetSize()) return;
  const std::string entry = static_cast<const char*>(m_Scan.FileArray[index]);
  int page = 1;
  const std::string path = EntryWithoutPageMarker(entry, &page);

  const MicrOptions micr = ReadMicrOptions();
  if (micr.to_tag && EndsWithIgnoringCase(path, ".tif")) {
    ReadTiffDescription(path.c_str(), page, buffer, kCodeLineBytes);
  }
  if (micr.log && buffer[0] == '\0') {
    CMicrlog::LookupEntry(micr.log_file.c_str(), entry.c_str(), buffer, kCodeLineBytes);
  }
  if (micr.to_file_name && buffer[0] == '\0') GetMicrFromFileName(entry.c_str(), buffer);
}

void CTestApp::ShowMicrOfCurrentFile() {
  char code_line[kCodeLineBytes];
  FindMicrOfCurrentFile(code_line);
  if (m_Review.m_pMicrConf) m_Review.m_pMicrConf->SetCode(code_line);
}
