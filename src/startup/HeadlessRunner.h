#pragma once

#include "export/ListingExport.h"
#include "run/RunInput.h"

#include <QObject>
#include <QStringList>
#include <cstdio>

class HeadlessSession;

// Drives a run without a window: starts it with the command line's request,
// prints the run's status, intake messages, one line per finished search with
// the run's totals, and the summary on standard error, writes the export files
// and the report when the run stops and ends the event loop with the exit status
// (0 finished, 2 start refused, 3 stopped because a service refused, 1 any other
// error).
class HeadlessRunner : public QObject {
    Q_OBJECT
public:
    HeadlessRunner(HeadlessSession &session, QStringList exportFiles, ExportOptions exportOptions,
                   QObject *parent = nullptr);

    // Starts the run. Returns the exit status when the run did not start (the
    // event loop is not needed then), or -1 while the run goes on.
    int start(const RunInput &input);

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

    HeadlessSession &m_session;
    QStringList m_exportFiles;
    ExportOptions m_exportOptions;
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
