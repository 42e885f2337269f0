/*
 * Shows one error box through a scripted operator and checks its text, caption and buttons.
 */
#include "app/helpers/error_message.h"
#include "app/language/language_table.h"
#include "testing/files.h"
#include "testing/temp_folder.h"

#include <afx/win_app.h>
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(ShowErrorMessage, ShowsTheContextAboveTheLanguageText) {
  {
    // The folder lives only in this block: the table is loaded before it goes, and the text is
    // looked up afterwards.
    const test_support::TempFolder folder;
    test_support::WriteFileText(folder / "LumioUs.txt",
                                "160,\"The name holds a character that is not allowed.\"\n");
    LoadLanguageTableFrom(folder.path().c_str(), "English", 16);
  }

  // The application object supplies the caption checked below.
  CWinApp app("Pagedesk for QX-335k/770k");
  automation::Operator op;
  op.SetStrict(true);
  op.AnswerMessageBox("not allowed", IDOK);
  EXPECT_EQ(ShowErrorMessage("cheque:1.tif", 160), 1);
  const auto shown = op.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "cheque:1.tif\nThe name holds a character that is not allowed.");
  EXPECT_EQ(shown[0].caption, "Pagedesk for QX-335k/770k");
  // The low four bits hold the button set; icon and other flags lie above them.
  EXPECT_EQ(shown[0].message_box_style & 0xF, static_cast<UINT>(MB_OK));
}

}  // namespace
