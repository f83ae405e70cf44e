#include "run/PageVerdict.h"

PageVerdict judgePage(SourceId source, const PageCheck &check) {
    const QString status = QStringLiteral("HTTP ") + QString::number(check.httpStatus);
    const auto verdict = [source](PageVerdict::Kind kind, RefusalKind refusal, const QString &reason,
                                  const QString &advice = QString()) {
        return PageVerdict{kind, Refusal{source, refusal, reason, advice}};
    };
    if (check.verification)
        return verdict(PageVerdict::Kind::Verification, RefusalKind::Verification,
                       QStringLiteral("显示了安全验证页面，采集已暂停"),
                       QStringLiteral("请在显示的页面中完成验证后继续"));
    if (check.httpStatus == 429)
        return verdict(PageVerdict::Kind::Pause, RefusalKind::TooFrequent,
                       QStringLiteral("请求过于频繁（") + status + QStringLiteral("）"));
    if (!check.loadError.isEmpty())
        return verdict(PageVerdict::Kind::Pause, RefusalKind::Unreachable,
                       QStringLiteral("无法访问（") + check.loadError + QStringLiteral("）"));
    if (check.httpStatus >= 500)
        return verdict(PageVerdict::Kind::Pause, RefusalKind::Unreachable,
                       QStringLiteral("服务出错（") + status + QStringLiteral("）"));
    if (check.httpStatus == 403 || check.httpStatus == 401)
        return verdict(PageVerdict::Kind::Stop, RefusalKind::Refused,
                       QStringLiteral("拒绝访问（") + status + QStringLiteral("）"),
                       QStringLiteral("请稍后再试，或换用其他数据源"));
    if (!check.missing.isEmpty())
        return verdict(PageVerdict::Kind::Stop, RefusalKind::PageChanged,
                       QStringLiteral("页面缺少采集所需的元素（") + check.missing.join(QStringLiteral("、")) +
                           QStringLiteral("）"));
    if (check.httpStatus >= 200 && check.httpStatus < 300)
        return verdict(PageVerdict::Kind::Usable, RefusalKind::Refused, QString());
    return verdict(PageVerdict::Kind::Unknown, RefusalKind::Refused, QString());
}
