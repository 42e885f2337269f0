/*
 * Builds the document, frame and view behind one window from runtime classes, and tracks which
 * documents are open. OpenDocumentFile runs the sequence: it makes the document, then the frame,
 * fills the document and last gives the views their first update. The base AddDocument and
 * RemoveDocument keep only the document's back pointer; CMultiDocTemplate adds the list that
 * positions walk and CloseAllDocuments empties.
 */
#include <afx/doc_template.h>

#include <afx/document.h>
#include <afx/frame_wnd.h>
#include <afx/mdi_wnd.h>
#include <afx/view.h>
#include <afx/win_app.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resource_id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class,
                           const CRuntimeClass* view_class)
    : m_nIDResource(resource_id),
      m_pDocClass(doc_class),
      m_pFrameClass(frame_class),
      m_pViewClass(view_class) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::AddDocument(CDocument* document) {
  document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
  document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  CDocument* document = DYNAMIC_DOWNCAST(CDocument, object);
  // The downcast yields null for an object of another class as well as for no object, so whatever
  // was made is deleted through its CObject pointer.
  if (!document) {
    delete object;
    return nullptr;
  }
  AddDocument(document);
  return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
  // The context carries the view class and the document into LoadFrame. It lives on this stack, so
  // its address is good only during that call.
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = document;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  // A frame whose window fails deletes itself.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
    return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL make_visible) {
  frame->InitialUpdateFrame(document, make_visible);
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing changes the list, so each round starts again at the front. The loop ends because the
  // front document either leaves the list in its destructor or is removed below.
  for (;;) {
    POSITION pos = GetFirstDocPosition();
    CDocument* document = pos ? GetNextDoc(pos) : nullptr;
    if (!document) return;
    document->OnCloseDocument();
    // A document that is not deleted on closing leaves the list all the same.
    pos = GetFirstDocPosition();
    if (pos && GetNextDoc(pos) == document) RemoveDocument(document);
  }
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents are not deleted here. Clearing the back pointer keeps a later document destructor
  // from calling RemoveDocument on a template that is gone.
  for (CDocument* document : documents_) document->m_pDocTemplate = nullptr;
}

void CMultiDocTemplate::AddDocument(CDocument* document) {
  CDocTemplate::AddDocument(document);
  documents_.push_back(document);
}

void CMultiDocTemplate::RemoveDocument(CDocument* document) {
  CDocTemplate::RemoveDocument(document);
  documents_.remove(document);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const {
  return documents_.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& position) const {
  // A position is the index plus one, which leaves null free to mean the end. With two documents,
  // 1 gives the first and becomes 2, and 2 gives the second and becomes null.
  const std::size_t index = reinterpret_cast<std::uintptr_t>(position) - 1;
  if (!position || index >= documents_.size()) {
    position = nullptr;
    return nullptr;
  }
  CDocument* document = *std::next(documents_.begin(), static_cast<std::ptrdiff_t>(index));
  position = index + 1 < documents_.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
  return document;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document) {
  document->SetTitle("Untitled");
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR path, BOOL make_visible) {
  CDocument* document = CreateNewDocument();
  if (!document) return nullptr;
  // While it is being made the document must not close itself when a failed
  // view leaves it.
  const BOOL auto_delete = document->m_bAutoDelete;
  document->m_bAutoDelete = FALSE;
  CFrameWnd* frame = CreateNewFrame(document, nullptr);
  // Restored before the open can fail, since the failure path below counts on the document
  // deleting itself.
  document->m_bAutoDelete = auto_delete;
  if (!frame) {
    delete document;
    return nullptr;
  }
  BOOL opened;
  if (path == nullptr) {
    SetDefaultTitle(document);
    opened = document->OnNewDocument();
  } else {
    opened = document->OnOpenDocument(path);
    if (opened) document->SetPathName(path);
  }
  if (!opened) {
    // Taking the frame down takes the view and so the document along.
    frame->DestroyWindow();
    return nullptr;
  }
  InitialUpdateFrame(frame, document, make_visible);
  return document;
}
