#pragma once

#include "store/KeyUsage.h"

#include <QHash>
#include <QString>

// What this process counted of each key today (requests, refusals, refused for
// the day) and the allowance the service last stated for it: the figures of the
// run summary, kept for the settings dialog. It is kept also where the key book
// is not written (under the simulator), so that the dialog and the summary
// never disagree. Only a hash of each key is held.
class SessionKeyUse {
public:
    // Adds to today's counts of the key; a stated allowance replaces the one held.
    void add(int dituType, const QString &key, const KeyDayUse &added);
    // Today's counts of the key in this process; zeros when there are none.
    KeyDayUse today(int dituType, const QString &key) const;

private:
    struct DayUse {
        QString day;
        KeyDayUse use;
    };
    QHash<QString, DayUse> m_uses; // by source number and key hash
};

// A key's use today as stored (the key book, on a shared store every instance's)
// and as this process counted it, as one: the larger counts, since the store
// holds this process's own once they are written; and of the two stated
// allowances the later one, the one with more used (the service's count only
// grows within a day).
KeyDayUse combinedKeyUse(const KeyDayUse &stored, const KeyDayUse &session);
