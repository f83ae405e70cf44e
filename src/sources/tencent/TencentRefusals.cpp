#include "sources/tencent/TencentRefusals.h"

#include "sources/ServiceRefusals.h"

Refusal tencentRefusal(int status, const QString &message) {
    const QString code = QStringLiteral("状态 ") + QString::number(status);
    switch (status) {
    case 120:
        return {SourceId::Tencent, RefusalKind::TooFrequent,
                reasonWithCode(QStringLiteral("Key 每秒请求量已达上限"), code), QString()};
    case 121:
        return {SourceId::Tencent, RefusalKind::KeyExhausted,
                reasonWithCode(QStringLiteral("Key 今日调用量已用完"), code), QString()};
    case 311:
        return {SourceId::Tencent, RefusalKind::KeyUnusable,
                reasonWithCode(QStringLiteral("Key 不可用：") + message, code), QString()};
    default:
        break;
    }
    // The service's own system errors (500 后端超时 and the other 5xx, 600)
    // pass like a server that did not answer: a pause, the same page again,
    // and "无法访问" when they go on.
    if (status >= 500)
        return unreachableRefusal(SourceId::Tencent,
                                  message.isEmpty() ? code : message + QStringLiteral("，") + code);
    // 110-113 (source, signature, IP, feature not authorised), 190 (invalid key),
    // 199 (WebService not enabled) and the rest of the 1xx codes concern the key.
    if (status >= 100 && status < 200)
        return {SourceId::Tencent, RefusalKind::KeyUnusable,
                reasonWithCode(QStringLiteral("Key 不可用：") + message, code), QString()};
    return {SourceId::Tencent, RefusalKind::Refused,
            reasonWithCode(QStringLiteral("拒绝了请求：") + message, code), QString()};
}

std::optional<Refusal> tencentHttpRefusal(int httpStatus) {
    if (httpStatus != 400)
        return std::nullopt;
    return Refusal{SourceId::Tencent, RefusalKind::Refused,
                   reasonWithCode(QStringLiteral("不接受这个请求：请求语法错误"), QStringLiteral("HTTP 400")),
                   QString()};
}
