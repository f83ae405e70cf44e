#pragma once

#include "collect/PageHost.h"
#include "run/RunInput.h"
#include "run/RunProgress.h"
#include "run/RunRequest.h"
#include "run/RunView.h"
#include "sources/KeyPool.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// A main window without widgets: its inputs are plain members, turned into what
// the start button hands the run (input()), and everything the run shows or asks
// is recorded.
class FakeRunView : public RunView {
public:
    int source = 1;
    QString cityText;
    QString keywordText;
    QString exclude;
    bool optNoLandline = false;
    bool optContactOnly = false;
    bool optCountyLevel = true;
    bool optSplitCutSearches = true;
    bool optDedupByPhone = false;
    QString key;
    QString tiandituKey;
    QStringList dialogCitiesWithProvince;
    QStringList dialogCitiesNameOnly;
    int pausesAllowedInRow = RunInput().pausesAllowedInRow;

    QString caption = QStringLiteral("开始采集");
    bool startEnabled = true;
    bool stopEnabled = false;
    QString panels[3];
    QVector<QPair<int, QString>> statusHistory;
    QString counter = QStringLiteral("0");
    QStringList messages;
    int settingsShown = 0;
    bool browserPanelVisible = false;
    QStringList questions;
    // Repeated starts in tests are fresh starts unless a test takes up the last
    // run; other questions (clearing the store) are answered yes.
    bool resumeAnswer = false;
    bool notNow = false;       // the resume question closed without an answer
    bool discardAnswer = true; // "放弃上次未完成的 N 项搜索？"
    bool otherAnswer = true;
    std::optional<RunRequest> applied;
    RunProgress lastProgress;
    int progressShown = 0;
    std::optional<RunSummary> summary;

    // What the start button hands the run.
    RunInput input() const {
        RunInput in;
        in.source = sourceFromNumber(source).value_or(SourceId::Amap);
        in.cityText = cityText;
        in.keywordText = keywordText;
        in.excludeText = exclude;
        in.tickedCities = dialogCitiesWithProvince;
        in.tickedCityNames = dialogCitiesNameOnly;
        in.options = {optNoLandline, optContactOnly, optDedupByPhone};
        in.countyLevel = optCountyLevel;
        in.splitCutSearches = optSplitCutSearches;
        in.keys.insert(sourceNumber(SourceId::Tencent), parseKeyList(key));
        in.keys.insert(sourceNumber(SourceId::Tianditu), parseKeyList(tiandituKey));
        in.pausesAllowedInRow = pausesAllowedInRow;
        return in;
    }

    void showRunning(bool running) override {
        caption = running ? QStringLiteral("正在采集") : QStringLiteral("开始采集");
        startEnabled = !running;
        stopEnabled = running;
    }
    void setStatusText(int panel, const QString &text) override {
        panels[panel] = text;
        statusHistory.append({panel, text});
    }
    void showAcceptedCount(qint64 count) override { counter = QString::number(count); }
    // Called with each message as it is shown, e.g. to look at the run's state then.
    std::function<void(const QString &)> onMessage;
    void showMessage(const QString &text) override {
        messages.append(text);
        if (onMessage)
            onMessage(text);
    }
    bool askYesNo(const QString &text) override {
        questions.append(text);
        return otherAnswer;
    }
    // Warnings before a run (a quota, an unknown city), answered with continueAnswer.
    QStringList warnings;
    bool continueAnswer = true;
    bool askToContinue(const QString &text) override {
        warnings.append(text);
        return continueAnswer;
    }
    // The resume question is answered with resumeAnswer; a "no" is confirmed
    // (or not) with discardAnswer.
    ResumeAnswer askToResume(const QString &question, const QString &discardQuestion) override {
        questions.append(question);
        if (resumeAnswer)
            return ResumeAnswer::Resume;
        if (notNow)
            return ResumeAnswer::NotNow;
        questions.append(discardQuestion);
        return discardAnswer ? ResumeAnswer::StartNew : ResumeAnswer::NotNow;
    }
    void showRequest(const RunRequest &request) override {
        applied = request;
        source = sourceNumber(request.source);
        optNoLandline = request.options.noLandline;
        optContactOnly = request.options.contactOnly;
        optCountyLevel = request.countyLevel;
        optSplitCutSearches = request.splitCutSearches;
        optDedupByPhone = request.options.dedupByPhone;
    }
    void showProgress(const RunProgress &progress) override {
        lastProgress = progress;
        ++progressShown;
    }
    void showSummary(const RunSummary &s) override { summary = s; }
    void showSettingsDialog(const QString &) override { ++settingsShown; }
    void setBrowserPanelVisible(bool visible) override { browserPanelVisible = visible; }
};

// A browser that records what the run asks of it.
class FakePage : public PageHost {
public:
    bool exists = true;
    QStringList navigations;
    QStringList scripts;         // every script, in order
    QStringList hostPageScripts; // those run among the host page's own scripts
    QString library;             // what readJqlite hands out

    bool browserExists() const override { return exists; }
    void navigate(const QString &url) override { navigations.append(url); }
    void executeScript(const QString &script) override { scripts.append(script); }
    void executeHostPageScript(const QString &script) override {
        scripts.append(script);
        hostPageScripts.append(script);
    }
    QString readJqlite() override { return library; }
};
