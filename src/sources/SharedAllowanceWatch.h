#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <optional>

// Tells from what a service states of each key's use today which keys draw on
// one allowance (keys of one account). A key's stated use grows by the
// requests answered for it; when it grows by as many more as were answered for
// another key meanwhile, the two are counted by the service as one.
class SharedAllowanceWatch {
public:
    // An answer for key stated its use today (counting that answer) against limit.
    // Returns the other key of an account found by this answer, once per pair.
    std::optional<QString> answered(const QString &key, qint64 usedToday, qint64 limit);
    bool shareAllowance(const QString &a, const QString &b) const;

    // In-flight answers blur the counts by this much.
    static constexpr int slack = 2;
    // Growth beyond the key's own that names another key.
    static constexpr int enoughToTell = 4;

private:
    struct Seen {
        qint64 firstUsed = -1;
        qint64 limit = 0;
        int answeredSince = 0;             // answers for this key after the first
        QHash<QString, int> othersAtFirst; // the other keys' answers when this one was first seen
    };
    QHash<QString, Seen> m_seen;
    QHash<QString, int> m_answered; // per key, all answers with figures
    QHash<QString, QString> m_accountOf;
};
