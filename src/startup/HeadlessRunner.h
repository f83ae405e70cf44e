#pragma once

#include <QObject>
#include <QStringList>
#include <cstdio>

class TForm1;

// Drives a run without showing the window: starts it as the start button would,
// prints the run's status, intake messages and one line per finished search on
// standard error, writes the export files when the run stops and ends the event
// loop with the exit status (0 finished, 2 start refused, 3 stopped because a
// service refused, 1 any other error).
class HeadlessRunner : public QObject {
    Q_OBJECT
public:
    HeadlessRunner(TForm1 &window, QStringList exportFiles, QObject *parent = nullptr);

    // Starts the run. Returns the exit status when the run did not start (the
    // event loop is not needed then), or -1 while the run goes on.
    int start();

    // Writes every export file; the exit status of that step.
    static int exportAll(const QString &databasePath, const QStringList &files);

private:
    static constexpr int refusedStatus = 3;
    void finish(int status);

    TForm1 &m_window;
    QStringList m_exportFiles;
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
