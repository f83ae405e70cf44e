#pragma once

#include <QString>
#include <QStringList>

class RunContext;

// What the five messages of the pages' `app` object do to the run. Runs on the
// GUI thread, one message at a time, between the run timer's ticks.
class AppMessageHandler {
public:
    explicit AppMessageHandler(RunContext &run)
        : m_run(run) {}

    // True when the message was handled; a listing (setDataRow) is handed to
    // intake and reported as not handled, as is any unknown name. A message with
    // fewer arguments than its function takes changes nothing.
    bool handle(const QString &name, const QStringList &args);

    // The number of arguments of each `app` function; -1 for an unknown name.
    static int argumentCount(const QString &name);
    // Every `app` function with its number of arguments, as a JSON object text,
    // for the scripts that give the pages their `app`.
    static QString signaturesJson();

private:
    bool updateStep(const QString &step);
    bool setDataRow(const QStringList &args);
    bool checkPageEnd(const QString &text);
    bool setSearchArea(const QStringList &args);
    bool reportRefusal(const QString &info, const QString &where);
    // A page of places held this many of another city, left out.
    bool leftOutOfCity(const QString &count);

    RunContext &m_run;
};
