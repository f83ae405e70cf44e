#pragma once

#include "collect/PageHost.h"
#include "collect/RunProgress.h"
#include "collect/RunView.h"
#include "store/RunRecord.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// A main window without widgets: inputs are plain members, everything the run
// shows or asks is recorded.
class FakeRunView : public RunView {
public:
    int source = 1;
    QString cityText;
    QString keywordText;
    QString exclude;
    bool optNoLandline = false;
    bool optContactOnly = false;
    bool optCountyLevel = true;
    bool optDedupByPhone = false;
    QString key;
    QString tiandituKey;
    QStringList dialogCitiesWithProvince;
    QStringList dialogCitiesNameOnly;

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
    bool otherAnswer = true;
    std::optional<RunParameters> applied;
    RunProgress lastProgress;
    int progressShown = 0;
    std::optional<RunSummary> summary;

    int checkedSource() const override { return source; }
    QString cityMemoText() const override { return cityText; }
    QString keywordMemoText() const override { return keywordText; }
    QString excludeText() const override { return exclude; }
    bool noLandline() const override { return optNoLandline; }
    bool contactOnly() const override { return optContactOnly; }
    bool countyLevel() const override { return optCountyLevel; }
    bool dedupByPhone() const override { return optDedupByPhone; }
    QString tencentKey() const override { return key; }
    QString tiandituKeys() const override { return tiandituKey; }
    QStringList selectedCities(bool withProvince) const override {
        return withProvince ? dialogCitiesWithProvince : dialogCitiesNameOnly;
    }
    QString startCaption() const override { return caption; }
    void setStartButton(const QString &c, bool enabled) override {
        caption = c;
        startEnabled = enabled;
    }
    bool isStopEnabled() const override { return stopEnabled; }
    void setStopEnabled(bool enabled) override { stopEnabled = enabled; }
    QString statusText(int panel) const override { return panels[panel]; }
    void setStatusText(int panel, const QString &text) override {
        panels[panel] = text;
        statusHistory.append({panel, text});
    }
    QString counterText() const override { return counter; }
    void setCounterText(const QString &text) override { counter = text; }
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
    bool askToResume(const QString &text) override {
        questions.append(text);
        return resumeAnswer;
    }
    void applyRunParameters(const RunParameters &parameters) override {
        applied = parameters;
        source = parameters.source;
        optNoLandline = parameters.noLandline;
        optContactOnly = parameters.contactOnly;
        optCountyLevel = parameters.countyLevel;
        optDedupByPhone = parameters.dedupByPhone;
    }
    void showProgress(const RunProgress &progress) override {
        lastProgress = progress;
        ++progressShown;
    }
    void showSummary(const RunSummary &s) override { summary = s; }
    void showSettingsDialog() override { ++settingsShown; }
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
