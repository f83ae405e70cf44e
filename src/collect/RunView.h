#pragma once

#include <QString>
#include <QStringList>

struct RunParameters;
struct RunProgress;
struct RunSummary;

// What the run controller and result intake need from the main window: its input
// boxes and options, the buttons' state, the status panels, the counter and the
// message box. The window implements it; tests use a recording fake.
class RunView {
public:
    virtual ~RunView() = default;

    // Inputs, read at the moment of use.
    virtual int checkedSource() const = 0; // 1..7
    virtual QString cityMemoText() const = 0;
    virtual QString keywordMemoText() const = 0;
    virtual QString excludeText() const = 0;
    virtual bool noLandline() const = 0;   // "不要座机"
    virtual bool contactOnly() const = 0;  // "不要没有联系方式的数据"
    virtual bool countyLevel() const = 0;  // "采集到县级"
    virtual bool dedupByPhone() const = 0; // "电话一样的去重"
    virtual QString tencentKey() const = 0;
    // The Tianditu keys as the user gave them (blanks or commas between keys).
    virtual QString tiandituKeys() const = 0;
    // Cities ticked in the city dialog, "广东省 广州市" or "广州市".
    virtual QStringList selectedCities(bool withProvince) const = 0;

    // Buttons.
    virtual QString startCaption() const = 0;
    virtual void setStartButton(const QString &caption, bool enabled) = 0;
    virtual bool isStopEnabled() const = 0;
    virtual void setStopEnabled(bool enabled) = 0;

    // Status panels 0 (run), 1 (intake), 2; the counter of accepted listings.
    virtual QString statusText(int panel) const = 0;
    virtual void setStatusText(int panel, const QString &text) = 0;
    virtual QString counterText() const = 0;
    virtual void setCounterText(const QString &text) = 0;

    // An information box with the caption "提示".
    virtual void showMessage(const QString &text) = 0;
    // A yes/no question; true for yes. Without a person to ask, no.
    virtual bool askYesNo(const QString &text) = 0;
    // Whether to take up the last run that left searches undone. Without a
    // person to ask, the answer the command line gave (--resume).
    virtual bool askToResume(const QString &text) = 0;
    // Puts a stored run's source and options back into the controls, before the
    // run is taken up again.
    virtual void applyRunParameters(const RunParameters &parameters) = 0;
    // The run's progress, and the stored count also between runs (then searchIndex is 0).
    virtual void showProgress(const RunProgress &progress) = 0;
    // How the run that just stopped went.
    virtual void showSummary(const RunSummary &summary) = 0;
    virtual void showSettingsDialog() = 0;
    virtual void setBrowserPanelVisible(bool visible) = 0;
};
