#pragma once

#include "store/KeyUsage.h"
#include "store/RunRecord.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <optional>

class RunStore;

// What a start asks of the store before it decides anything: a run left
// unfinished, searches other instances hold, and today's use of the keys
// given. Read in one job of the store's worker, so that a start costs the
// window no round trip; a part that cannot be read says so, the others stand.
struct StartFacts {
    using KeyOfSource = QPair<int, QString>; // source number, key

    int searchesLeft = 0; // pending, in progress or set aside
    QString leftFailure;  // why searchesLeft could not be read; empty when it was
    std::optional<RunParameters> parameters;
    int searchesUnderLease = 0;
    QString leaseFailure; // why searchesUnderLease could not be read
    QHash<KeyOfSource, KeyDayUse> keyUse;
};

// keys: those whose use today is wanted; keysForStoredRun: keys given for
// whichever source the unfinished run has, read for that source. A key whose
// use cannot be read is left out.
StartFacts readStartFacts(RunStore &store, const QList<StartFacts::KeyOfSource> &keys,
                          const QStringList &keysForStoredRun = {});
