#include "store/KeyAllowance.h"

QString allowanceText(const KeyAllowance &allowance) {
    return QStringLiteral("还剩 %1 次（已用 %2/%3）")
        .arg(allowance.left())
        .arg(allowance.usedToday)
        .arg(allowance.dailyLimit);
}
