#include "app/document/test_doc.h"

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
END_MESSAGE_MAP()

CTestDoc::CTestDoc() = default;

CTestDoc::~CTestDoc() = default;

BOOL CTestDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

BOOL CTestDoc::OnOpenDocument(LPCSTR) { return TRUE; }

void CTestDoc::Serialize(CArchive&) {}
