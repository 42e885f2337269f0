/*
 * Tests runtime classes, message-map routing and command UI updates with a small two-level class
 * hierarchy and a target for tooltip notifications. Handlers of the hierarchy append to one shared
 * list, so a test can check both which handler ran and in what order. The tests call OnCmdMsg and
 * DoUpdate directly, with no window involved.
 */
#include <afx/afx.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : UINT { ID_OPEN = 100, ID_SAVE = 101, ID_PAGE_FIRST = 200, ID_PAGE_LAST = 203, ID_NOHANDLER = 300 };

// Shared by the tests in this process, so a test that compares it clears it first.
std::vector<std::string> calls;

class Base : public CCmdTarget {
  DECLARE_DYNAMIC(Base)
 public:
  bool save_enabled = true;

 protected:
  void OnOpen() { calls.push_back("Base::OnOpen"); }
  void OnSave() { calls.push_back("Base::OnSave"); }
  void OnUpdateSave(CCmdUI* ui) { ui->Enable(save_enabled); }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(Base, CCmdTarget)
BEGIN_MESSAGE_MAP(Base, CCmdTarget)
ON_COMMAND(ID_OPEN, OnOpen)
ON_COMMAND(ID_SAVE, OnSave)
ON_UPDATE_COMMAND_UI(ID_SAVE, OnUpdateSave)
END_MESSAGE_MAP()

class Derived : public Base {
  DECLARE_DYNCREATE(Derived)
 protected:
  void OnOpen() { calls.push_back("Derived::OnOpen"); }
  // Logs the offset within the range, so id 203 becomes "page 3".
  void OnPage(UINT id) { calls.push_back("page " + std::to_string(id - ID_PAGE_FIRST)); }
  // Checks one id of the range, 202, and unchecks the others.
  void OnUpdatePage(CCmdUI* ui) { ui->SetCheck(ui->m_nID == ID_PAGE_FIRST + 2); }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(Derived, Base)
BEGIN_MESSAGE_MAP(Derived, Base)
ON_COMMAND(ID_OPEN, OnOpen)
ON_COMMAND_RANGE(ID_PAGE_FIRST, ID_PAGE_LAST, OnPage)
ON_UPDATE_COMMAND_UI_RANGE(ID_PAGE_FIRST, ID_PAGE_LAST, OnUpdatePage)
END_MESSAGE_MAP()

TEST(RuntimeClass, KindsAndCreation) {
  // CreateObject hands over a heap object that the test must delete. Working through the CObject
  // pointer shows that the runtime class, not the static type, answers the questions below.
  CObject* made = RUNTIME_CLASS(Derived)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(Base)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "Derived");
  EXPECT_NE(DYNAMIC_DOWNCAST(Derived, made), nullptr);
  Base base;
  // A downcast goes by the object's real class: a Base is no Derived, so the result is null.
  EXPECT_EQ(DYNAMIC_DOWNCAST(Derived, &base), nullptr);
  EXPECT_EQ(RUNTIME_CLASS(Base)->CreateObject(), nullptr) << "not creatable";
  delete made;
}

TEST(MessageMap, DerivedEntryWinsAndBaseEntriesAreInherited) {
  calls.clear();
  Derived d;
  EXPECT_TRUE(d.OnCmdMsg(ID_OPEN, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(d.OnCmdMsg(ID_SAVE, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(d.OnCmdMsg(ID_PAGE_FIRST + 3, CN_COMMAND, nullptr, nullptr));
  // 204 lies one past the end of the range, which includes 203 itself.
  EXPECT_FALSE(d.OnCmdMsg(ID_PAGE_LAST + 1, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(d.OnCmdMsg(ID_NOHANDLER, CN_COMMAND, nullptr, nullptr));
  // Save arrives through the inherited map, while Derived's own entry for Open keeps Base::OnOpen
  // from running. The two unhandled ids leave no trace.
  EXPECT_EQ(calls, (std::vector<std::string>{"Derived::OnOpen", "Base::OnSave", "page 3"}));
}

TEST(MessageMap, HandlerInfoQueryDoesNotCall) {
  calls.clear();
  Derived d;
  AFX_CMDHANDLERINFO info{nullptr};
  EXPECT_TRUE(d.OnCmdMsg(ID_OPEN, CN_COMMAND, nullptr, &info));
  // The target is the object whose map chain matched, even though no handler was run.
  EXPECT_EQ(info.pTarget, &d);
  EXPECT_TRUE(calls.empty());
}

TEST(CmdUI, UpdateHandlersAndDefaultEnabling) {
  Derived d;
  struct Case {
    UINT id;
    bool save_enabled;
    BOOL want_enabled;
    int want_check;
  } cases[] = {
      {ID_SAVE, false, FALSE, 0},          // update handler disables
      {ID_SAVE, true, TRUE, 0},            // update handler enables
      {ID_PAGE_FIRST + 2, true, TRUE, 1},  // range handler checks
      {ID_OPEN, true, TRUE, 0},            // no update handler, command handler exists
      {ID_NOHANDLER, true, FALSE, 0},      // neither: disabled
  };
  for (const auto& c : cases) {
    // Set for each case because the same target serves them all.
    d.save_enabled = c.save_enabled;
    // A fresh object for each case, so a check mark or enabled state cannot carry over from the
    // one before.
    CCmdUI ui;
    ui.m_nID = c.id;
    ui.DoUpdate(&d, TRUE);
    EXPECT_EQ(ui.m_bEnabled, c.want_enabled) << c.id;
    EXPECT_EQ(ui.m_nCheck, c.want_check) << c.id;
  }
}

// Tip requests for a range of ids, answered for even ids and declined for
// odd ones, as a frame answers only the ids of its own table.
class TipTarget : public CCmdTarget {
 public:
  std::vector<UINT> asked;
  BOOL OnTip(UINT id, NMHDR* header, LRESULT* result) {
    asked.push_back(id);
    // The id is recorded before this test, so declined requests show up in asked as well.
    if (id % 2) return FALSE;
    *result = static_cast<LRESULT>(header->code);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TipTarget, CCmdTarget)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 10, 20, OnTip)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 10, 20, OnTip)
END_MESSAGE_MAP()

TEST(MessageMap, NotifyRangeHandlersMayDeclineAndTakeTheirCodesOnly) {
  TipTarget target;
  struct Case {
    UINT id;
    UINT code;
    BOOL handled;
  };
  // Ids 10 and 20 are the inclusive ends of the range and 9 and 21 lie just outside it. Id 11
  // reaches the handler and is declined. Id 12 is in range, but its code has no entry.
  const Case cases[] = {
      {10, TTN_NEEDTEXTA, TRUE}, {20, TTN_NEEDTEXTW, TRUE},  {11, TTN_NEEDTEXTA, FALSE},
      {9, TTN_NEEDTEXTA, FALSE}, {21, TTN_NEEDTEXTW, FALSE}, {12, TTN_SHOW, FALSE},
  };
  for (const Case& c : cases) {
    NMHDR header{nullptr, c.id, c.code};
    // A start value that no handler writes, so an answer from OnTip can be told from an untouched
    // result.
    LRESULT result = -1;
    AFX_NOTIFY notify{&result, &header};
    EXPECT_EQ(target.OnCmdMsg(c.id, static_cast<int>(c.code), &notify, nullptr), c.handled) << c.id;
    if (c.handled) {
      EXPECT_EQ(result, static_cast<LRESULT>(c.code));
    }
  }
  // 11 is listed although its request came back FALSE; 9, 21 and 12 were turned away by the map
  // before any call.
  EXPECT_EQ(target.asked, (std::vector<UINT>{10, 20, 11}))
      << "only ids and codes inside the entries reach it";
}

}  // namespace
