// CDocument: the data of one document and the list of its views. It routes
// commands it does not handle to its template. A document whose last view
// goes closes itself and, when m_bAutoDelete is set (the default), is deleted.
#pragma once

#include <afx/cmd_target.h>
#include <afx/cstring.h>
#include <afx/position.h>

#include <list>

class CArchive;
class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR title);
  const CString& GetPathName() const { return m_strPathName; }
  // The path, and the title from its last part.
  virtual void SetPathName(LPCSTR path, BOOL add_to_recent = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& position) const;
  // Tells every view but the sender (OnUpdate).
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hint_object = nullptr);

  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCSTR path);
  virtual BOOL OnSaveDocument(LPCSTR path);
  // Destroys the frames of its views, empties the document and, with
  // m_bAutoDelete, deletes it.
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual BOOL SaveModified() { return TRUE; }
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  virtual void OnChangedViewList();
  virtual void Serialize(CArchive& archive);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bModified = FALSE;
  BOOL m_bAutoDelete = TRUE;

 private:
  std::list<CView*> views_;
  bool closing_ = false;
};
