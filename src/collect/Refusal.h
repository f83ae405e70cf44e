#pragma once

#include "collect/SourceId.h"

#include <QString>

// What a service's "no" means for the run.
enum class RefusalKind {
    TooFrequent,  // a per-second limit or "too frequent": wait, then ask again
    KeyExhausted, // the key's quota for the day is used up
    KeyUnusable,  // the key is wrong, not enabled for this use, or not authorised
    Refused,      // the service refused for another reason it named
    Verification, // a verification page (slider, captcha, login) instead of results
    PageChanged,  // the page lacks what the source's scripts work with
    Unreachable,  // the service could not be reached at all
    Unreadable,   // an answer came that cannot be read (cut off, not JSON, too large)
};

// Whether waiting and asking for the same page again may mend it: a passing
// limit, a network that comes back, an answer cut off on its way.
inline bool waitingMayMend(RefusalKind kind) {
    return kind == RefusalKind::TooFrequent || kind == RefusalKind::Unreachable ||
           kind == RefusalKind::Unreadable;
}

// A service's refusal as the user is told of it.
struct Refusal {
    SourceId source;
    RefusalKind kind;
    // Why, in Chinese, with the service's own code where it gave one:
    // "Key 今日调用量已用完（状态 121）".
    QString reason;
    // What the user can do about it; empty for the usual advice of the kind.
    QString advice;
};

// The Chinese name of a service, as users know it: "腾讯地图".
QString serviceName(SourceId source);

// One line for the user: the service, the reason and what to do, e.g.
// "腾讯地图 Key 今日调用量已用完（状态 121）：请明天继续，或在参数设置中添加其他 Key".
QString refusalMessage(const Refusal &refusal);

// The usual advice for a kind of refusal.
QString defaultAdvice(RefusalKind kind);

// A short English word for each kind, for diagnostic lines and the health check.
const char *refusalKindName(RefusalKind kind);
