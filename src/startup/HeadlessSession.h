#pragma once

#include "browser/BrowserPageHost.h"
#include "browser/HiddenBrowser.h"
#include "run/RunController.h"
#include "run/RunInput.h"
#include "startup/ConsoleRunView.h"

#include <memory>

struct CommandLineOptions;

// A run without a window (--headless, --check-sources): the run controller on a
// view that prints, and the hidden browser as a page without any widget.
class HeadlessSession {
public:
    HeadlessSession();
    ~HeadlessSession();

    // The store and the data folder, as the window opens them; false, with the
    // reason printed, when the program cannot go on.
    bool open();
    // The exit status after open() failed: 2 for a shared store that could not
    // be reached or used, 1 for anything else.
    int openFailureStatus() const { return m_openFailureStatus; }

    RunController &run() { return *m_run; }
    ConsoleRunView &view() { return m_view; }
    HiddenBrowser &browser() { return *m_browser; }

    // See HiddenBrowser::waitForFirstPage.
    void waitForFirstPage();

private:
    ConsoleRunView m_view;
    BrowserPageHost m_page;
    std::unique_ptr<RunController> m_run;
    // After the run: the browser's handlers use it until the end.
    std::unique_ptr<HiddenBrowser> m_browser;
    int m_openFailureStatus = 1;
};

// The run the command line asks for, in the same form the window's boxes give:
// its cities and keywords one a line, its keys, or those saved in app/app.ini.
RunInput inputFromOptions(const CommandLineOptions &options);
