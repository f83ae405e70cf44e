#include "run/RunProgress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr qint64 minuteMs = 60 * 1000;
constexpr qint64 minimumRateWindowMs = 10 * 1000;
constexpr qint64 shortestRateWindowMs = 3 * 1000;
} // namespace

int RunProgress::perMinute() const {
    // A few listings in the first second would make a rate nobody reaches.
    if (elapsedMs < minimumRateWindowMs && (accepted == 0 || elapsedMs < shortestRateWindowMs))
        return -1;
    return int(accepted * minuteMs / std::max<qint64>(1, elapsedMs));
}

qint64 RunProgress::remainingMs() const {
    if (searchesDone <= 0 || searchTotal <= 0)
        return -1;
    const int left = std::max(0, searchTotal - searchesBefore - searchesDone);
    return elapsedMs * left / searchesDone;
}

QString searchProgressText(const RunProgress &p) {
    QStringList where;
    for (const QString &part : {p.city, p.district, p.keyword}) {
        if (!part.trimmed().isEmpty())
            where.append(part.trimmed());
    }
    return QStringLiteral("搜索 %1/%2：%3")
        .arg(p.searchIndex)
        .arg(p.searchTotal)
        .arg(where.join(QLatin1Char(' ')));
}

QString runTotalsText(const RunProgress &p) {
    QString text =
        QStringLiteral("本次入库 %1 · 去重 %2 · 过滤 %3").arg(p.accepted).arg(p.duplicates).arg(p.filtered);
    if (const int rate = p.perMinute(); rate >= 0)
        text += QStringLiteral(" · %1 条/分").arg(rate);
    const qint64 left = p.remainingMs();
    if (left >= 0)
        text += QStringLiteral(" · 剩余约 ") + durationText(left);
    return text;
}

QString storedCountText(qint64 count) {
    return QStringLiteral("库中共 %1 条").arg(count);
}

QString durationText(qint64 ms) {
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    if (hours > 0)
        return QStringLiteral("%1小时%2分").arg(hours).arg(minutes);
    if (minutes > 0)
        return QStringLiteral("%1分%2秒").arg(minutes).arg(seconds % 60);
    return QStringLiteral("%1秒").arg(seconds);
}

QString summaryText(const RunSummary &s) {
    QStringList lines;
    // A resumed run also names its own share of the done searches.
    QString done = QStringLiteral("%1/%2").arg(s.searchesDone).arg(s.searchTotal);
    if (s.searchesThisRun != s.searchesDone)
        done += QStringLiteral("（本次 %1）").arg(s.searchesThisRun);
    const QString ending = s.ending.isEmpty() ? QString() : s.ending + QStringLiteral("。");
    lines.append(QStringLiteral("%1完成搜索 %2，入库 %3 条（去重 %4，过滤 %5），用时 %6")
                     .arg(ending, done)
                     .arg(s.accepted)
                     .arg(s.duplicates)
                     .arg(s.filtered)
                     .arg(durationText(s.durationMs)));
    if (s.reportedByServices >= 0) {
        QString line = QStringLiteral("服务报告 %1 条，采集 %2 条").arg(s.reportedByServices).arg(s.accepted);
        if (s.splitSearches > 0)
            line += QStringLiteral("（%1 个被服务截断的搜索已按区域切分）").arg(s.splitSearches);
        lines.append(line);
    }
    if (!s.filteredBy.isEmpty()) {
        QStringList reasons;
        for (const auto &[reason, count] : s.filteredBy)
            reasons.append(QStringLiteral("%1 %2").arg(reason).arg(count));
        lines.append(QStringLiteral("过滤原因：") + reasons.join(QStringLiteral("，")));
    }
    if (s.coordinatesCleared > 0)
        lines.append(QStringLiteral("坐标无效、入库时未保留坐标的数据：%1 条").arg(s.coordinatesCleared));
    if (s.searchesLeft > 0)
        lines.append(QStringLiteral("还有 %1 项未完成，可在下次开始采集时继续").arg(s.searchesLeft));
    if (!s.emptySearches.isEmpty())
        lines.append(QStringLiteral("没有结果的搜索（%1 个）：").arg(s.emptySearches.size()) +
                     s.emptySearches.join(QStringLiteral("；")));
    if (!s.cappedSearches.isEmpty())
        lines.append(
            QStringLiteral("达到服务上限、可能还有更多数据的搜索（%1 个）：").arg(s.cappedSearches.size()) +
            s.cappedSearches.join(QStringLiteral("；")));
    if (!s.stalledSearches.isEmpty())
        lines.append(QStringLiteral("没有回答、留待继续采集的搜索（%1 个）：").arg(s.stalledSearches.size()) +
                     s.stalledSearches.join(QStringLiteral("；")));
    if (!s.blankSearches.isEmpty())
        lines.append(
            QStringLiteral("页面没有显示结果、留待继续采集的搜索（%1 个）：").arg(s.blankSearches.size()) +
            s.blankSearches.join(QStringLiteral("；")));
    if (!s.keyAllowances.isEmpty())
        lines.append(allowancesText(s.keyAllowances));
    if (!s.keyRates.isEmpty())
        lines.append(keyRatesText(s.keyRates));
    return lines.join(QLatin1Char('\n'));
}

KeyRate keyRate(const KeyRequests &requests) {
    KeyRate rate{maskedKey(requests.key), requests.requests, 0, requests.allowedPerSecond,
                 requests.sharesWith.isEmpty() ? QString() : maskedKey(requests.sharesWith)};
    const qint64 span = requests.lastMs - requests.firstMs;
    if (requests.requests > 1 && span > 0)
        rate.perSecond = (requests.requests - 1) * 1000.0 / double(span);
    return rate;
}

QString keyRatesText(const QList<KeyRate> &rates) {
    if (rates.isEmpty())
        return QString();
    QStringList keys;
    for (const KeyRate &rate : rates) {
        keys.append(QStringLiteral("%1 %2 次，%3 次/秒（允许 %4 次/秒，%5%）")
                        .arg(rate.key)
                        .arg(rate.requests)
                        .arg(rate.perSecond, 0, 'f', 1)
                        .arg(rate.allowedPerSecond, 0, 'g', 3)
                        .arg(qRound(rate.share() * 100)));
        if (!rate.sharesWith.isEmpty())
            keys.last() += QStringLiteral("，与 %1 同一账号、共用额度").arg(rate.sharesWith);
    }
    return QStringLiteral("Key 请求速率：") + keys.join(QStringLiteral("；"));
}

QString allowancesText(const QList<StatedAllowance> &allowances) {
    if (allowances.isEmpty())
        return QString();
    QStringList keys;
    for (const StatedAllowance &stated : allowances)
        keys.append(stated.key + QLatin1Char(' ') + allowanceText(stated.allowance));
    return QStringLiteral("Key 今日余量（服务告知）：") + keys.join(QStringLiteral("；"));
}

QByteArray summaryJson(const RunSummary &s) {
    QJsonObject filteredBy;
    for (const auto &[reason, count] : s.filteredBy)
        filteredBy.insert(reason, count);
    QJsonArray keyAllowances;
    for (const StatedAllowance &stated : s.keyAllowances)
        keyAllowances.append(QJsonObject{
            {QStringLiteral("key"), stated.key},
            {QStringLiteral("dailyLimit"), stated.allowance.dailyLimit},
            {QStringLiteral("usedToday"), stated.allowance.usedToday},
            {QStringLiteral("left"), stated.allowance.left()},
        });
    QJsonArray keyRates;
    for (const KeyRate &rate : s.keyRates)
        keyRates.append(QJsonObject{
            {QStringLiteral("key"), rate.key},
            {QStringLiteral("requests"), rate.requests},
            {QStringLiteral("perSecond"), rate.perSecond},
            {QStringLiteral("allowedPerSecond"), rate.allowedPerSecond},
            {QStringLiteral("shareOfAllowed"), rate.share()},
            {QStringLiteral("sharesAllowanceWith"), rate.sharesWith},
        });
    const QJsonObject o{
        {QStringLiteral("ending"), s.ending},
        {QStringLiteral("completed"), s.completed},
        {QStringLiteral("searchesDone"), s.searchesDone},
        {QStringLiteral("searchesThisRun"), s.searchesThisRun},
        {QStringLiteral("searchTotal"), s.searchTotal},
        {QStringLiteral("searchesLeft"), s.searchesLeft},
        {QStringLiteral("accepted"), s.accepted},
        {QStringLiteral("duplicates"), s.duplicates},
        {QStringLiteral("filtered"), s.filtered},
        {QStringLiteral("filteredBy"), filteredBy},
        {QStringLiteral("coordinatesCleared"), s.coordinatesCleared},
        {QStringLiteral("emptySearches"), QJsonArray::fromStringList(s.emptySearches)},
        {QStringLiteral("cappedSearches"), QJsonArray::fromStringList(s.cappedSearches)},
        {QStringLiteral("reportedByServices"), s.reportedByServices},
        {QStringLiteral("splitSearches"), s.splitSearches},
        {QStringLiteral("stalledSearches"), QJsonArray::fromStringList(s.stalledSearches)},
        {QStringLiteral("blankSearches"), QJsonArray::fromStringList(s.blankSearches)},
        {QStringLiteral("keyAllowances"), keyAllowances},
        {QStringLiteral("keyRates"), keyRates},
        {QStringLiteral("durationSeconds"), double(s.durationMs) / 1000.0},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}
