/*
 * Calls the file and print dialogs as a program would and checks their results, layout and place
 * on the screen. The dialog calls block the test thread, so each test that shows one first gives
 * an Operator a rule for its template; the responder then looks at the open dialog and ends it.
 * Strict mode turns any other dialog or box into a failure instead of a hang. The file hook
 * reaches its test through a thread-local log that must be set before the dialog opens.
 */
#include <operator/operator.h>
#include <win/classic_look.h>
#include <win/commdlg.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a hook saw of the dialog, and whether it refuses the next name.
struct HookLog {
  LPOPENFILENAMEA init_record = nullptr;
  std::vector<std::string> checked;  // the path stored at each CDN_FILEOK
  std::vector<LRESULT> path_sizes;   // CDM_GETFILEPATH with no buffer, at each check
  std::string spec_in_small_buffer;  // CDM_GETSPEC into a buffer one byte short
  int refusals_left = 1;
};
thread_local HookLog* hook_log = nullptr;

UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) hook_log->init_record = reinterpret_cast<LPOPENFILENAMEA>(lparam);
  if (message != WM_NOTIFY) return 0;
  const auto* notify = reinterpret_cast<const OFNOTIFYA*>(lparam);
  if (notify->hdr.code != CDN_FILEOK) return 0;
  // The hook is given a child window of the file dialog, while the CDM_ messages are answered by
  // the dialog itself.
  HWND frame = GetParent(child);
  EXPECT_EQ(notify->hdr.hwndFrom, frame);
  hook_log->checked.push_back(notify->lpOFN->lpstrFile);
  // Without a buffer the answer is the size needed, including the terminating zero.
  hook_log->path_sizes.push_back(SendMessageA(frame, CDM_GETFILEPATH, 0, 0));
  const auto spec_size = static_cast<std::size_t>(SendMessageA(frame, CDM_GETSPEC, 0, 0));
  // For "second.tif" the size is 11, so this buffer has 10 bytes. It is filled with x to show
  // whether anything was written into it.
  std::string small(spec_size - 1, 'x');
  EXPECT_EQ(SendMessageA(frame, CDM_GETSPEC, small.size(), reinterpret_cast<LPARAM>(small.data())),
            static_cast<LRESULT>(spec_size));
  hook_log->spec_in_small_buffer = small;
  // A non-zero answer refuses the name and keeps the dialog open. With one refusal to start with,
  // the first check returns 1 and the second returns 0.
  return hook_log->refusals_left-- > 0 ? 1 : 0;
}

TEST(FileDialogCall, TheHookSeesTheRecordAndMayRefuseTheStoredName) {
  HookLog log;
  hook_log = &log;
  automation::Operator op;
  op.SetStrict(true);
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = "/srv/scans";
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
  ofn.lpfnHook = &Hook;
  int oks = 0;
  op.OnDialog(FILE_DIALOG_SAVE_TEMPLATE, [&](automation::Dialog& d) {
    d.SetText(FILE_DIALOG_NAME, "first.tif");
    d.Click(IDOK);
    ++oks;
    // Click returns after the hook has answered, so the refusal can be seen straight away.
    EXPECT_TRUE(IsWindow(d.hwnd())) << "the hook refused the first name";
    d.SetText(FILE_DIALOG_NAME, "second.tif");
    d.Click(IDOK);
    ++oks;
  });
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(oks, 2);
  EXPECT_EQ(log.init_record, &ofn);
  EXPECT_EQ(log.checked, (std::vector<std::string>{"/srv/scans/first.tif", "/srv/scans/second.tif"}));
  // "/srv/scans/first.tif" has 20 characters and "/srv/scans/second.tif" has 21, each plus the
  // zero.
  EXPECT_EQ(log.path_sizes, (std::vector<LRESULT>{21, 22})) << "the size with the terminating zero";
  EXPECT_EQ(log.spec_in_small_buffer, std::string(10, 'x')) << "nothing copied into too small a buffer";
  EXPECT_STREQ(file, "/srv/scans/second.tif");
  // The file name begins after the 11 characters of "/srv/scans/".
  EXPECT_EQ(ofn.nFileOffset, 11);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The log is a local variable, so the pointer must not outlast this test.
  hook_log = nullptr;
}

// What a user would find cut off in a dialog: a label whose text is wider
// than the label (it wraps, and its end is lost), or a control reaching past
// the dialog's client area.
std::vector<std::string> CutOff(HWND dialog) {
  std::vector<std::string> cut;
  RECT area{};
  GetClientRect(dialog, &area);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char class_name[32] = {};
    GetClassNameA(child, class_name, sizeof class_name);
    char text[128] = {};
    GetWindowTextA(child, text, sizeof text);
    RECT screen{};
    GetWindowRect(child, &screen);
    POINT corners[2] = {{screen.left, screen.top}, {screen.right, screen.bottom}};
    // Window rectangles are in screen coordinates, so both corners are converted before they are
    // compared with the client area.
    for (POINT& p : corners) ScreenToClient(dialog, &p);
    const RECT place{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    const bool list = std::string(class_name) == "ComboBox";  // its list drops below
    if (place.left < 0 || place.top < 0 || place.right > area.right ||
        (!list && place.bottom > area.bottom)) {
      cut.push_back(std::string("outside: ") + class_name + " " + text);
    }
    if (std::string(class_name) != "Static" || !text[0]) continue;
    RECT client{};
    GetClientRect(child, &client);
    HDC dc = GetDC(child);
    auto font = reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0));
    // A control that was never given a font answers null, and its text is then measured in the
    // look's own font.
    HGDIOBJ old = SelectObject(dc, font ? font : winplat::look::UiFont());
    std::string shown;  // a mnemonic's '&' is not drawn
    // "&Name" is measured as "Name" and "A && B" as "A & B": the first of a doubled pair is kept
    // and the second skipped.
    for (const char* c = text; *c; ++c) {
      if (*c != '&' || c[1] == '&') shown += *c;
      if (*c == '&' && c[1] == '&') ++c;
    }
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    // The old font goes back in before the device context is released, so that the control's font
    // is not left selected in it.
    SelectObject(dc, old);
    ReleaseDC(child, dc);
    if (size.cx > client.right) cut.push_back(std::string("wraps: ") + text);
  }
  return cut;
}

TEST(CommonDialogs, NothingIsCutOff) {
  struct Case {
    const char* name;
    int template_id;
    std::function<BOOL()> show;
  };
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_EXPLORER;
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  const Case cases[] = {
      {"Open", FILE_DIALOG_OPEN_TEMPLATE, [&] { return GetOpenFileNameA(&ofn); }},
      {"Save As", FILE_DIALOG_SAVE_TEMPLATE, [&] { return GetSaveFileNameA(&ofn); }},
      {"Print", PRINT_DIALOG_TEMPLATE,
       [&] {
         pd.Flags = 0;
         return PrintDlgA(&pd);
       }},
      {"Print Setup", PRINT_DIALOG_SETUP_TEMPLATE,
       [&] {
         pd.Flags = PD_PRINTSETUP;
         return PrintDlgA(&pd);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    automation::Operator op;
    op.SetStrict(true);
    // Stays in place if the responder never runs, so the comparison with an empty list fails then
    // too.
    std::vector<std::string> cut = {"not looked at"};
    op.OnDialog(c.template_id, [&](automation::Dialog& d) {
      cut = CutOff(d.hwnd());
      d.Click(IDCANCEL);
    });
    // Cancelling makes each of these calls return FALSE.
    EXPECT_FALSE(c.show());
    EXPECT_EQ(cut, std::vector<std::string>{});
  }
  // The caller owns the memory blocks that PrintDlgA leaves in the record, and both print cases
  // share this one.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

// Opened from a main window near the screen's bottom right corner, the
// dialogs come up on the screen, not past its edges.
TEST(CommonDialogs, AnOwnerNearTheScreensEdgeKeepsThemOnIt) {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "EdgeOwner";
  RegisterClassA(&wc);
  // The owner's centre lies 250 pixels past the right edge (-150 + 400) and 200 below the bottom
  // (-100 + 300), so a dialog merely centred over it would be off the screen.
  HWND owner = CreateWindowExA(0, "EdgeOwner", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, screen_width - 150,
                               screen_height - 100, 800, 600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_EXPLORER;
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  const struct {
    const char* name;
    int template_id;
    std::function<BOOL()> show;
  } cases[] = {
      {"Open", FILE_DIALOG_OPEN_TEMPLATE, [&] { return GetOpenFileNameA(&ofn); }},
      {"Print", PRINT_DIALOG_TEMPLATE, [&] { return PrintDlgA(&pd); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    automation::Operator op;
    op.SetStrict(true);
    RECT shown{};
    op.OnDialog(c.template_id, [&](automation::Dialog& d) {
      // Measured while the dialog is open, since its window is gone once the call returns.
      GetWindowRect(d.hwnd(), &shown);
      d.Click(IDCANCEL);
    });
    EXPECT_FALSE(c.show());
    // Equality shows that the dialog was moved back just far enough to touch the edge, not put
    // somewhere else on the screen.
    EXPECT_EQ(shown.right, screen_width);
    EXPECT_EQ(shown.bottom, screen_height);
  }
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  DestroyWindow(owner);
}

// PD_RETURNDEFAULT fills in the default printer without showing a dialog, so no Operator is
// needed. It requires both handles to be null on entry; the first call fills them, which is why
// the same record fails the second time.
TEST(PrintDialogCall, ReturnDefaultRefusesBlocksAlreadyGiven) {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgA(&pd));
  ASSERT_NE(pd.hDevNames, nullptr);
  // A device context is made only on request, with PD_RETURNDC or PD_RETURNIC.
  EXPECT_EQ(pd.hDC, nullptr) << "no DC asked for";
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_RETDEFFAILURE));
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

}  // namespace
