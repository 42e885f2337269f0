// Carrying a corrected code line to everything that holds the page's old one:
// the MICR log's line, a file name built from the code line, and the TIFF
// description tag. A misread code line renames a customer's cheque image, so
// the rename never deletes anything first: the page file is moved in one step
// onto its new name, and only after the user agreed to replace what stands
// there.
#include "app/application/test_app.h"
#include "app/helpers/path_helpers.h"
#include "app/helpers/show_last_error.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/micr/micr_conf.h"
#include "app/micr/micr_names.h"
#include "app/micr/micr_options.h"
#include "app/micr/micrlog.h"
#include "app/output/overwrite_question.h"
#include "app/settings/product_names.h"
#include "image/tiff/tiff_tags.h"
#include "image/tifftools/tiff_tools.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxPathCharacters = MAX_PATH - 1;
constexpr int kSystemTextSize = MAX_PATH;

bool HasPageMarker(const std::string& entry) {
  int page = 1;
  return EntryWithoutPageMarker(entry, &page) != entry;
}

// The two names reach the same file: one name, or one file under two names
// (a folder that ignores letter case, a second link).
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void CopyName(char* dest, const std::string& name) {
  std::snprintf(dest, MAX_PATH, "%s", name.c_str());
}

}  // namespace

int CTestApp::RenameFileByMicr(const char* code_line, char* new_name) {
  if (new_name) new_name[0] = '\0';
  char safe[128];
  if (!code_line || !new_name || !SanitizeFileName(safe, sizeof safe, code_line)) return -1;
  const int index = m_Scan.m_nCurrentPage;
  if (index < 0 || index >= m_Scan.FileArray.GetSize()) return -1;
  const std::string old_name = static_cast<const char*>(m_Scan.FileArray[index]);
  if (HasPageMarker(old_name)) return 0;  // a page of a multi-page file keeps its file's name

  const std::string name = MicrCorrectedFileName(old_name, safe);
  if (name.size() > kMaxPathCharacters) {
    // Refused, never cut: a shortened name could name another file. The
    // user reads why, as from a move the system refused.
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    ShowLastError(kSystemTextSize);
    return -1;
  }
  if (SameFile(old_name, name)) {
    CopyName(new_name, old_name);  // nothing to move; the page keeps its path
    return 0;
  }
  CopyName(new_name, name);
  if (!ConfirmOverwrite(name.c_str(), &m_Output.m_bAskOverwrite)) return -1;
  if (!MoveFileExA(old_name.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ShowLastError(kSystemTextSize);
    return -1;
  }
  m_Scan.FileArray.SetAt(index, name.c_str());
  return 0;
}

void CTestApp::ApplyMicrCorrection(const char* code_line) {
  if (!code_line) return;
  const int index = m_Scan.m_nCurrentPage;
  if (index < 0 || index >= m_Scan.FileArray.GetSize()) return;
  const std::string entry = static_cast<const char*>(m_Scan.FileArray[index]);
  const MicrOptions micr = ReadMicrOptions();
  const char* log_path = micr.log_file.c_str();
  HWND main_window = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  // The log's failures belong to the review dialog, which stands in front.
  CMicrConf* review = m_Review.m_pMicrConf;
  HWND review_owner = review && review->m_hWnd ? review->m_hWnd : main_window;
  auto log_failed = [&] {
    MessageBoxA(review_owner, GetLangString(kTextMicrLogFailed), GetProductTitle(), MB_OK);
  };

  if (micr.log) {
    CMicrlog log;
    if (!log.UpdateEntry(log_path, entry.c_str(), code_line)) {
      log_failed();
      return;
    }
  }

  std::string page_path = entry;
  if (micr.to_file_name && !HasPageMarker(entry)) {
    char renamed[MAX_PATH] = "";
    if (RenameFileByMicr(code_line, renamed) == 0 && renamed[0] && entry != renamed) {
      if (micr.log) {
        CMicrlog log;
        if (!log.RenameEntry(log_path, entry.c_str(), renamed)) {
          log_failed();
          return;
        }
      }
      page_path = renamed;
    }
  }

  if (micr.to_tag) {
    int page = 1;
    const std::string path = EntryWithoutPageMarker(page_path, &page);
    if (path.size() >= 3 && strcasecmp(path.c_str() + path.size() - 3, "tif") == 0) {
      const auto count = static_cast<std::int32_t>(std::strlen(code_line) + 1);
      if (TiffSetTagInFile(path.c_str(), page, kTiffTagImageDescription, kTiffTypeAscii, count, code_line) !=
          0) {
        MessageBoxA(main_window, GetLangString(kTextSaveFailed), GetProductTitle(), MB_OK);
      }
    }
  }
}
