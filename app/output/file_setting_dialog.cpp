/*
 * Extends the common file dialog with a compression box, multi-page and rotate checks and three
 * lines of information. The caller sets lists and choices before the dialog opens and reads the
 * choices back from members, which the control handlers update while it is open. The file type box
 * belongs to the frame around this part, so the frame's window procedure is replaced for that time
 * and reports type changes to the dialog. The open dialog, the frame and the replaced procedure
 * are kept in file-level variables, which have room for one open dialog at a time.
 */
#include "app/output/file_setting_dialog.h"

#include "app/language/dialog_texts.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/output/save_name_checks.h"
#include "app/res/dialog_templates.h"

#include <windows.h>

namespace {

// The dialog that is open and the frame procedure it replaced.
CFileSettingDialog* g_open_dialog = nullptr;
WNDPROC g_replaced_frame_proc = nullptr;
HWND g_hooked_frame = nullptr;

}  // namespace

// Only text closed by a bar becomes an item, trimmed of outer spaces: "A | B|" gives A and B, but
// "A|B" gives just A. Empty items stay in the list, so the positions of later ones do not shift.
void SplitBarList(const CString& text, CStringArray& items) {
  items.RemoveAll();
  int start = 0;
  for (int bar = text.Find('|'); bar >= 0; bar = text.Find('|', start)) {
    CString item = text.Mid(start, bar - start);
    items.Add(item.Trim());
    start = bar + 1;
  }
}

// The description is put in upper case but the tags are not, so a tag in the language table must
// itself be in upper case to match.
BOOL IsMultiPageType(const CString& type_description) {
  CString upper = type_description;
  upper.MakeUpper();
  return upper.Find(GetLangString(kTextMultiPageTypeTag)) >= 0 ||
         upper.Find(GetLangString(kTextMultiPageTypeTagAlt)) >= 0;
}

IMPLEMENT_DYNAMIC(CFileSettingDialog, CFileDialog)

BEGIN_MESSAGE_MAP(CFileSettingDialog, CFileDialog)
ON_WM_DESTROY()
ON_CONTROL(CBN_SELCHANGE, IDC_FILE_COMPRESSION, OnCompressionChange)
ON_CONTROL(BN_CLICKED, IDC_FILE_MULTIPAGE, OnMultiPageClicked)
ON_CONTROL(BN_CLICKED, IDC_FILE_ROTATE, OnRotateClicked)
END_MESSAGE_MAP()

CFileSettingDialog::CFileSettingDialog(BOOL open_file_dialog, LPCSTR default_ext, LPCSTR file_name,
                                       DWORD flags, LPCSTR filter, CWnd* parent)
    : CFileDialog(open_file_dialog, default_ext, file_name, flags, filter, parent),
      m_strFilter(filter ? filter : "") {}

// Clears the pointer for a dialog that goes away without OnDestroy, so the frame procedure cannot
// call a dead object.
CFileSettingDialog::~CFileSettingDialog() {
  if (g_open_dialog == this) g_open_dialog = nullptr;
}

// The element at position n is the bar list for file type n. Types past the end of lists get an
// empty list, for which GetSelection returns FALSE.
void CFileSettingDialog::SetCompressionLists(const CStringArray& lists) {
  for (int i = 0; i < kCompressionLists; ++i) {
    if (i < lists.GetSize()) {
      SplitBarList(lists[i], m_astrCompression[i]);
    } else {
      m_astrCompression[i].RemoveAll();
    }
  }
}

// Takes the values unchecked; GetSelection tests the type and compression indexes before it uses
// them.
BOOL CFileSettingDialog::SetChoices(int file_type, int compression, int multi_page, int rotate) {
  m_nFileType = file_type;
  m_nCompression = compression;
  m_nMultiPage = multi_page;
  m_nRotate = rotate;
  return TRUE;
}

BOOL CFileSettingDialog::GetChoices(int* file_type, int* compression, int* multi_page, int* rotate) const {
  if (file_type) *file_type = m_nFileType;
  if (compression) *compression = m_nCompression;
  if (multi_page) *multi_page = m_nMultiPage;
  if (rotate) *rotate = m_nRotate;
  return TRUE;
}

BOOL CFileSettingDialog::GetSelection(CString* type_text, CString* compression_text, int* multi_page,
                                      int* rotate) const {
  CStringArray types;
  SplitBarList(m_strFilter, types);
  // The filter holds a description and a pattern for each type, so the description of type n is
  // item 2n. With "TIFF|*.tif|JPEG|*.jpg|", type 1 reads item 2, JPEG. On FALSE none of the
  // outputs has been written.
  if (m_nFileType < 0 || m_nFileType >= kCompressionLists || 2 * m_nFileType >= types.GetSize()) return FALSE;
  const CStringArray& compressions = m_astrCompression[m_nFileType];
  if (m_nCompression < 0 || m_nCompression >= compressions.GetSize()) return FALSE;
  if (type_text) *type_text = types[2 * m_nFileType];
  if (compression_text) *compression_text = compressions[m_nCompression];
  if (multi_page) *multi_page = m_nMultiPage;
  if (rotate) *rotate = m_nRotate;
  return TRUE;
}

void CFileSettingDialog::DoDataExchange(CDataExchange* dx) {
  CFileDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_FILE_COMPRESSION, m_cbCompression);
  DDX_Control(dx, IDC_FILE_MULTIPAGE, m_chkMultiPage);
  DDX_Control(dx, IDC_FILE_ROTATE, m_chkRotate);
  DDX_Control(dx, IDC_FILE_INFO_1, m_stInfo[0]);
  DDX_Control(dx, IDC_FILE_INFO_2, m_stInfo[1]);
  DDX_Control(dx, IDC_FILE_INFO_3, m_stInfo[2]);
  // A state of 2 or more is not a check; it stays as it is.
  if (m_nMultiPage < 2) DDX_Check(dx, IDC_FILE_MULTIPAGE, m_nMultiPage);
  if (m_nRotate < 2) DDX_Check(dx, IDC_FILE_ROTATE, m_nRotate);
}

BOOL CFileSettingDialog::OnInitDialog() {
  CFileDialog::OnInitDialog();
  SplitBarList(m_strFilter, m_astrFileTypes);
  UpdateData(FALSE);  // attaches the controls

  SetWindowText(GetLangString(kTextFileSettingsTitle));
  // The hidden items keep texts too, as the template's table gives them.
  SetDlgItemLangTexts(*this, {{IDC_FILE_COMPRESSION_LABEL, kTextCompressionLabel},
                              {IDC_FILE_MULTIPAGE, kTextMultiPageCheck},
                              {IDC_FILE_ROTATE, kTextRotateCheck},
                              {IDC_FILE_SCANNER_GROUP, kTextBilevelCompressionList},
                              {IDC_FILE_IMAGE_LABEL, kTextGrayCompressionList},
                              {IDC_FILE_RESOLUTION_LABEL, kTextUncompressedList},
                              {IDC_FILE_PAGE_SIZE_LABEL, kTextJpegQualityList}});
  for (int i = 0; i < 3; ++i) m_stInfo[i].SetWindowText(m_strInfo[i]);

  // An index for which the box has no entry falls back to the first one.
  if (m_nCompression < 0 || m_nCompression >= m_cbCompression.GetCount()) m_nCompression = 0;
  m_cbCompression.SetCurSel(m_nCompression);
  const int description = 2 * m_nFileType;
  EnableMultiPageFor(
      m_nFileType >= 0 && description < m_astrFileTypes.GetSize() ? m_astrFileTypes[description] : CString());
  UpdateData(FALSE);

  // Follow the type box of the frame around this part of the dialog.
  g_open_dialog = this;
  g_hooked_frame = GetParent()->m_hWnd;
  // The procedure is static and finds the dialog through g_open_dialog, so that is set before the
  // procedure goes in. The value returned is the procedure that messages must be passed on to.
  g_replaced_frame_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      g_hooked_frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFileSettingDialog::FileTypeComboProc)));
  return TRUE;
}

// A multi-page state other than 0 or 1 keeps the check disabled for every type. Disabling changes
// neither the check mark nor m_nMultiPage.
void CFileSettingDialog::EnableMultiPageFor(const CString& type_description) {
  const bool can_change = m_nMultiPage == 0 || m_nMultiPage == 1;
  m_chkMultiPage.EnableWindow(can_change && IsMultiPageType(type_description));
}

void CFileSettingDialog::FollowFileType(int position) {
  m_nFileType = position;
  // The old index belonged to the previous type's list, so it is not carried over to the new type.
  m_nCompression = 0;
  if (m_nMultiPage != 0 && m_nMultiPage != 1) return;
  CString description;
  HWND box = ::GetDlgItem(g_hooked_frame, AFX_IDC_FILE_TYPE);
  // The length leaves out the closing null, hence the extra byte below. A length of 0 or CB_ERR
  // leaves the description empty.
  const int length = static_cast<int>(::SendMessageA(box, CB_GETLBTEXTLEN, position, 0));
  if (length > 0) {
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ::SendMessageA(box, CB_GETLBTEXT, position, reinterpret_cast<LPARAM>(text.data()));
    description = text.c_str();
  }
  EnableMultiPageFor(description);
}

// Watches for a new choice in the type box but consumes no message: each one still goes to the
// replaced procedure, so the common dialog also handles the change. The members are updated before
// that call.
LRESULT CALLBACK CFileSettingDialog::FileTypeComboProc(HWND frame, UINT message, WPARAM wparam,
                                                       LPARAM lparam) {
  const WNDPROC replaced = g_replaced_frame_proc;
  if (message == WM_COMMAND && HIWORD(wparam) == CBN_SELCHANGE && LOWORD(wparam) == AFX_IDC_FILE_TYPE &&
      g_open_dialog) {
    const LRESULT position = ::SendMessageA(reinterpret_cast<HWND>(lparam), CB_GETCURSEL, 0, 0);
    if (position >= 0) g_open_dialog->FollowFileType(static_cast<int>(position));
  }
  return replaced ? CallWindowProcA(replaced, frame, message, wparam, lparam)
                  : DefWindowProcA(frame, message, wparam, lparam);
}

void CFileSettingDialog::OnDestroy() {
  // The frame gets its own procedure back before either window goes.
  if (g_open_dialog == this) {
    // Only the dialog that is hooked in undoes the hook, and a frame that is already gone has
    // nothing to restore.
    if (::IsWindow(g_hooked_frame) && g_replaced_frame_proc) {
      SetWindowLongPtrA(g_hooked_frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_replaced_frame_proc));
    }
    g_open_dialog = nullptr;
    g_hooked_frame = nullptr;
  }
  CFileDialog::OnDestroy();
}

// This handler and the two below copy the control's state into the member at once, so GetChoices
// and GetSelection still work when the windows are gone.
void CFileSettingDialog::OnCompressionChange() {
  m_nCompression = m_cbCompression.GetCurSel();
  UpdateData(TRUE);
}

void CFileSettingDialog::OnMultiPageClicked() {
  m_nMultiPage = m_chkMultiPage.GetCheck();
  UpdateData(TRUE);
}

void CFileSettingDialog::OnRotateClicked() {
  m_nRotate = m_chkRotate.GetCheck();
  UpdateData(TRUE);
}

// A nonzero result from the check keeps the dialog open for another name.
BOOL CFileSettingDialog::OnFileNameOK() {
  return RefuseSaveName(GetFileName(), GetPathName());
}
