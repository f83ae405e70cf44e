#pragma once

#include <QString>
#include <QtGlobal>

struct RunProgress;
struct RunRequest;
struct RunSummary;

// What a person answered to the question whether to continue the last run.
enum class ResumeAnswer {
    Resume,   // continue it
    StartNew, // give its unfinished searches up, confirmed in words, and start the run typed
    NotNow,   // neither: nothing starts and nothing changes
};

// What a run shows and asks: whether it is going, the status panels, the count
// of accepted listings, messages and questions, its progress and summary. The
// window implements it, a headless run prints it, tests record it. It has no
// getters: the run keeps its own state.
class RunView {
public:
    virtual ~RunView() = default;

    // A run has started or stopped: the start and stop buttons follow.
    virtual void showRunning(bool running) = 0;
    // Status panels 0 (the run), 1 (intake and the sources' notes), 2.
    virtual void setStatusText(int panel, const QString &text) = 0;
    // Listings accepted in the run going on or the last one ("本次入库").
    virtual void showAcceptedCount(qint64 count) = 0;

    // An information box with the caption "提示".
    virtual void showMessage(const QString &text) = 0;
    // A yes/no question; true for yes. Without a person to ask, no.
    virtual bool askYesNo(const QString &text) = 0;
    // A warning before a run that a person may want to heed (a quota the work
    // list would exceed, a city nobody knows): true to go on. Without a person
    // to ask, the warning is shown and the run goes on.
    virtual bool askToContinue(const QString &text) {
        showMessage(text);
        return true;
    }
    // Whether to take up the last run that left searches undone: question is
    // asked first (its default answer continues); a person who declines is
    // asked discardQuestion before the searches are given up, and a question
    // closed without an answer means "not now". Without a person to ask, the
    // answer the command line gave (--resume: continue, else start anew).
    virtual ResumeAnswer askToResume(const QString &question, const QString &discardQuestion) = 0;
    // A stored run is taken up: its source and options, for the controls.
    virtual void showRequest(const RunRequest &request) = 0;
    // The run's progress, and the stored count also between runs (then searchIndex is 0).
    virtual void showProgress(const RunProgress &progress) = 0;
    // Where the run of a shared store stands: a short line and the whole
    // (sharedStatusLines); both empty when the store cannot be read. Only
    // called for a shared store.
    virtual void showSharedStatus(const QString &summary, const QStringList &lines) {
        Q_UNUSED(summary);
        Q_UNUSED(lines);
    }
    // How the run that just stopped went.
    virtual void showSummary(const RunSummary &summary) = 0;
    // A key is missing that the settings dialog takes; why says which.
    virtual void showSettingsDialog(const QString &why) = 0;
    virtual void setBrowserPanelVisible(bool visible) = 0;
};
