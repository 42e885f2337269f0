/*
 * Holds a document's title, path and views, and ties its lifetime to those views. When the last
 * view leaves, RemoveView reaches OnCloseDocument through OnChangedViewList; a close that starts
 * at the document destroys the frames instead, and their views then leave through the same
 * RemoveView. The closing_ flag keeps the two paths from re-entering each other.
 */
#include <afx/document.h>

#include <afx/doc_template.h>
#include <afx/frame_wnd.h>
#include <afx/view.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument() {
  // Views that outlive their document no longer point at it.
  for (CView* view : views_) view->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title) {
  m_strTitle = title;
}

void CDocument::SetPathName(LPCSTR path, BOOL) {
  m_strPathName = path;
  // The title is the last part of the path, after '/' or '\'.
  const char* name = path ? path : "";
  // "/pages/Window1" gives "Window1"; a path that ends in a separator gives an empty title.
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  SetTitle(name);
}

void CDocument::AddView(CView* view) {
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end()) return;
  views_.erase(it);
  view->m_pDocument = nullptr;
  // This may delete the document when the last view has gone, so it has to stay the last
  // statement.
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // The last view going closes the document.
  if (views_.empty() && m_bAutoDelete && !closing_) OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const {
  return views_.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

CView* CDocument::GetNextView(POSITION& position) const {
  const std::size_t index = reinterpret_cast<std::uintptr_t>(position) - 1;
  if (!position || index >= views_.size()) {
    position = nullptr;
    return nullptr;
  }
  CView* view = *std::next(views_.begin(), static_cast<std::ptrdiff_t>(index));
  position = index + 1 < views_.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
  return view;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hint_object) {
  // A view's update may change the list: go over a copy.
  const std::vector<CView*> views(views_.begin(), views_.end());
  for (CView* view : views) {
    // A copied pointer may be stale after an earlier update, so it is looked up in the live list
    // before it is used. Views added meanwhile are not updated.
    if (view != sender && std::find(views_.begin(), views_.end(), view) != views_.end()) {
      view->OnUpdate(sender, hint, hint_object);
    }
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR) {
  // Reading a file is the document class's own business.
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR) {
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) {
  return SaveModified();
}

void CDocument::OnCloseDocument() {
  if (closing_) return;
  closing_ = true;
  // Read before any window goes, so the decision to delete is the one that held when closing
  // began.
  const BOOL auto_delete = m_bAutoDelete;
  // Destroy the frames of all views; the views leave the list as they go.
  std::vector<CFrameWnd*> frames;
  for (CView* view : views_) {
    CFrameWnd* frame = view->GetParentFrame();
    // Several views can share one frame, which must be destroyed only once.
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  for (CFrameWnd* frame : frames) {
    // An MDI child is destroyed by its MDI client, the parent window here, so that the client can
    // keep its own record of children and the active one.
    if (frame->IsMDIChild()) {
      ::SendMessageA(::GetParent(frame->m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
    } else {
      frame->DestroyWindow();
    }
  }
  DeleteContents();
  // A document that is not deleted can be closed again later. Nothing may touch members after the
  // delete.
  closing_ = false;
  if (auto_delete) delete this;
}

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
