#include "collect/Refusal.h"

#include "util/SecretText.h"

QString serviceName(SourceId source) {
    // In the order of the source numbers.
    static const char16_t *const names[] = {u"高德地图", u"360地图", u"百度地图", u"搜狗地图",
                                            u"腾讯地图", u"图吧",    u"天地图"};
    return QString::fromUtf16(names[sourceNumber(source) - 1]);
}

QString defaultAdvice(RefusalKind kind) {
    switch (kind) {
    case RefusalKind::TooFrequent:
        return QStringLiteral("请稍后继续");
    case RefusalKind::KeyExhausted:
        return QStringLiteral("请明天继续，或在参数设置中添加其他 Key");
    case RefusalKind::KeyUnusable:
        return QStringLiteral("请在参数设置中检查 Key 及其权限，或添加其他 Key");
    case RefusalKind::Refused:
        return QStringLiteral("请稍后再试，或换用其他数据源");
    case RefusalKind::Verification:
        return QStringLiteral("请在窗口中采集并完成验证，或稍后再试");
    case RefusalKind::PageChanged:
        return QStringLiteral("网站页面已改版，请换用其他数据源并等待程序更新");
    case RefusalKind::Unreachable:
        return QStringLiteral("请检查网络连接后继续");
    case RefusalKind::Unreadable:
        return QStringLiteral(
            "请稍后继续；若一直如此，服务的回答格式可能已改变，请换用其他数据源并等待程序更新");
    }
    return QString();
}

QString refusalMessage(const Refusal &refusal) {
    const QString advice = refusal.advice.isEmpty() ? defaultAdvice(refusal.kind) : refusal.advice;
    // The reason may quote Qt's error text, which holds the request's address and key.
    return SecretText::withoutSecrets(serviceName(refusal.source) + QLatin1Char(' ') + refusal.reason +
                                      QStringLiteral("：") + advice);
}

const char *refusalKindName(RefusalKind kind) {
    switch (kind) {
    case RefusalKind::TooFrequent:
        return "too frequent";
    case RefusalKind::KeyExhausted:
        return "key exhausted";
    case RefusalKind::KeyUnusable:
        return "key unusable";
    case RefusalKind::Refused:
        return "refused";
    case RefusalKind::Verification:
        return "verification page";
    case RefusalKind::PageChanged:
        return "page changed";
    case RefusalKind::Unreachable:
        return "unreachable";
    case RefusalKind::Unreadable:
        return "unreadable answer";
    }
    return "";
}
