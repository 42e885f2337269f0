/*
 * Records a kept page in two parallel lists and moves four counters on by one.
 */
#include "app/scanning/kept_pages.h"

#include "app/application/test_app.h"

#include <cstdio>

void ListKeptPage(CTestApp& app, const char* path, const char* code_line) {
  app.m_Scan.FileArray.Add(path);
  app.m_Scan.MicrList.Add(code_line ? code_line : "");
  char line[48];
  // Read after the addition: the first page in an empty list prints 1.
  std::snprintf(line, sizeof line, "FileArray num %d\n", static_cast<int>(app.m_Scan.FileArray.GetSize()));
  OutputDebugStringA(line);
  ++app.m_Scan.m_nCurrentPage;
  ++app.m_Scan.m_nPageCount;
  ++app.m_Output.m_OutputName.m_nWindowCounter;
  ++app.m_Output.m_nFileCounter;
}
