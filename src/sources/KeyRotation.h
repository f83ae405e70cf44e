#pragma once

#include "collect/Refusal.h"
#include "sources/KeyPool.h"
#include "store/KeyUsage.h"

#include <QHash>
#include <QString>

class RunContext;

// The keys of a keyed service during a run, and their use: the current key,
// the next one when the service refuses a key for the day, and today's counts
// of requests and refusals per key and the allowance the service last stated,
// written to the database (under a hash of the key) when a search ends, when a
// key is refused and at the stop. Keys refused earlier today stay passed over.
// Tencent and Tianditu share it.
class KeyRotation {
public:
    KeyRotation(RunContext &run, SourceId source);

    // A run starts: the keys as given, less those refused earlier today.
    void start();
    // The keys as they stand now: a key edited during the run counts from the
    // next request.
    void refresh();
    bool hasUsable() const { return m_keys.hasUsable(); }
    QString current() const { return m_keys.current(); }
    QStringList usable() const { return m_keys.usable(); }
    const KeyPool &pool() const { return m_keys; }

    void countRequest(const QString &key) { ++m_unrecorded[key].requests; }
    // The service stated the key's allowance with an answer: kept with the
    // key's day, for the start warning, the settings dialog and the summary.
    void stated(const QString &key, const KeyAllowance &allowance) { m_unrecorded[key].stated = allowance; }
    // The service refused a request made with key (no answer at all is no
    // refusal of the key's). A refusal of the key itself (used up, or not
    // usable) passes the key over for the day; true when another key is left
    // to ask again with, which the status line says.
    bool refused(const QString &key, const Refusal &refusal);
    // Stops the run: no key is left for today.
    void stopWithoutKeys();
    // Writes the counts not yet written.
    void record();

private:
    RunContext &m_run;
    SourceId m_source;
    KeyPool m_keys;
    QHash<QString, KeyDayUse> m_unrecorded;
};
