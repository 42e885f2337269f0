/*
 * Checks the built-in button and static controls from outside, by sending window messages to
 * children of a test parent and reading their answers. The parent records the notifications it
 * receives, so a test can tell both what a control did and whom it told. Most cases compare states
 * and handles; the last one paints a label and looks for text in its pixels. Controls made under
 * one parent are siblings, and their order of creation matters where radio groups are tested.
 */
#include "controls_test_support.h"

#include <win/gdi_surface.h>

using controltest::Heard;
using controltest::Parent;

namespace {

// Nothing is registered or initialised beforehand, so the classes must be there from the start.
// The names come in three spellings of case because class names are compared without regard to it.
TEST(ControlClasses, ExistWithoutAnyCallAndIgnoreCase) {
  Parent parent;
  for (const char* name : {"BUTTON", "static", "Edit", "Button", "STATIC", "edit"}) {
    WNDCLASSA wc{};
    EXPECT_TRUE(GetClassInfoA(nullptr, name, &wc)) << name;
    HWND control = parent.Make(name, 0, 100);
    ASSERT_NE(control, nullptr) << name;
    DestroyWindow(control);
  }
}

TEST(ControlClasses, EveryControlKeepsItsFont) {
  Parent parent;
  for (const char* name : {WC_BUTTONA, WC_STATICA, WC_EDITA}) {
    HWND control = parent.Make(name, 0, 100);
    EXPECT_EQ(SendMessageA(control, WM_GETFONT, 0, 0), 0) << name << ": the system font at first";
    // A made-up value is enough: the test only compares the handle it gets back and never draws
    // with it.
    HFONT font = reinterpret_cast<HFONT>(static_cast<INT_PTR>(0x1234));
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), font) << name;
    DestroyWindow(control);
  }
}

TEST(Button, ClickTellsTheParentUnlessDisabled) {
  Parent parent;
  HWND ok = parent.Make(WC_BUTTONA, BS_DEFPUSHBUTTON, IDOK, "OK");
  SendMessageA(ok, BM_CLICK, 0, 0);
  EXPECT_EQ(parent.Take(), (std::vector<Heard>{{WM_COMMAND, IDOK, BN_CLICKED, ok, 0}}));

  // The Take above has also emptied the record; otherwise the first click would still be found
  // below.
  EnableWindow(ok, FALSE);
  SendMessageA(ok, BM_CLICK, 0, 0);
  EXPECT_TRUE(parent.Take().empty()) << "a disabled button takes no click";
}

TEST(Button, EachKindAnswersAClickAsItShould) {
  struct Case {
    // Three clicks bring a three-state box back to where it began, and show that a radio button
    // stays checked when clicked again.
    DWORD kind;
    std::vector<LRESULT> checks_after_clicks;  // three clicks
  };
  const Case cases[] = {
      {BS_PUSHBUTTON, {0, 0, 0}},
      {BS_CHECKBOX, {0, 0, 0}},  // the program checks it itself
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_RADIOBUTTON, {0, 0, 0}},
      {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED, BST_CHECKED}},
  };
  for (const Case& c : cases) {
    // A new parent for each kind, so that buttons of earlier rows are not siblings and cannot join
    // the radio button's group.
    Parent parent;
    HWND button = parent.Make(WC_BUTTONA, c.kind, 7);
    std::vector<LRESULT> checks;
    for (int i = 0; i < 3; ++i) {
      SendMessageA(button, BM_CLICK, 0, 0);
      checks.push_back(SendMessageA(button, BM_GETCHECK, 0, 0));
    }
    EXPECT_EQ(checks, c.checks_after_clicks) << "kind " << c.kind;
    // One notice for each click, even for the kinds whose check stays at 0.
    EXPECT_EQ(parent.CodesOf(WM_COMMAND), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED}))
        << "kind " << c.kind;
  }
}

TEST(Button, GroupBoxTakesNoClick) {
  Parent parent;
  // Unlike a disabled button this one is enabled: its kind alone refuses the click and makes it
  // answer as static text.
  HWND box = parent.Make(WC_BUTTONA, BS_GROUPBOX, 9, "Quality");
  SendMessageA(box, BM_CLICK, 0, 0);
  EXPECT_TRUE(parent.heard.empty());
  EXPECT_EQ(SendMessageA(box, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST(Button, SetCheckFollowsTheKind) {
  Parent parent;
  HWND push = parent.Make(WC_BUTTONA, BS_PUSHBUTTON, 1);
  HWND box = parent.Make(WC_BUTTONA, BS_AUTOCHECKBOX, 2);
  // The kind that does not change by itself will do, since the state is set by message and not by
  // a click.
  HWND three = parent.Make(WC_BUTTONA, BS_3STATE, 3);
  SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageA(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageA(box, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED)
      << "two-state boxes take the third state as checked";
  SendMessageA(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageA(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  EXPECT_TRUE(parent.heard.empty()) << "setting a check notifies nobody";
}

// Two radio groups side by side, as the quality presets of an options dialog
// next to another group: a click checks within its own group only, and the
// parent already sees the new states when it hears the click.
TEST(Button, AutoRadioButtonsCheckWithinTheirGroup) {
  Parent parent;
  // WS_GROUP on a1 and b1 alone makes two groups of the five siblings: a1 to a3, ended by b1, and
  // b1 to b2, ended by the last sibling.
  HWND a1 = parent.Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 1162);
  HWND a2 = parent.Make(WC_BUTTONA, BS_AUTORADIOBUTTON, 1163);
  HWND a3 = parent.Make(WC_BUTTONA, BS_AUTORADIOBUTTON, 1164);
  HWND b1 = parent.Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 1165);
  HWND b2 = parent.Make(WC_BUTTONA, BS_AUTORADIOBUTTON, 1166);
  // BM_SETCHECK changes only the button it is sent to, so each group gets its first choice here
  // without touching its neighbours.
  SendMessageA(a1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(b1, BM_SETCHECK, BST_CHECKED, 0);

  std::vector<LRESULT> seen_in_handler;
  // Runs inside the click's SendMessageA, before it returns. Seeing 0, 0, 1 there proves that a1
  // was cleared and a3 checked before the notice; reading the states after the click could not
  // show that order.
  parent.on_command = [&](int, int) {
    for (HWND h : {a1, a2, a3}) seen_in_handler.push_back(SendMessageA(h, BM_GETCHECK, 0, 0));
  };
  SendMessageA(a3, BM_CLICK, 0, 0);
  EXPECT_EQ(seen_in_handler, (std::vector<LRESULT>{0, 0, 1}));
  EXPECT_EQ(SendMessageA(b1, BM_GETCHECK, 0, 0), BST_CHECKED) << "the other group is untouched";
  EXPECT_EQ(SendMessageA(b2, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  // The same in the other direction: a click in the second group clears b1 and leaves a3 alone.
  // The handler runs again and adds to seen_in_handler, which has already been compared.
  SendMessageA(b2, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(b1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(a3, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST(Button, SetStyleSwitchesTheKindAndKeepsTheImageStyle) {
  Parent parent;
  HWND next = parent.Make(WC_BUTTONA, BS_DEFPUSHBUTTON | BS_ICON, 1069);
  EXPECT_EQ(SendMessageA(next, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // BS_PUSHBUTTON is 0 and the message carries no BS_ICON, so a button that stored the whole value
  // as its style would lose the icon bit checked below.
  SendMessageA(next, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(next, GWL_STYLE));
  EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
  EXPECT_TRUE(style & BS_ICON);
  EXPECT_EQ(SendMessageA(next, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST(Button, KeepsItsImageAndText) {
  Parent parent;
  HWND prev = parent.Make(WC_BUTTONA, BS_PUSHBUTTON | BS_ICON, 1070, "Prev");
  HICON arrow = reinterpret_cast<HICON>(static_cast<INT_PTR>(0x147));
  // The answer is the image held before, so the first one set returns 0.
  EXPECT_EQ(SendMessageA(prev, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(arrow)), 0);
  EXPECT_EQ(SendMessageA(prev, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(arrow));
  // An icon must not be handed out as a bitmap; a caller would use the handle as the wrong type.
  EXPECT_EQ(SendMessageA(prev, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  SetWindowTextA(prev, "Previous");
  EXPECT_EQ(controltest::TextOf(prev), "Previous");
}

TEST(Static, KeepsItsIconThroughEitherMessage) {
  Parent parent;
  HWND place = parent.Make(WC_STATICA, SS_ICON, 1076);
  HICON first = reinterpret_cast<HICON>(static_cast<INT_PTR>(0x10));
  HICON second = reinterpret_cast<HICON>(static_cast<INT_PTR>(0x20));
  // STM_SETICON and STM_SETIMAGE with IMAGE_ICON work on the same icon: the second call below
  // returns what the first one stored. The handles are made up and only compared.
  EXPECT_EQ(SendMessageA(place, STM_SETICON, reinterpret_cast<WPARAM>(first), 0), 0);
  EXPECT_EQ(SendMessageA(place, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(first));
  EXPECT_EQ(SendMessageA(place, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(second)),
            reinterpret_cast<LRESULT>(first));
  EXPECT_EQ(SendMessageA(place, STM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(second));
  EXPECT_EQ(SendMessageA(place, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  EXPECT_EQ(SendMessageA(place, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST(Static, ShowsItsText) {
  Parent parent;
  HWND label = parent.Make(WC_STATICA, SS_LEFT, 1087, "Select the connection method :");
  EXPECT_EQ(controltest::TextOf(label), "Select the connection method :");
  SetWindowTextA(label, "Feeder:");
  EXPECT_EQ(controltest::TextOf(label), "Feeder:");
  // Neither making the label nor changing its text may send the parent anything.
  EXPECT_TRUE(parent.heard.empty());
}

// A label in Japanese or Chinese, written without spaces, wraps between its
// characters: each band of the label's height holds a line of ink.
TEST(Static, WrapsTextWithoutSpacesWithinItsWidth) {
  struct Case {
    const char* language;
    const char* text;
  } cases[] = {
      {"japanese",
       "下記のポケットがいっぱいです。原稿を取り除いてください。ポケットが空になるとスキャンを続けます。"},
      {"chinese", "下列出纸槽已满。请取出文档；出纸槽清空后将继续扫描。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Parent parent;
    // The rectangle is 120 wide and 70 high, too narrow for either text on one line. With no
    // spaces to break at, the text must break between characters or be cut off.
    HWND label = parent.Make(WC_STATICA, SS_LEFT, 1087, c.text, RECT{10, 10, 130, 80});
    // Painting comes first, so that the snapshot has the label's text in it.
    winplat::PaintWindowTree(parent.hwnd());
    winplat::RgbImage picture;
    ASSERT_TRUE(winplat::SnapshotWindow(label, &picture));
    // Written for a person to look at; the test does not compare it with anything.
    winplat::WritePng(picture, std::string("wrapped_") + c.language + "_label.png");
    SIZE line{};
    HDC dc = GetDC(label);
    // Measured with the label's own font, since the height of a line decides where the bands below
    // lie. The old font goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32A(dc, "Ag", 2, &line);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    // Without a height each band would be empty and the ink checks would say nothing about
    // wrapping.
    ASSERT_GT(line.cy, 0);
    for (int band = 0; band < 3; ++band) {
      int ink = 0;
      // The second limit keeps At within the picture should the bands reach below the label.
      for (int y = band * line.cy; y < (band + 1) * line.cy && y < picture.height; ++y) {
        // Each comparison adds 1 for a dark pixel and 0 otherwise. Only red is looked at, which is
        // enough to tell dark text from a light background.
        for (int x = 0; x < picture.width; ++x) ink += GetRValue(picture.At(x, y)) < 80;
      }
      EXPECT_GT(ink, 0) << "line " << band + 1;
    }
  }
}

}  // namespace
