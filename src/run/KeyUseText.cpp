#include "run/KeyUseText.h"

namespace {
// Place searches a day of a personal Tencent developer key, as the quota line says.
constexpr int personalDailyRequests = 200;
} // namespace

QString tencentKeyUseText(const QString &key, const KeyDayUse &use) {
    QString line = QStringLiteral("今日 %1：请求 %2 次，被拒 %3 次")
                       .arg(maskedKey(key))
                       .arg(use.requests)
                       .arg(use.refusals);
    // The service's own figure, when it has stated one today, says more than our count.
    if (use.stated)
        line += QStringLiteral("；腾讯告知今日") + allowanceText(*use.stated);
    if (use.refusedForDay)
        line += QStringLiteral("（今日已不可用）");
    else if (!use.stated && use.requests >= personalDailyRequests)
        line += QStringLiteral("（已超过个人开发者每日约 %1 次的配额，可能很快被拒，可再加一个 Key）")
                    .arg(personalDailyRequests);
    return line;
}
