#include "TestWorkspace.h"
#include "export/ListingExport.h"
#include "ui/TForm5.h"
#include "util/SavedSettings.h"

#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

QComboBox *csvFormBox(const TForm5 &dialog) {
    return dialog.findChild<QComboBox *>(QStringLiteral("csvFormBox"));
}

// The form "导出到CSV" writes is chosen in 参数设置, saved by Save under
// [export] csvFor, and read back at the next start by the dialog and by the
// exports without a window.
TEST(SettingsCsvForm, ChosenFormComesBackForTheDialogAndForExportsWithoutAWindow) {
    TestWorkspace workspace;
    {
        TForm5 first;
        QComboBox *box = csvFormBox(first);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->currentText(), QStringLiteral("CSV（Excel/WPS 打开）"))
            << "the spreadsheet form unless chosen";
        EXPECT_EQ(first.csvForm(), CsvForm::Spreadsheet);
        box->setCurrentIndex(box->findText(QStringLiteral("CSV（导入其他系统）")));
        EXPECT_EQ(first.csvForm(), CsvForm::Import);
        first.show();
        first.saveBtnClick();
    }
    const QSettings ini(workspace.filePath(QStringLiteral("app/app.ini")), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("export/csvFor")).toString(), QStringLiteral("import"));
    EXPECT_EQ(parseCsvForm(readSavedSettings().csvFor), CsvForm::Import);
    TForm5 second;
    EXPECT_EQ(second.csvForm(), CsvForm::Import);
    EXPECT_EQ(csvFormBox(second)->currentText(), QStringLiteral("CSV（导入其他系统）"));
}

// A value written by hand: case and blanks do not matter, anything unknown is
// the spreadsheet form.
TEST(SettingsCsvForm, UnknownValueIsTheSpreadsheetForm) {
    const std::pair<const char *, CsvForm> cases[] = {
        {"", CsvForm::Spreadsheet},
        {"[export]\ncsvFor=excel\n", CsvForm::Spreadsheet},
        {"[export]\ncsvFor=\n", CsvForm::Spreadsheet},
        {"[export]\ncsvFor= Import \n", CsvForm::Import},
        {"[EXPORT]\nCSVFOR=import\n", CsvForm::Import},
    };
    for (const auto &[text, form] : cases) {
        TestWorkspace workspace;
        QDir().mkpath(workspace.filePath(QStringLiteral("app")));
        QFile file(workspace.filePath(QStringLiteral("app/app.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        EXPECT_EQ(TForm5().csvForm(), form) << text;
    }
}

} // namespace
