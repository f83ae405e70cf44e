#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What can go wrong with one service's answers. Several may be on at once:
// the delay comes first, then the first of drop, HTTP 500, malformed JSON.
struct SimFaults {
    int delayMs = 0;
    bool dropConnection = false; // headers sent, then the connection is closed
    bool http500 = false;
    int http500Left = 0;        // with http500: only this many more requests fail; 0 means all
    bool malformedJson = false; // the answer is cut off halfway
    bool emptyResults = false;  // the result arrays are empty, counts stay
    bool scriptError = false;   // pages and scripts throw before they do anything
    int healthyLeft = 0;        // this many more requests are answered normally first
    int everyNth = 0;           // when set, only every Nth request is harmed
    int seen = 0;               // requests counted for everyNth

    bool any() const {
        return delayMs > 0 || dropConnection || http500 || malformedJson || emptyResults || scriptError;
    }
};

// Everything the command line (or /_sim/config) can set.
struct SimSettings {
    static constexpr int defaultTotal = 120;
    static constexpr char defaultTencentKey[] = "MAPSIM-TENCENT-KEY-0001";

    int port = 0;                       // 0 picks a free port
    int total = defaultTotal;           // listings per query
    QHash<QString, int> totalByKeyword; // keyword (trimmed) -> listings per query
    QString tencentKey = QString::fromLatin1(defaultTencentKey);
    QHash<QString, SimFaults> faults; // service name -> faults
    QString tlsCertFile;              // with tlsKeyFile: serve https instead of http
    QString tlsKeyFile;

    int totalFor(const QString &keyword) const { return totalByKeyword.value(keyword.trimmed(), total); }
    SimFaults faultsFor(const QString &service) const { return faults.value(service); }

    // Applies one option by its long name without dashes ("total", "fault", …).
    // Returns an error text, empty on success.
    QString apply(const QString &option, const QString &value);

    // Reads "--option value" pairs; --help is left to the caller.
    QString parseArguments(const QStringList &arguments);

    static QString usage();
};
