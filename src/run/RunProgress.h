#pragma once

#include "store/KeyAllowance.h"
#include "store/KeyUsage.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Where a run stands, for the window's progress line and the headless report.
// Counts are of this run (a resumed run counts from its resumption); the search
// numbers count through the whole work list.
struct RunProgress {
    int searchIndex = 0; // the search in progress, from 1; 0 when no run is active
    int searchTotal = 0;
    int searchesDone = 0;   // ended in this run
    int searchesBefore = 0; // done before a resumption
    QString city;
    QString district;
    QString keyword;
    qint64 accepted = 0;
    qint64 duplicates = 0;
    qint64 filtered = 0;
    qint64 elapsedMs = 0;
    qint64 storedCount = 0; // listings in ditudata, this run's included

    // Accepted listings per minute; -1 while there is nothing to measure yet.
    int perMinute() const;
    // Time left, estimated from the searches done in this run; -1 while none is done.
    qint64 remainingMs() const;
};

// A key's allowance for today as the service last stated it during a run.
struct StatedAllowance {
    QString key; // masked (maskedKey): never the key itself
    KeyAllowance allowance;
};

// How fast a key asked during a run, against what its service allows it.
struct KeyRate {
    QString key; // masked
    int requests = 0;
    double perSecond = 0; // from its first request to its last; 0 for a single one
    double allowedPerSecond = 0;
    QString sharesWith; // masked; a key of the same account
    double share() const { return allowedPerSecond > 0 ? perSecond / allowedPerSecond : 0; }
};
KeyRate keyRate(const KeyRequests &requests);
// "Key 请求速率：ABCD… 4.9 次/秒（允许 5 次/秒，98%）"; empty without keys.
QString keyRatesText(const QList<KeyRate> &rates);

// How a run ended, for the summary.
struct RunSummary {
    int searchesDone = 0; // of the whole work list, those before a resumption included
    int searchesThisRun = 0;
    int searchTotal = 0;
    int searchesLeft = 0; // still in the work list, for a later resumption
    qint64 accepted = 0;
    qint64 duplicates = 0;
    qint64 filtered = 0;
    // Why they were filtered out: reason ("只有座机") and count, the reasons that occurred.
    QList<QPair<QString, qint64>> filteredBy;
    qint64 coordinatesCleared = 0; // kept without coordinates that were no numbers on the globe
    QStringList emptySearches;     // "city district keyword" of searches that found nothing
    QStringList cappedSearches;    // searches that stopped where the service stops paging
    // What the services said they hold for the searches of whole places done
    // in this run; -1 when none said.
    qint64 reportedByServices = -1;
    int splitSearches = 0;                // searches the service cut short, split into parts by area
    QStringList stalledSearches;          // searches left undone because their page stopped answering
    QStringList blankSearches;            // left undone: the page's site answered, the page showed nothing
    QList<StatedAllowance> keyAllowances; // each key the service stated an allowance for, in order
    QList<KeyRate> keyRates;              // each key's pace, for the sources that pace their keys
    qint64 durationMs = 0;
    QString ending; // panel 0's text at the end: "已完成", "已停止：…"
    bool completed = false;
};

// "搜索 37/412：石家庄市 长安区 餐饮"
QString searchProgressText(const RunProgress &progress);
// "本次入库 120 · 去重 8 · 过滤 3 · 45 条/分 · 剩余约 1小时5分"
QString runTotalsText(const RunProgress &progress);
// "库中共 N 条"
QString storedCountText(qint64 count);
// "2小时3分", "5分12秒", "40秒"
QString durationText(qint64 ms);
// The summary in a few lines, for a person.
QString summaryText(const RunSummary &summary);
// "Key 今日余量（服务告知）：ABCD… 还剩 3 次（已用 197/200）"; empty when none was stated.
QString allowancesText(const QList<StatedAllowance> &allowances);
// The summary as a JSON document, for --report.
QByteArray summaryJson(const RunSummary &summary);
