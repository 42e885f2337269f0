// Document templates: which document, frame and view classes go together
// under one resource id. OpenDocumentFile makes a document with its frame
// and view, opens the path (or starts a new document when there is none) and
// shows the frame.
#pragma once

#include <afx/cmd_target.h>
#include <afx/cstring.h>
#include <afx/position.h>

#include <list>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  ~CDocTemplate() override;

  UINT m_nIDResource = 0;
  const CRuntimeClass* m_pDocClass = nullptr;
  const CRuntimeClass* m_pFrameClass = nullptr;
  const CRuntimeClass* m_pViewClass = nullptr;

  virtual void AddDocument(CDocument* document);
  virtual void RemoveDocument(CDocument* document);
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& position) const = 0;

  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL make_visible = TRUE);
  // path null: a new, untitled document (OnNewDocument); otherwise
  // OnOpenDocument(path). Null when any step fails (nothing is left behind).
  virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL make_visible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* document) = 0;
  virtual void CloseAllDocuments(BOOL ending_session);

 protected:
  CDocTemplate(UINT resource_id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class,
               const CRuntimeClass* view_class);
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)

 public:
  CMultiDocTemplate(UINT resource_id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class,
                    const CRuntimeClass* view_class)
      : CDocTemplate(resource_id, doc_class, frame_class, view_class) {}
  ~CMultiDocTemplate() override;

  void AddDocument(CDocument* document) override;
  void RemoveDocument(CDocument* document) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& position) const override;
  CDocument* OpenDocumentFile(LPCSTR path, BOOL make_visible = TRUE) override;
  void SetDefaultTitle(CDocument* document) override;

 private:
  std::list<CDocument*> documents_;
};
