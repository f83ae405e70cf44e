#pragma once

#include "store/StoredListing.h"

#include <QString>
#include <QVector>
#include <functional>

// A listing offered to the store, under the rule it is to be compared by.
struct CandidateListing {
    DedupRule rule = DedupRule::WholeRecord;
    StoredListing listing;
};

// The store's answer to a batch of candidates.
struct IntakeVerdicts {
    QVector<bool> duplicate; // one per candidate, in order; true: left out as a duplicate
    QString error;           // the store could not be asked: nothing of the batch was taken in
};

// The store as intake uses it: a batch of candidates is decided as a whole
// and those that are new are taken in. The answer comes on the caller's
// thread, at once or later, and batches are answered in the order given.
class IntakeStore {
public:
    virtual ~IntakeStore() = default;
    virtual void decide(QVector<CandidateListing> batch,
                        std::function<void(const IntakeVerdicts &)> answer) = 0;
    // A store that answers before decide returns is asked listing by listing:
    // gathering a page only pays where an answer takes a round trip.
    virtual bool answersAtOnce() const = 0;
};
