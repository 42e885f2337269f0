// The JPEG options: the keys, and the dialog driven by the operator.
#include "app/output/jpg_setting_dialog.h"

#include "app/application/test_app.h"
#include "app/language/language_table.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_templates.h"
#include "app/res/program_resources.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/dialog_picture.h"
#include "app/testing/general_settings.h"

#include <operator/operator.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using app_testing::AppTestEnvironment;
using app_testing::StoredSetting;
using app_testing::StoreSetting;

// Opens the dialog through CTestApp::OnJpegSetting: a test stores the keys, registers a handler
// that works the dialog while it is modal, runs the command and then checks the keys and often
// m_nJpegQuality. The handler must be registered before the command, since that call returns after
// the dialog has closed.
class JpegOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    winres::RegisterDialogTemplate(JpegSettingDialogTemplate());
    // Every id has a text of its own, so a caption put on the wrong control differs from the
    // expected one.
    env_.LoadTestLanguage(
        "082,\"Abbrechen\"\n236,\"small\"\n252,\"Presets\"\n255,\"JPEG caption\"\n277,\"HQ\"\n278,\"Std\"\n"
        "279,\"HC\"\n280,\"Own\"\n281,\"good\"\n293,\"Value\"\n");
    operator_.SetStrict(true);
  }
  static int Slider(automation::Dialog& d) {
    return static_cast<int>(d.Send(IDC_JPEG_SLIDER, TBM_GETPOS, 0, 0));
  }
  static int Preset(automation::Dialog& d) {
    // Relies on the four radio ids being consecutive and in preset order, so the distance from the
    // first id is the preset number, as in DDX_Radio.
    for (int id = IDC_JPEG_HIGH_QUALITY; id <= IDC_JPEG_USER; ++id)
      if (d.Send(id, BM_GETCHECK, 0, 0) == BST_CHECKED) return id - IDC_JPEG_HIGH_QUALITY;
    return -1;
  }
  // The controls that work only under the user preset.
  static void ExpectUserControlsEnabled(automation::Dialog& d, bool enabled) {
    // The same eight controls as the list in CJpgSettingDialog::UpdateControls; a control added
    // there belongs here too.
    for (int id : {IDC_JPEG_SLIDER, IDC_JPEG_VALUE_TEXT, IDC_JPEG_SCALE_0, IDC_JPEG_SCALE_50,
                   IDC_JPEG_SCALE_100, IDC_JPEG_SMALLER_END, IDC_JPEG_BETTER_END, IDC_JPEG_VALUE_GROUP})
      EXPECT_EQ(d.IsEnabled(id), enabled) << id;
  }

  // Declared before the operator, so the environment is set up first and outlives it.
  AppTestEnvironment env_;
  automation::Operator operator_;
};

TEST(JpegPreset, StoredTextsReadAsAPreset) {
  struct Case {
    const char* text;
    int preset;
  };
  // Both ends of the range and their neighbours: 0 and 3 stay, -1 and 4 fall back to 1. The
  // eleven-digit text, beyond a 32-bit int, must fall back as well and not wrap into the range,
  // while "abc" counts as 0.
  for (const Case& c : {Case{"FALSE", 1}, Case{"0", 0}, Case{"1", 1}, Case{"2", 2}, Case{"3", 3},
                        Case{"4", 1}, Case{"-1", 1}, Case{"99999999999", 1}, Case{"abc", 0}})
    EXPECT_EQ(JpegPresetFromSetting(c.text), c.preset) << c.text;
}

TEST_F(JpegOptions, AQualityOutOfRangeOpensAt75AndCancelKeepsEverything) {
  StoreSetting("JPEG_Value", "101");
  StoreSetting("JPEG_QType", "7");
  operator_.OnDialog(IDD_JPEG_SETTING, [&](automation::Dialog& d) {
    EXPECT_EQ(d.info().caption, "JPEG caption");
    EXPECT_EQ(d.Text(IDC_JPEG_PRESET_GROUP), "Presets");
    EXPECT_EQ(d.Text(IDC_JPEG_USER), "Own");
    EXPECT_EQ(d.Text(IDC_JPEG_VALUE_GROUP), "Value");
    EXPECT_EQ(d.Text(IDC_JPEG_SMALLER_END), "<<<small");
    EXPECT_EQ(d.Text(IDC_JPEG_BETTER_END), "good>>>");
    EXPECT_EQ(d.Text(IDCANCEL), "Abbrechen");
    EXPECT_EQ(Slider(d), 75);
    EXPECT_EQ(d.Text(IDC_JPEG_VALUE_TEXT), "75");
    EXPECT_EQ(d.Send(IDC_JPEG_SLIDER, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(Preset(d), 1) << "a preset out of range is the standard one";
    ExpectUserControlsEnabled(d, false);
    // The click changes the dialog's copy to 90; after the cancel none of it may reach the keys or
    // the application.
    EXPECT_TRUE(d.Click(IDC_JPEG_HIGH_QUALITY));
    EXPECT_EQ(Slider(d), 90);
    d.Click(IDCANCEL);
  });
  CTestApp app;
  // A value that neither the keys nor the presets hold, so a write by the command would show.
  app.m_Output.m_nJpegQuality = 42;
  app.OnJpegSetting();
  EXPECT_EQ(app.m_Output.m_nJpegQuality, 42);
  // The stored texts stay as they were: the corrected 75 and 1 live in the dialog alone.
  EXPECT_EQ(StoredSetting("JPEG_Value"), "101");
  EXPECT_EQ(StoredSetting("JPEG_QType"), "7");
  EXPECT_EQ(StoredSetting("JPEG_ValueAny"), "missing") << "the user value is not written back";
  // Missing preset values are written with their defaults before the dialog.
  EXPECT_EQ(StoredSetting("JPEG_ValueQuality"), "90");
  EXPECT_EQ(StoredSetting("JPEG_ValueNormal"), "75");
  EXPECT_EQ(StoredSetting("JPEG_ValueCompress"), "10");
}

TEST_F(JpegOptions, TheStandardPresetTakesItsValueFromTheFile) {
  StoreSetting("JPEG_QType", "0");
  // 60 differs from the built-in 75, so the slider shows whether the click took the stored value.
  StoreSetting("JPEG_ValueNormal", "60");
  operator_.OnDialog(IDD_JPEG_SETTING, [&](automation::Dialog& d) {
    EXPECT_EQ(Preset(d), 0);
    EXPECT_TRUE(d.Click(IDC_JPEG_STANDARD));
    EXPECT_EQ(Slider(d), 60);
    EXPECT_EQ(d.Text(IDC_JPEG_VALUE_TEXT), "60");
    ExpectUserControlsEnabled(d, false);
    d.Click(IDOK);
  });
  CTestApp app;
  app.OnJpegSetting();
  EXPECT_EQ(StoredSetting("JPEG_Value"), "60");
  EXPECT_EQ(StoredSetting("JPEG_QType"), "1");
  EXPECT_EQ(StoredSetting("JPEG_ValueNormal"), "60");
  // Absent at the start; OK writes the user value even under a fixed preset, here its default of
  // 75.
  EXPECT_EQ(StoredSetting("JPEG_ValueAny"), "75");
  EXPECT_EQ(app.m_Output.m_nJpegQuality, 60);
}

TEST_F(JpegOptions, TheSliderSetsTheUserValue) {
  StoreSetting("JPEG_QType", "3");
  StoreSetting("JPEG_Value", "20");
  StoreSetting("JPEG_ValueAny", "20");
  operator_.OnDialog(IDD_JPEG_SETTING, [&](automation::Dialog& d) {
    EXPECT_EQ(Preset(d), 3);
    ExpectUserControlsEnabled(d, true);
    EXPECT_EQ(Slider(d), 20);
    // The move makes the slider repaint, and OnSliderDraw then copies 33 into the quality, the
    // user value and the text.
    EXPECT_TRUE(d.MoveSlider(IDC_JPEG_SLIDER, 33));
    EXPECT_EQ(d.Text(IDC_JPEG_VALUE_TEXT), "33");
    // A fixed preset and back: the user preset brings the dragged value.
    EXPECT_TRUE(d.Click(IDC_JPEG_HIGH_COMPRESSION));
    EXPECT_EQ(Slider(d), 10);
    ExpectUserControlsEnabled(d, false);
    EXPECT_TRUE(d.Click(IDC_JPEG_USER));
    EXPECT_EQ(Slider(d), 33);
    ExpectUserControlsEnabled(d, true);
    EXPECT_TRUE(d.MoveSlider(IDC_JPEG_SLIDER, 47));
    d.Click(IDOK);
  });
  CTestApp app;
  app.OnJpegSetting();
  EXPECT_EQ(StoredSetting("JPEG_Value"), "47");
  EXPECT_EQ(StoredSetting("JPEG_QType"), "3");
  EXPECT_EQ(StoredSetting("JPEG_ValueAny"), "47");
  EXPECT_EQ(app.m_Output.m_nJpegQuality, 47);
}

TEST_F(JpegOptions, UnderAFixedPresetTheSliderCannotBeDragged) {
  operator_.OnDialog(IDD_JPEG_SETTING, [&](automation::Dialog& d) {
    // With no keys stored the dialog opens on the standard preset, whose slider is disabled, so
    // the move is refused and 75 stays.
    EXPECT_FALSE(d.MoveSlider(IDC_JPEG_SLIDER, 5));
    d.Click(IDOK);
  });
  CTestApp app;
  app.OnJpegSetting();
  EXPECT_EQ(StoredSetting("JPEG_Value"), "75");
  EXPECT_EQ(StoredSetting("JPEG_QType"), "1");
  EXPECT_EQ(StoredSetting("JPEG_ValueAny"), "75");
}

}  // namespace

namespace {

// The three settings commands reach the application object through its
// message map, as a menu click does.
TEST(SettingsCommands, EachCommandOpensItsDialog) {
  AppTestEnvironment env;
  // The JpegOptions fixture registers just the JPEG template; here all three dialogs need theirs.
  RegisterProgramResources();
  automation::Operator op;
  op.SetStrict(true);
  for (int id : {IDD_TIFF_SETTING, IDD_JPEG_SETTING, IDD_MICR_SETTING})
    op.OnDialog(id, [](automation::Dialog& d) { d.Click(IDCANCEL); });
  CTestApp app;
  // With a null extra and handler info, OnCmdMsg runs the mapped handler and returns TRUE when
  // there is one.
  for (UINT command : {ID_TIFF_SETTING, ID_JPEG_SETTING, ID_MICR_SETTING})
    EXPECT_TRUE(app.OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)) << command;
  std::vector<std::pair<int, std::string>> shown;
  for (const auto& dialog : op.Shown()) shown.emplace_back(dialog.template_id, dialog.class_name);
  // The order must match too, which ties each command to its own dialog.
  EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{IDD_TIFF_SETTING, "CDlgComp"},
                                                             {IDD_JPEG_SETTING, "CJpgSettingDialog"},
                                                             {IDD_MICR_SETTING, "CMicrSetting"}}));
}

// Every shipped language's texts fit their places, with the user preset's
// controls enabled; the pictures are written as jpeg-options-<language>.png.
TEST_F(JpegOptions, EveryLanguagesTextsFitTheirPlaces) {
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    // Filled by the handler while the dialog is open and compared after it has closed; a fresh
    // list per language keeps the results apart.
    std::vector<int> cut;
    operator_.OnDialog(IDD_JPEG_SETTING, [&](automation::Dialog& d) {
      EXPECT_TRUE(d.Click(IDC_JPEG_USER));
      app_testing::DialogPicture(d.hwnd(), std::string("jpeg-options-") + language + ".png");
      cut = app_testing::CutTexts(d.hwnd(), {IDC_JPEG_PRESET_GROUP, IDC_JPEG_HIGH_QUALITY, IDC_JPEG_STANDARD,
                                             IDC_JPEG_HIGH_COMPRESSION, IDC_JPEG_USER, IDC_JPEG_VALUE_GROUP,
                                             IDC_JPEG_SMALLER_END, IDC_JPEG_BETTER_END});
      d.Click(IDCANCEL);
    });
    CTestApp app;
    app.OnJpegSetting();
    EXPECT_EQ(cut, std::vector<int>{});
  });
}

}  // namespace
