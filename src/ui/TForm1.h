#pragma once

#include "collect/PageHost.h"
#include "collect/RunView.h"
#include "export/ListingExport.h"

#include <QMainWindow>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;
class ExportCommand;
class HiddenBrowser;
class RunController;
class StatusPanels;
class TForm3;
class TForm5;

// "TForm1", the main window: inputs, options and source choice at the bottom, the
// result grid above them. It owns the run controller and is the controller's view.
// Its handlers and controls keep the original design's names (caijiClick,
// Chromium1, Panel2 …), explained in docs/glossary.md.
class VerificationDialog;

class TForm1 : public QMainWindow, public RunView, public PageHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Start-up work: the database and the check that it exists. False when the
    // program cannot go on; the user has been told why.
    bool FormCreate();
    // The message shown when dwz.db is there but cannot be used.
    static QString databaseUnusableText(const QString &databasePath, const QString &reason);
    // A file a run could not write to: read-only, in a read-only folder, or on a full disk.
    static QString databaseNotWritableText(const QString &databasePath);

    RunController &controller() { return *m_controller; }
    TForm3 &cityDialog() { return *m_form3; }
    TForm5 &settingsDialog() { return *m_form5; }
    ExportCommand &exportCommand() { return *m_export; }
    // What the export buttons write besides the listings, from the settings dialog.
    ExportOptions exportOptions() const;

    // Without a window nothing may wait for a person: the settings dialog is not
    // shown, its reason is reported as a message instead.
    void setHeadless(bool headless) { m_headless = headless; }
    // Without a window, the answer to the question whether to take up the last
    // run (the command line's --resume); other questions are answered no.
    void setResumeAnswer(bool resume) { m_resumeAnswer = resume; }

    // Handlers of the window's controls.
    void caijiClick();
    void stopBtnClick();
    void clearBtnClick();
    void Button12Click();
    void selectCityLabelClick();
    void addMemoLog(const QString &line, int level);

    // Selects the source by its number (1..7).
    void setCheckedSource(int dituType);

    // RunView
    int checkedSource() const override;
    QString cityMemoText() const override;
    QString keywordMemoText() const override;
    QString excludeText() const override;
    bool noLandline() const override;
    bool contactOnly() const override;
    bool countyLevel() const override;
    bool dedupByPhone() const override;
    QString tencentKey() const override;
    QString tiandituKeys() const override;
    QStringList selectedCities(bool withProvince) const override;
    QString startCaption() const override;
    void setStartButton(const QString &caption, bool enabled) override;
    bool isStopEnabled() const override;
    void setStopEnabled(bool enabled) override;
    QString statusText(int panel) const override;
    void setStatusText(int panel, const QString &text) override;
    QString counterText() const override;
    void setCounterText(const QString &text) override;
    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text) override;
    bool askToResume(const QString &text) override;
    void applyRunParameters(const RunParameters &parameters) override;
    void showProgress(const RunProgress &progress) override;
    void showSummary(const RunSummary &summary) override;
    void showSettingsDialog() override;
    void setBrowserPanelVisible(bool visible) override;

    // PageHost: the hidden browser in Panel2.
    bool browserExists() const override;
    void navigate(const QString &url) override;
    void executeScript(const QString &script) override;
    void executeHostPageScript(const QString &script) override;
    QString readJqlite() override;
    void closeBrowserWindow() override;
    HiddenBrowser *browser() const { return m_browser.get(); }

    static constexpr int clientWidth = 1109;
    static constexpr int clientHeight = 628;
    static constexpr int bannerHeight = 57;
    static constexpr int bottomPanelHeight = 212;

Q_SIGNALS:
    // Status panel 1 got a message from intake.
    void statusTextChanged(int panel, const QString &text);

protected:
    // Listings that could not be written yet would be lost with the program:
    // the user is asked before the window goes.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildVerification();
    void buildControls();
    QWidget *buildBottomPanel();
    void buildProgressArea(QWidget *panel);
    void InitDataQQTable();
    void fitToScreen();

    std::unique_ptr<RunController> m_controller;
    // Declared after the controller: the browser's handlers use it until the end.
    std::unique_ptr<HiddenBrowser> m_browser;
    TForm3 *m_form3 = nullptr;
    TForm5 *m_form5 = nullptr;
    ExportCommand *m_export = nullptr;
    VerificationDialog *m_verification = nullptr;
    bool m_headless = false;
    bool m_resumeAnswer = false;

    QTableView *m_grid = nullptr;
    QWidget *m_panel2 = nullptr;
    QPlainTextEdit *m_cityMemo = nullptr;
    QPlainTextEdit *m_keywordMemo = nullptr;
    QLineEdit *m_excludeEdit = nullptr;
    QCheckBox *m_checkBox1 = nullptr;
    QCheckBox *m_checkBox2 = nullptr;
    QCheckBox *m_checkBox3 = nullptr;
    QPushButton *m_caiji = nullptr;
    QPushButton *m_stopBtn = nullptr;
    QLabel *m_resultNumLabel = nullptr;
    StatusPanels *m_statusBar = nullptr;
    // Where a run stands, right of the export buttons.
    QProgressBar *m_runProgress = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLabel *m_totalsLabel = nullptr;
    QLabel *m_storedLabel = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QList<QRadioButton *> m_sourceButtons;
};
