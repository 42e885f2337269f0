// CTestDoc: the document of one page window. A page window is opened by a
// name ("Window1" .. "Window4") that names no file: opening reads nothing and
// the name becomes the document's title.
#pragma once

#include <afx/afx.h>

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)

 public:
  CTestDoc();
  ~CTestDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR path) override;
  void Serialize(CArchive& archive) override;

 private:
  DECLARE_MESSAGE_MAP()
};
