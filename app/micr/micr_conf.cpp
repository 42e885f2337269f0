#include "app/micr/micr_conf.h"

#include "app/application/app_messages.h"
#include "app/application/test_app.h"
#include "app/language/dialog_texts.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/log/program_log.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_ids.h"
#include "app/settings/product_names.h"

#include <afx/wnd_messages.h>
#include <win/resources.h>

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The edit takes at most this many characters from the user; at most
// kReadCharacters of its text are read back.
constexpr int kEditLimit = 70;
constexpr int kReadCharacters = 100;
// The code line's font is half as high again as the dialog's.
constexpr int kFontGrowthTenths = 15;

// The order in which the focus moves on from a disabled button.
constexpr int kFocusCycle[] = {IDC_MICR_PREV, IDC_MICR_NEXT, IDOK, IDCANCEL};

// While the application carries out a correction the review waits: its
// buttons and its close box do nothing.
bool CorrectionRunning() {
  const CTestApp* app = GetTestApp();
  return app && app->m_Review.m_bCorrecting;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMicrConf, CDialog)

BEGIN_MESSAGE_MAP(CMicrConf, CDialog)
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_MICR_PREV, OnPrevious)
ON_BN_CLICKED(IDC_MICR_NEXT, OnNext)
END_MESSAGE_MAP()

CMicrConf::CMicrConf(CWnd* parent) : CDialog(IDD_MICR_CONF, parent) {}

void CMicrConf::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_MICR_ICON, m_wndIcon);
}

BOOL CMicrConf::CreateModeless(CWnd* owner) {
  // The owner is kept once the window stands: a window that fails while it
  // is made must not delete the object its creator still holds.
  m_pOwner = nullptr;
  const BOOL created = Create(IDD_MICR_CONF, CWnd::GetDesktopWindow());
  if (created) {
    m_pOwner = owner;
    ShowWindow(SW_SHOW);
  }
  return created;
}

BOOL CMicrConf::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(kTextMicrReviewCaption));
  SetDlgItemLangTexts(*this, {{IDC_MICR_NEXT, kTextMenuNextPage},
                              {IDC_MICR_PREV, kTextMenuPrevPage},
                              {IDCANCEL, kTextMicrReviewClose}});

  SendDlgItemMessage(IDC_MICR_NEXT, BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(::LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_MICR_NEXT))));
  SendDlgItemMessage(IDC_MICR_PREV, BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(::LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_MICR_PREV))));
  HICON program_icon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
  SetIcon(program_icon, FALSE);
  SetIcon(program_icon, TRUE);

  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  if (m_toolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
    m_toolTip.Activate(TRUE);
    m_toolTip.AddTool(GetDlgItem(IDC_MICR_NEXT), GetLangString(kTextMicrReviewNextTip));
    m_toolTip.AddTool(GetDlgItem(IDC_MICR_PREV), GetLangString(kTextMicrReviewPrevTip));
  }

  CWnd* edit = GetDlgItem(IDC_MICR_CODE);
  edit->SendMessage(EM_LIMITTEXT, kEditLimit);
  if (CFont* font = edit->GetFont()) {
    LOGFONTA description{};
    font->GetLogFont(&description);
    description.lfHeight = description.lfHeight * kFontGrowthTenths / 10;
    if (m_fontCode.CreateFontIndirect(&description)) edit->SetFont(&m_fontCode, TRUE);
  }
  return TRUE;
}

BOOL CMicrConf::PreTranslateMessage(MSG* msg) {
  switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
      break;
    default:
      break;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CMicrConf::SetCode(const char* text) {
  if (!m_hWnd) return;
  SendDlgItemMessage(IDC_MICR_CODE, EM_SETSEL, 0, 0xFFFF);
  SendDlgItemMessage(IDC_MICR_CODE, EM_SCROLLCARET);
  SendDlgItemMessage(IDC_MICR_CODE, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text ? text : ""));
  SendDlgItemMessage(IDC_MICR_CODE, EM_SETMODIFY, FALSE);
  // What the edit shows is what later readings are compared with, so a code
  // line longer than the edit takes does not count as changed untouched.
  GetDlgItemText(IDC_MICR_CODE, m_szOrgCode, kReadCharacters + 1);
}

BOOL CMicrConf::ReadCodeChanged() {
  GetDlgItemText(IDC_MICR_CODE, m_szCode, kReadCharacters + 1);
  return std::strcmp(m_szCode, m_szOrgCode) != 0;
}

void CMicrConf::StepTo(UINT message, const char* name) {
  if (IsLogEnabled()) LogPrintf("CMicrConf::%s() start", name);
  bool go_on = true;
  if (ReadCodeChanged()) {
    go_on = MessageBox(GetLangString(kTextMicrCodeChanged), GetProductTitle(),
                       MB_OKCANCEL | MB_ICONWARNING) == IDOK;
    if (IsLogEnabled()) LogPrintf("MICR code is changed. \"%s\" -> \"%s\"", m_szOrgCode, m_szCode);
  }
  if (go_on && m_pOwner) m_pOwner->PostMessage(message, 0, 0);
  if (IsLogEnabled()) LogPrintf("CMicrConf::%s() end", name);
}

void CMicrConf::OnNext() {
  if (CorrectionRunning()) return;
  StepTo(WM_APP_MICRNEXT, "OnNext");
}

void CMicrConf::OnPrevious() {
  if (CorrectionRunning()) return;
  StepTo(WM_APP_MICRPREV, "OnPrevious");
}

void CMicrConf::OnOK() {
  if (CorrectionRunning()) return;
  if (SendDlgItemMessage(IDC_MICR_CODE, EM_GETMODIFY) && ReadCodeChanged()) {
    // The owner reads m_szCode while the dialog waits, then moves on itself.
    if (m_pOwner) m_pOwner->SendMessage(WM_APP_MICRCORRECTED, 0, reinterpret_cast<LPARAM>(m_szCode));
    return;
  }
  OnNext();
}

void CMicrConf::OnCancel() {
  if (CorrectionRunning()) return;
  if (m_pOwner) {
    DestroyWindow();
    return;
  }
  CDialog::OnCancel();
}

void CMicrConf::OnClose() {
  if (CorrectionRunning()) return;
  if (m_pOwner) {
    DestroyWindow();
    return;
  }
  Default();
}

void CMicrConf::PostNcDestroy() {
  if (!m_pOwner) return;
  if (CTestApp* app = GetTestApp()) app->OnMicrDialogClosed();
  delete this;
}

int CMicrConf::EnableDlgButton(CMicrConf* dialog, int id, BOOL enable) {
  if (!dialog || !dialog->m_hWnd) return 0;
  ::EnableWindow(::GetDlgItem(dialog->m_hWnd, id), enable);
  if (enable) return 1;

  const int count = static_cast<int>(std::size(kFocusCycle));
  int position = 0;
  for (int i = 0; i < count; ++i) {
    if (kFocusCycle[i] == id) position = i;
  }
  for (int button : kFocusCycle) dialog->SendDlgItemMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  for (int step = 1; step <= count; ++step) {
    HWND button = ::GetDlgItem(dialog->m_hWnd, kFocusCycle[(position + step) % count]);
    if (button && ::IsWindowEnabled(button)) {
      ::SetFocus(button);
      ::SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      break;
    }
  }
  return 1;
}
