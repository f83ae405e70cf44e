#include "browser/AppMessageHandler.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "collect/RunSteps.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr int pageEndPenalty = 10;

struct AppFunction {
    const char *name;
    int argumentCount;
};
// In the order the handler compares them.
constexpr AppFunction appFunctions[] = {
    {"updateStep", 1},    {"setDataRow", 6},    {"checkPageEnd", 1},
    {"setSearchArea", 5}, {"reportRefusal", 2}, {"leftOutOfCity", 1},
};
} // namespace

int AppMessageHandler::argumentCount(const QString &name) {
    for (const AppFunction &function : appFunctions) {
        if (name == QLatin1String(function.name))
            return function.argumentCount;
    }
    return -1;
}

QString AppMessageHandler::signaturesJson() {
    QJsonObject signatures;
    for (const AppFunction &function : appFunctions)
        signatures.insert(QLatin1String(function.name), function.argumentCount);
    return QString::fromUtf8(QJsonDocument(signatures).toJson(QJsonDocument::Compact));
}

bool AppMessageHandler::handle(const QString &name, const QStringList &args) {
    const int count = argumentCount(name);
    if (count < 0 || args.size() < count)
        return false;
    if (name == QLatin1String("updateStep"))
        return updateStep(args[0]);
    if (name == QLatin1String("setDataRow"))
        return setDataRow(args);
    if (name == QLatin1String("checkPageEnd"))
        return checkPageEnd(args[0]);
    if (name == QLatin1String("reportRefusal"))
        return reportRefusal(args[0], args[1]);
    if (name == QLatin1String("leftOutOfCity"))
        return leftOutOfCity(args[0]);
    return setSearchArea(args);
}

bool AppMessageHandler::updateStep(const QString &step) {
    RunState &state = m_run.state();
    if (state.runStep == RunStep::NavigationPending)
        return true;
    bool ok = false;
    const int value = step.toInt(&ok, 10);
    // A step that is no decimal number is ignored.
    if (ok)
        state.runStep = value;
    return true;
}

bool AppMessageHandler::setDataRow(const QStringList &args) {
    const RunState &state = m_run.state();
    // A page script that was already running when the user pressed stop still
    // posts its rows; after stop nothing more is taken in.
    if (!state.runActive)
        return false;
    m_run.addRowToTable(args[0], args[1], args[2], state.currentCity, state.currentKeyword + QLatin1Char(' '),
                        args[4], args[5], args[3]);
    // Intake decides about the listing; the message itself counts as unhandled.
    return false;
}

bool AppMessageHandler::checkPageEnd(const QString &text) {
    if (text.isEmpty())
        return false;
    // Without a next-page link the search has reached its last page.
    if (!text.contains(QStringLiteral("下一页")))
        m_run.state().sameContentCount += pageEndPenalty;
    return true;
}

bool AppMessageHandler::reportRefusal(const QString &info, const QString &where) {
    // A script still running after the stop has nothing to refuse any more.
    if (!m_run.state().runActive || info.isEmpty())
        return false;
    m_run.refusalReported(info, where);
    return true;
}

bool AppMessageHandler::leftOutOfCity(const QString &count) {
    bool ok = false;
    const int places = count.toInt(&ok);
    // A page can only ever answer one page of places at a time.
    if (!m_run.state().runActive || !ok || places <= 0 || places > 1000)
        return false;
    m_run.listingsLeftOut(FilterReason::OtherCity, places);
    return true;
}

bool AppMessageHandler::setSearchArea(const QStringList &args) {
    m_run.state().searchAreaList.append(args.mid(0, 5).join(QLatin1Char('@')));
    return true;
}
