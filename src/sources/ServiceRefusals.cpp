#include "sources/ServiceRefusals.h"

#include "sources/JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString withCode(const QString &text, const QString &code) {
    return text + QStringLiteral("（") + code + QStringLiteral("）");
}

} // namespace

Refusal tencentRefusal(int status, const QString &message) {
    const QString code = QStringLiteral("状态 ") + QString::number(status);
    switch (status) {
    case 120:
        return {SourceId::Tencent, RefusalKind::TooFrequent,
                withCode(QStringLiteral("Key 每秒请求量已达上限"), code), QString()};
    case 121:
        return {SourceId::Tencent, RefusalKind::KeyExhausted,
                withCode(QStringLiteral("Key 今日调用量已用完"), code), QString()};
    case 311:
        return {SourceId::Tencent, RefusalKind::KeyUnusable,
                withCode(QStringLiteral("Key 不可用：") + message, code), QString()};
    default:
        break;
    }
    // 110-113 (source, signature, IP, feature not authorised), 190 (invalid key),
    // 199 (WebService not enabled) and the rest of the 1xx codes concern the key.
    if (status >= 100 && status < 200)
        return {SourceId::Tencent, RefusalKind::KeyUnusable,
                withCode(QStringLiteral("Key 不可用：") + message, code), QString()};
    return {SourceId::Tencent, RefusalKind::Refused, withCode(QStringLiteral("拒绝了请求：") + message, code),
            QString()};
}

std::optional<Refusal> tiandituRefusal(int httpStatus, const QString &body) {
    const QJsonObject answer = QJsonDocument::fromJson(body.toUtf8()).object();
    const QString httpCode = QStringLiteral("HTTP ") + QString::number(httpStatus);
    switch (httpStatus) {
    case 403: {
        // An illegal key, a key of the wrong type, a key without this service.
        QString detail = jsonText(answer.value(QStringLiteral("msg")));
        const QJsonValue code = answer.value(QStringLiteral("code"));
        const QString codeText =
            code.isUndefined() ? httpCode : httpCode + QStringLiteral("，代码 ") + jsonText(code);
        return Refusal{
            SourceId::Tianditu, RefusalKind::KeyUnusable,
            withCode(detail.isEmpty() ? QStringLiteral("拒绝访问") : QStringLiteral("Key 不可用：") + detail,
                     codeText),
            QString()};
    }
    case 418:
        return Refusal{SourceId::Tianditu, RefusalKind::KeyExhausted,
                       withCode(QStringLiteral("访问受限或超出当日限额"), httpCode), QString()};
    case 429:
        return Refusal{SourceId::Tianditu, RefusalKind::TooFrequent,
                       withCode(QStringLiteral("请求过于频繁"), httpCode), QString()};
    default:
        break;
    }
    if (httpStatus != 200)
        return std::nullopt;
    const QJsonObject status = answer.value(QStringLiteral("status")).toObject();
    const QJsonValue infocode = status.value(QStringLiteral("infocode"));
    if (infocode.isUndefined() || jsonText(infocode) == QLatin1String("1000"))
        return std::nullopt;
    QString detail = jsonText(status.value(QStringLiteral("cndesc")));
    if (detail.isEmpty())
        detail = jsonText(status.value(QStringLiteral("msg")));
    return Refusal{
        SourceId::Tianditu, RefusalKind::Refused,
        withCode(QStringLiteral("拒绝了请求：") + detail, QStringLiteral("infocode ") + jsonText(infocode)),
        QString()};
}

Refusal unreachableRefusal(SourceId source, const QString &error) {
    return {source, RefusalKind::Unreachable, withCode(QStringLiteral("无法访问"), error), QString()};
}

Refusal amapRefusal(const QString &info) {
    static const QStringList tooFrequent = {
        QStringLiteral("CUQPS_HAS_EXCEEDED_THE_LIMIT"), QStringLiteral("CKQPS_HAS_EXCEEDED_THE_LIMIT"),
        QStringLiteral("CQPS_HAS_EXCEEDED_THE_LIMIT"), QStringLiteral("ACCESS_TOO_FREQUENT"),
        QStringLiteral("QPS_HAS_EXCEEDED_THE_LIMIT")};
    static const QStringList exhausted = {QStringLiteral("DAILY_QUERY_OVER_LIMIT"),
                                          QStringLiteral("USER_DAILY_QUERY_OVER_LIMIT"),
                                          QStringLiteral("IP_QUERY_OVER_LIMIT")};
    static const QStringList keyProblems = {
        QStringLiteral("INVALID_USER_KEY"),      QStringLiteral("INVALID_USER_SCODE"),
        QStringLiteral("USERKEY_PLAT_NOMATCH"),  QStringLiteral("INVALID_USER_SIGNATURE"),
        QStringLiteral("INVALID_USER_IP"),       QStringLiteral("INVALID_USER_DOMAIN"),
        QStringLiteral("USER_KEY_RECYCLED"),     QStringLiteral("INSUFFICIENT_PRIVILEGES"),
        QStringLiteral("SERVICE_NOT_AVAILABLE"), QStringLiteral("NO_EFFECTIVE_INTERFACE"),
        QStringLiteral("USERKEY_RECYCLED"),      QStringLiteral("SERVICE_NOT_EXIST")};
    const QString code = info.trimmed();
    if (code == QLatin1String(amapScriptNotLoaded))
        return {SourceId::Amap, RefusalKind::Unreachable,
                withCode(QStringLiteral("JS API 脚本未能加载"), code),
                QStringLiteral("请检查网络连接，以及高德 Key 是否为 Web端（JS API）Key")};
    if (tooFrequent.contains(code))
        return {SourceId::Amap, RefusalKind::TooFrequent, withCode(QStringLiteral("请求过于频繁"), code),
                QString()};
    if (exhausted.contains(code))
        return {SourceId::Amap, RefusalKind::KeyExhausted,
                withCode(QStringLiteral("Key 今日调用量已用完"), code), QString()};
    if (keyProblems.contains(code))
        return {SourceId::Amap, RefusalKind::KeyUnusable,
                withCode(QStringLiteral("Key 或安全密钥不可用"), code),
                QStringLiteral("请在参数设置中检查高德 Key、安全密钥及其平台类型（Web端 JS API）")};
    return {SourceId::Amap, RefusalKind::Refused, withCode(QStringLiteral("拒绝了请求"), code), QString()};
}
