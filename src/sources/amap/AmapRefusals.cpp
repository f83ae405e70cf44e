#include "sources/amap/AmapRefusals.h"

#include "sources/ServiceRefusals.h"
#include <QStringList>

Refusal amapRefusal(const QString &info) {
    static const QStringList tooFrequent = {
        QStringLiteral("CUQPS_HAS_EXCEEDED_THE_LIMIT"), QStringLiteral("CKQPS_HAS_EXCEEDED_THE_LIMIT"),
        QStringLiteral("CQPS_HAS_EXCEEDED_THE_LIMIT"), QStringLiteral("ACCESS_TOO_FREQUENT"),
        QStringLiteral("QPS_HAS_EXCEEDED_THE_LIMIT")};
    static const QStringList exhausted = {QStringLiteral("DAILY_QUERY_OVER_LIMIT"),
                                          QStringLiteral("USER_DAILY_QUERY_OVER_LIMIT")};
    static const QStringList keyProblems = {
        QStringLiteral("INVALID_USER_KEY"),      QStringLiteral("INVALID_USER_SCODE"),
        QStringLiteral("USERKEY_PLAT_NOMATCH"),  QStringLiteral("INVALID_USER_SIGNATURE"),
        QStringLiteral("INVALID_USER_IP"),       QStringLiteral("INVALID_USER_DOMAIN"),
        QStringLiteral("USER_KEY_RECYCLED"),     QStringLiteral("INSUFFICIENT_PRIVILEGES"),
        QStringLiteral("SERVICE_NOT_AVAILABLE"), QStringLiteral("NO_EFFECTIVE_INTERFACE"),
        QStringLiteral("USERKEY_RECYCLED"),      QStringLiteral("SERVICE_NOT_EXIST")};
    // Errors of the moment (the service's gateway, an engine that did not
    // answer, the network between): asking again later may well get the page.
    static const QStringList passing = {
        QStringLiteral("UNKNOWN_ERROR"), QStringLiteral("ENGINE_RESPONSE_DATA_ERROR"),
        QStringLiteral("SERVER_IS_BUSY"), QStringLiteral("NETWORK_ERROR"), QStringLiteral("TIMEOUT")};
    const QString code = info.trimmed();
    if (code == QLatin1String(amapScriptNotLoaded))
        return {SourceId::Amap, RefusalKind::Unreachable,
                reasonWithCode(QStringLiteral("JS API 脚本未能加载"), code),
                QStringLiteral("请检查网络连接，以及高德 Key 是否为 Web端（JS API）Key")};
    // 10010: the address sent too much and AMap blocks it; the block does not
    // lift by itself, and another key from the same address is blocked too.
    if (code == QLatin1String("IP_QUERY_OVER_LIMIT"))
        return {SourceId::Amap, RefusalKind::Refused,
                reasonWithCode(QStringLiteral("本机 IP 的请求量超限，已被高德封停"), code),
                QStringLiteral("封停不会自动解除：请在高德开放平台提交工单申请解封，或换一个网络后再试")};
    // 10015: the per-machine rate limit of AMap's gateway, a "too frequent".
    if (code == QLatin1String("GATEWAY_TIMEOUT"))
        return {SourceId::Amap, RefusalKind::TooFrequent,
                reasonWithCode(QStringLiteral("请求过于频繁（受单机QPS限流限制）"), code), QString()};
    if (passing.contains(code))
        return {SourceId::Amap, RefusalKind::Unreachable,
                reasonWithCode(QStringLiteral("服务暂时出错"), code), QString()};
    if (tooFrequent.contains(code))
        return {SourceId::Amap, RefusalKind::TooFrequent,
                reasonWithCode(QStringLiteral("请求过于频繁"), code), QString()};
    if (exhausted.contains(code))
        return {SourceId::Amap, RefusalKind::KeyExhausted,
                reasonWithCode(QStringLiteral("Key 今日调用量已用完"), code), QString()};
    if (keyProblems.contains(code))
        return {SourceId::Amap, RefusalKind::KeyUnusable,
                reasonWithCode(QStringLiteral("Key 或安全密钥不可用"), code),
                QStringLiteral("请在参数设置中检查高德 Key、安全密钥及其平台类型（Web端 JS API）")};
    return {SourceId::Amap, RefusalKind::Refused, reasonWithCode(QStringLiteral("拒绝了请求"), code),
            QString()};
}
