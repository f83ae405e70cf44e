#include "sources/tianditu/TiandituRefusals.h"

#include "sources/JsonText.h"

#include "sources/ServiceRefusals.h"
#include <QJsonDocument>
#include <QJsonObject>

std::optional<Refusal> tiandituRefusal(int httpStatus, const QString &body, bool withKey) {
    const QJsonObject answer = QJsonDocument::fromJson(body.toUtf8()).object();
    const QString httpCode = QStringLiteral("HTTP ") + QString::number(httpStatus);
    switch (httpStatus) {
    case 403: {
        // Without a key there is no key to check: the service refuses this address.
        if (!withKey)
            return Refusal{SourceId::Tianditu, RefusalKind::Refused,
                           reasonWithCode(QStringLiteral("拒绝访问"), httpCode), QString()};
        // An illegal key, a key of the wrong type, a key without this service.
        QString detail = jsonText(answer.value(QStringLiteral("msg")));
        const QJsonValue code = answer.value(QStringLiteral("code"));
        const QString codeText =
            code.isUndefined() ? httpCode : httpCode + QStringLiteral("，代码 ") + jsonText(code);
        return Refusal{SourceId::Tianditu, RefusalKind::KeyUnusable,
                       reasonWithCode(detail.isEmpty() ? QStringLiteral("拒绝访问")
                                                       : QStringLiteral("Key 不可用：") + detail,
                                      codeText),
                       QString()};
    }
    case 418:
        return Refusal{SourceId::Tianditu, RefusalKind::KeyExhausted,
                       reasonWithCode(QStringLiteral("访问受限或超出当日限额"), httpCode),
                       withKey ? QString() : QStringLiteral("请明天继续，或换用其他数据源")};
    case 429:
        return Refusal{SourceId::Tianditu, RefusalKind::TooFrequent,
                       reasonWithCode(QStringLiteral("请求过于频繁"), httpCode), QString()};
    case 400: {
        // The service could not take the request as sent (a parameter
        // missing or out of range): asking again brings the same answer.
        const QJsonObject status = answer.value(QStringLiteral("status")).toObject();
        QString detail = jsonText(status.value(QStringLiteral("cndesc")));
        if (detail.isEmpty())
            detail = jsonText(answer.value(QStringLiteral("msg")));
        const QJsonValue infocode = status.value(QStringLiteral("infocode"));
        const QString codeText =
            infocode.isUndefined() ? httpCode : httpCode + QStringLiteral("，infocode ") + jsonText(infocode);
        return Refusal{SourceId::Tianditu, RefusalKind::Refused,
                       reasonWithCode(QStringLiteral("不接受这个请求：") +
                                          (detail.isEmpty() ? QStringLiteral("请求有误") : detail),
                                      codeText),
                       QStringLiteral("请检查城市和关键词后再试，或换用其他数据源")};
    }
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
    return Refusal{SourceId::Tianditu, RefusalKind::Refused,
                   reasonWithCode(QStringLiteral("拒绝了请求：") + detail,
                                  QStringLiteral("infocode ") + jsonText(infocode)),
                   QString()};
}
