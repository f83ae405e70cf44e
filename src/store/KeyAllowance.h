#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>

// A key's allowance for today as the service itself stated it with an answer
// (Tencent's X-LIMIT header). The service counts for every program and every
// key of the account, so its figures say more than our own count of requests.
struct KeyAllowance {
    qint64 dailyLimit = 0;
    qint64 usedToday = 0;
    qint64 perSecondLimit = 0; // 0 when not stated

    qint64 left() const { return std::max<qint64>(0, dailyLimit - usedToday); }
    bool operator==(const KeyAllowance &) const = default;
};

// "还剩 163 次（已用 37/200）"
QString allowanceText(const KeyAllowance &allowance);
