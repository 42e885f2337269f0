/*
 * Tests the MDI client through real windows and messages: a frame that runs DefFrameProcA, an
 * MDIClient inside it and children that run DefMDIChildProcA. The children's window procedure
 * records creation parameters and activation messages in the fixture before passing them on. The
 * tests compare those records, and the client's answers, with the expected child order, ids and
 * focus of activation.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One WM_MDIACTIVATE as a child received it: losing is wParam, gaining is lParam.
struct Activation {
  HWND receiver;
  HWND losing;
  HWND gaining;
};

class Mdi : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads client_ afresh for each message, so it passes null until the client below
    // exists.
    frame_ = usertest::MakeWindow(
        [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefFrameProcA(h, client_, m, w, l); });
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    // Created with no size; the frame's WM_SIZE handling stretches it later.
    client_ = CreateWindowExA(0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | MDIS_ALLCHILDSTYLES, 0, 0, 0,
                              0, frame_, reinterpret_cast<HMENU>(0xE900), nullptr, &ccs);
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override { DestroyWindow(frame_); }

  HWND NewChild(const char* title) {
    // A window class can be registered just once under a name, while NewChild runs many times in
    // one process.
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ChildProc;
      wc.lpszClassName = "MdiTestChild";
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    // ChildProc is static and finds the fixture through this pointer. It must be set before
    // WM_MDICREATE is sent, as WM_CREATE arrives inside that call.
    current_ = this;
    MDICREATESTRUCTA mcs{"MdiTestChild", title,      nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT,  WS_VISIBLE, 42};
    return reinterpret_cast<HWND>(SendMessageA(client_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }

  HWND Active() { return reinterpret_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, 0)); }

  static LRESULT CALLBACK ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE && current_) {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
      // The client passes its MDICREATESTRUCTA on as the creation parameter, so the 42 from
      // NewChild comes out here.
      current_->create_params_.push_back(static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam);
    }
    if (m == WM_MDIACTIVATE && current_) {
      current_->activations_.push_back({h, reinterpret_cast<HWND>(w), reinterpret_cast<HWND>(l)});
    }
    return DefMDIChildProcA(h, m, w, l);
  }

  static inline Mdi* current_ = nullptr;
  HWND frame_ = nullptr;
  HWND client_ = nullptr;
  std::vector<Activation> activations_;
  std::vector<LPARAM> create_params_;
};

TEST_F(Mdi, TheClientFillsTheFrameAndNumbersItsChildren) {
  // The resize sends WM_SIZE to the frame, which is what gives the client its size.
  MoveWindow(frame_, 0, 0, 801, 601, TRUE);
  RECT r{}, frame{};
  GetClientRect(client_, &r);
  GetClientRect(frame_, &frame);
  EXPECT_EQ(r.right, frame.right);
  EXPECT_EQ(r.bottom, frame.bottom);
  HWND a = NewChild("Window1");
  HWND b = NewChild("Window2");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetParent(a), client_);
  EXPECT_EQ(GetDlgCtrlID(a), 0xFF00);
  EXPECT_EQ(GetDlgCtrlID(b), 0xFF01);
  EXPECT_EQ(create_params_, (std::vector<LPARAM>{42, 42}));
  EXPECT_TRUE(GetWindowLongPtrA(a, GWL_EXSTYLE) & WS_EX_MDICHILD);
  char title[16];
  GetWindowTextA(b, title, sizeof title);
  EXPECT_STREQ(title, "Window2");
  SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(GetDlgCtrlID(b), 0xFF00);  // ids close up
}

TEST_F(Mdi, ActivationTellsTheChildLosingThenTheChildGaining) {
  HWND a = NewChild("a");
  HWND b = NewChild("b");
  EXPECT_EQ(Active(), b);  // a new child becomes active
  // Drops what creating the children recorded, so that the counts below cover one activation.
  activations_.clear();
  SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_EQ(Active(), a);
  ASSERT_EQ(activations_.size(), 2u);
  EXPECT_EQ(activations_[0].receiver, b);
  EXPECT_EQ(activations_[1].receiver, a);
  for (const Activation& act : activations_) {
    EXPECT_EQ(act.losing, b);
    EXPECT_EQ(act.gaining, a);
  }
  activations_.clear();
  SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);  // already active: nothing
  EXPECT_TRUE(activations_.empty());
  // Starts as TRUE, so the check also proves that the client wrote to it.
  BOOL maximized = TRUE;
  SendMessageA(client_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
  EXPECT_FALSE(maximized);
}

TEST_F(Mdi, NextCyclesEveryChildOnceAndPreviousGoesBack) {
  HWND a = NewChild("a");
  HWND b = NewChild("b");
  HWND c = NewChild("c");
  HWND d = NewChild("d");
  // Creation leaves the order d, c, b, a; activating a makes it a, d, c, b, which is the order the
  // loop visits.
  SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  std::vector<HWND> visited;
  for (int i = 0; i < 4; ++i) {
    visited.push_back(Active());
    SendMessageA(client_, WM_MDINEXT, 0, 0);
  }
  EXPECT_EQ(Active(), a);  // back where it started
  // Sorted on both sides because the test asks that each child is seen once, not in which order.
  std::sort(visited.begin(), visited.end());
  std::vector<HWND> all{a, b, c, d};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(visited, all);
  // Previous undoes next.
  SendMessageA(client_, WM_MDINEXT, 0, 0);
  HWND after_next = Active();
  // A non-zero lParam asks for the previous child. After the step forward the order is d, c, b, a,
  // so the one before d wraps round to a.
  SendMessageA(client_, WM_MDINEXT, 0, 1);
  EXPECT_EQ(Active(), a);
  EXPECT_NE(after_next, a);
}

TEST_F(Mdi, DestroyingTheActiveChildActivatesAnother) {
  HWND a = NewChild("a");
  HWND b = NewChild("b");
  EXPECT_EQ(Active(), b);
  // The client learns of this just from the child's WM_DESTROY handling.
  DestroyWindow(b);  // directly, not through the client
  EXPECT_EQ(Active(), a);
  // WM_CLOSE takes the other route, by way of WM_MDIDESTROY, and leaves the list empty.
  SendMessageA(a, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(Active(), nullptr);
  SendMessageA(client_, WM_MDINEXT, 0, 0);  // nothing to cycle
}

}  // namespace
