#include "sources/tencent/TencentLimitHeader.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <cmath>

namespace {

using Fields = QHash<QString, qint64>;

QString unquoted(QString text) {
    text = text.trimmed();
    while (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1).chopped(1).trimmed();
    return text;
}

std::optional<qint64> wholeNumber(const QString &text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// False when a field comes twice with different values.
bool add(Fields &fields, const QString &name, qint64 value) {
    const auto found = fields.constFind(name);
    if (found != fields.cend() && *found != value)
        return false;
    fields.insert(name, value);
    return true;
}

std::optional<Fields> jsonFields(const QByteArray &value) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(value, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    Fields fields;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::optional<qint64> number;
        if (it.value().isString()) {
            number = wholeNumber(it.value().toString().trimmed());
        } else if (it.value().isDouble()) {
            const double d = it.value().toDouble();
            if (d >= 0 && d < 1e15 && std::floor(d) == d)
                number = qint64(d);
        }
        if (number && !add(fields, it.key().trimmed().toLower(), *number))
            return std::nullopt;
    }
    return fields;
}

std::optional<Fields> pairFields(QString value) {
    static const QRegularExpression spacedAssignment(QStringLiteral("\\s*[=:]\\s*"));
    static const QRegularExpression separators(QStringLiteral("[;,&\\s]+"));
    // "limit_pv : 200" is one pair, not three pieces.
    value.replace(spacedAssignment, QStringLiteral("="));
    Fields fields;
    for (const QString &piece : value.split(separators, Qt::SkipEmptyParts)) {
        const qsizetype at = piece.indexOf(u'=');
        if (at <= 0)
            continue;
        const QString name = unquoted(piece.left(at)).toLower();
        const std::optional<qint64> number = wholeNumber(unquoted(piece.mid(at + 1)));
        if (number && !add(fields, name, *number))
            return std::nullopt;
    }
    return fields;
}

} // namespace

std::optional<KeyAllowance> parseTencentLimit(const QByteArray &value) {
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<Fields> fields =
        trimmed.startsWith('{') ? jsonFields(trimmed) : pairFields(QString::fromUtf8(trimmed));
    if (!fields)
        return std::nullopt;
    const auto limit = fields->constFind(QStringLiteral("limit_pv"));
    const auto used = fields->constFind(QStringLiteral("current_pv"));
    if (limit == fields->cend() || used == fields->cend())
        return std::nullopt;
    KeyAllowance allowance;
    allowance.dailyLimit = *limit;
    allowance.usedToday = *used;
    allowance.perSecondLimit = fields->value(QStringLiteral("limit_qps"), 0);
    return allowance;
}
