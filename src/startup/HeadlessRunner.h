#pragma once

#include "export/ListingExport.h"

#include <QObject>
#include <QStringList>
#include <cstdio>

class TForm1;

// Drives a run without showing the window: starts it as the start button would,
// prints the run's status, intake messages, one line per finished search with
// the run's totals, and the summary on standard error, writes the export files
// and the report when the run stops and ends the event loop with the exit status
// (0 finished, 2 start refused, 3 stopped because a service refused, 1 any other
// error).
class HeadlessRunner : public QObject {
    Q_OBJECT
public:
    HeadlessRunner(TForm1 &window, QStringList exportFiles, QObject *parent = nullptr);

    // Starts the run. Returns the exit status when the run did not start (the
    // event loop is not needed then), or -1 while the run goes on.
    int start();

    // The summary as JSON goes to this file when the run stops.
    void setReportFile(const QString &file) { m_reportFile = file; }
    // Empties the stored listings before the start.
    void setClearFirst(bool clear) { m_clearFirst = clear; }
    // Only a run to take up is started; without one nothing starts.
    void setResumeOnly(bool resume) { m_resumeOnly = resume; }

    // Writes every export file; the exit status of that step.
    static int exportAll(const QString &databasePath, const QStringList &files, const ExportOptions &options);

private:
    static constexpr int refusedStatus = 3;
    void finish(int status);
    // Writes the report file; false, with the reason printed, when it cannot.
    bool writeReport();

    TForm1 &m_window;
    QStringList m_exportFiles;
    QString m_reportFile;
    bool m_clearFirst = false;
    bool m_resumeOnly = false;
    bool m_failed = false;
    bool m_finished = false;
    bool m_refused = false;
};

// Prints one line, UTF-8, on standard error unless another stream is given;
// control characters other than line breaks and tabs are shown as U+FFFD.
void printLine(const QString &line, std::FILE *stream = stderr);

// Waits (at most ten seconds) until the window's browser has loaded its first,
// empty page, or the empty page a stopped run left it with: a run started
// before would take that late load end for the first page of its own.
void waitForFirstPage(TForm1 &window);
