#pragma once

#include "browser/BrowserPageHost.h"
#include "export/ListingExport.h"
#include "run/RunInput.h"
#include "run/RunView.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QThread;
class QWidget;
class ExportCommand;
class HiddenBrowser;
class ListingFilterBar;
class ListingFilterModel;
class MapView;
class QStackedWidget;
class RunController;
class StatusPanels;
class TForm3;
class TForm5;

// "TForm1", the main window: inputs, options and source choice at the bottom, the
// result grid above them. It owns the run controller and is its view: the start
// button turns the controls into a request, and changes of the options and keys
// are passed on to the run as they are made.
// Its handlers and controls keep the original design's names (caijiClick,
// Chromium1, Panel2 …), explained in docs/glossary.md.
class VerificationDialog;

class TForm1 : public QMainWindow, public RunView {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Start-up work: the database and the check that it exists. False when the
    // program cannot go on; the user has been told why.
    bool FormCreate();

    RunController &controller() { return *m_controller; }
    TForm3 &cityDialog() { return *m_form3; }
    TForm5 &settingsDialog() { return *m_form5; }
    ExportCommand &exportCommand() { return *m_export; }
    // What the export buttons write besides the listings, from the settings dialog.
    ExportOptions exportOptions() const;

    // Without a person to click (tests): boxes are reported at once, questions
    // are answered no, and the settings dialog is not shown.
    void setHeadless(bool headless) { m_headless = headless; }
    // A run against the simulator: its settings and key counts stay out of
    // app.ini and the key book.
    void setSimulated(bool simulated);

    // What the controls hold, as a run would be started with it.
    RunInput currentInput() const;
    // Fills the controls, as if the user had typed and ticked (the command
    // line's choices for a window).
    void fillInput(const RunInput &input);

    // Handlers of the window's controls.
    void caijiClick();
    void stopBtnClick();
    void clearBtnClick();
    void Button12Click();
    void selectCityLabelClick();
    void addMemoLog(const QString &line, int level);

    // Selects the source by its number (1..7).
    void setCheckedSource(int dituType);
    // What the status panels show.
    QString statusText(int panel) const;

    // RunView
    void showRunning(bool running) override;
    void setStatusText(int panel, const QString &text) override;
    void showAcceptedCount(qint64 count) override;
    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text) override;
    ResumeAnswer askToResume(const QString &question, const QString &discardQuestion) override;
    bool askToContinue(const QString &text) override;
    void showRequest(const RunRequest &request) override;
    void showProgress(const RunProgress &progress) override;
    void showSharedStatus(const QString &summary, const QStringList &lines) override;
    void showSummary(const RunSummary &summary) override;
    void showSettingsDialog(const QString &why) override;
    void setBrowserPanelVisible(bool visible) override;

    HiddenBrowser *browser() const { return m_browser.get(); }
    // The views of the listings (表格 / 地图) and the filter they share.
    MapView &mapView() { return *m_mapView; }
    ListingFilterBar &filterBar() { return *m_filterBar; }

    static constexpr int clientWidth = 1109;
    // The narrowest the window may be: the controls of the bottom panel and a
    // progress area of about 300 pixels beside them.
    static constexpr int narrowestClientWidth = 948;
    static constexpr int splitterHandleWidth = 5;
    // How long closing during a run on a shared store waits for the run to be put away.
    static constexpr int closeWaitMs = 20000;
    static constexpr int clientHeight = 628;
    static constexpr int bannerHeight = 57;
    static constexpr int bottomPanelHeight = 212;
    // The short window of a screen under 750 pixels high.
    static constexpr int shortClientHeight = 500;

    // The grid's column widths and the window's size as the user left them: app/window.ini.
    QString windowSettingsFile() const;

Q_SIGNALS:
    // Status panel 1 got a message from intake.
    void statusTextChanged(int panel, const QString &text);
    // The stored listings read at start-up are in the grid (or were not needed).
    void storedListingsLoaded();

protected:
    // A run going on, or listings that could not be written yet, would end with
    // the program: the user is asked before the window goes.
    void closeEvent(QCloseEvent *event) override;
    // The browser panel follows the grid, the progress area the panel's width.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildVerification();
    void buildControls();
    QWidget *buildBottomPanel();
    void buildProgressArea(QWidget *panel);
    // The map beside the grid, and the filter bar over the banner (ui/TForm1Views.cpp).
    QWidget *buildListingViews(QWidget *banner);
    void InitDataQQTable();
    void fitToScreen();
    // Reads the latest stored listings on a thread of their own, then shows them.
    void loadStoredListings();
    // Column widths: the remembered ones at start, and the address column
    // taking whatever room the grid has beyond the others.
    void restoreColumnWidths();
    void saveColumnWidths() const;
    // The window's size, place and maximised state as the user left them.
    void restoreWindowGeometry();
    void saveWindowGeometry() const;
    void fillGridWidth();
    void fitSummaryText();
    void showStoredCount();
    // Says so when the grid shows fewer listings than the store holds.
    void showGridNote();
    void resetProgressArea();
    // Passes every change of the filters, the de-duplication rule and the keys
    // on to the run.
    void followOptionChanges();
    IntakeOptions intakeOptions() const;
    void openSettingsDialog();
    int checkedSource() const;

    BrowserPageHost m_pageHost;
    std::unique_ptr<RunController> m_controller;
    // Declared after the controller: the browser's handlers use it until the end.
    std::unique_ptr<HiddenBrowser> m_browser;
    TForm3 *m_form3 = nullptr;
    TForm5 *m_form5 = nullptr;
    ExportCommand *m_export = nullptr;
    VerificationDialog *m_verification = nullptr;
    bool m_headless = false;
    int m_pausesAllowedInRow = RunInput().pausesAllowedInRow;

    QTableView *m_grid = nullptr;
    QStackedWidget *m_views = nullptr;
    MapView *m_mapView = nullptr;
    ListingFilterBar *m_filterBar = nullptr;
    ListingFilterModel *m_gridFilter = nullptr;
    QWidget *m_panel2 = nullptr;
    QPlainTextEdit *m_cityMemo = nullptr;
    QPlainTextEdit *m_keywordMemo = nullptr;
    QLabel *m_selectedCitiesLabel = nullptr;
    QLineEdit *m_excludeEdit = nullptr;
    QCheckBox *m_checkBox1 = nullptr;
    QCheckBox *m_checkBox2 = nullptr;
    QCheckBox *m_checkBox3 = nullptr;
    QCheckBox *m_quickSampleCheckBox = nullptr;
    QPushButton *m_caiji = nullptr;
    QPushButton *m_stopBtn = nullptr;
    QLabel *m_resultNumLabel = nullptr;
    QLabel *m_resultUnitLabel = nullptr;
    StatusPanels *m_statusBar = nullptr;
    // Where a run stands, right of the export buttons.
    QProgressBar *m_runProgress = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLabel *m_totalsLabel = nullptr;
    QLabel *m_storedLabel = nullptr;
    // The stored count, and where a shared run stands beside it (empty on dwz.db).
    qint64 m_storedCount = 0;
    QString m_sharedSummary;
    QLabel *m_summaryLabel = nullptr;
    QLabel *m_gridNoteLabel = nullptr;
    QList<QRadioButton *> m_sourceButtons;
    // Each column's own width: the designed one, or the one the user gave it.
    QList<int> m_columnWidths;
    bool m_fittingColumns = false;
    QSet<int> m_userSizedColumns; // columns the user gave a width: they keep it
    QThread *m_storedLoader = nullptr;
    // Raised by every clearing: a load that started before it shows nothing.
    int m_storeGeneration = 0;
};
