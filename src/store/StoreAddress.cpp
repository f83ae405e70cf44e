#include "store/StoreAddress.h"

#include "store/DBconn.h"
#include "util/SavedSettings.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

QString &chosenAddress() {
    static QString address;
    return address;
}

using Options = std::vector<std::pair<QString, QString>>;

// What libpq reads in the address: only the options it names, in libpq's order.
std::optional<Options> parsedOptions(const QString &address) {
    char *error = nullptr;
    PQconninfoOption *parsed = PQconninfoParse(address.trimmed().toUtf8().constData(), &error);
    // The message may quote the password: it is never looked at.
    if (error)
        PQfreemem(error);
    if (!parsed)
        return std::nullopt;
    Options options;
    for (const PQconninfoOption *o = parsed; o->keyword; ++o) {
        if (o->val)
            options.emplace_back(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    }
    PQconninfoFree(parsed);
    return options;
}

QString optionValue(const Options &options, const char *keyword) {
    for (const auto &[key, value] : options) {
        if (key == QLatin1String(keyword))
            return value;
    }
    return QString();
}

bool isUri(const QString &address) {
    return isSharedStoreAddress(address);
}

QString scheme(const QString &address) {
    return address.trimmed().section(QStringLiteral("://"), 0, 0).toLower();
}

// Percent escapes for what would end the part of the URI it stands in;
// other characters, Chinese ones included, stay readable.
QString escaped(const QString &value, QStringView special) {
    QString out;
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c == QLatin1Char('%') || c == QLatin1Char(' ') || special.contains(c)) {
            for (const char byte : QString(c).toUtf8())
                out += QLatin1Char('%') + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
        } else {
            out += c;
        }
    }
    return out;
}

QString uriWithout(const QString &address, const Options &options) {
    const QString user = optionValue(options, "user");
    QString host = optionValue(options, "host");
    QString port = optionValue(options, "port");
    const QString database = optionValue(options, "dbname");
    // A socket folder or a list of hosts goes in the query, where libpq reads it as well.
    const bool hostInQuery = host.contains(QLatin1Char('/')) || host.contains(QLatin1Char(','));
    QString authority;
    if (!user.isEmpty())
        authority = escaped(user, u":@/?#&=[]") + QLatin1Char('@');
    if (!hostInQuery) {
        authority += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']')
                                                     : escaped(host, u":@/?#&=[]");
        if (!port.isEmpty())
            authority += QLatin1Char(':') + escaped(port, u":@/?#&=[]");
    }
    QString shown = scheme(address) + QStringLiteral("://") + authority;
    if (!database.isEmpty())
        shown += QLatin1Char('/') + escaped(database, u"/?#&");
    QStringList query;
    for (const auto &[key, value] : options) {
        if (key == QLatin1String("password") || key == QLatin1String("user") ||
            key == QLatin1String("dbname"))
            continue;
        if (!hostInQuery && (key == QLatin1String("host") || key == QLatin1String("port")))
            continue;
        query.append(key + QLatin1Char('=') + escaped(value, u"&#=+"));
    }
    if (!query.isEmpty())
        shown += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return shown;
}

QString keywordsWithout(const Options &options) {
    QStringList pairs;
    for (const auto &[key, value] : options) {
        if (key == QLatin1String("password"))
            continue;
        static const QRegularExpression plain(QStringLiteral("^[^\\s'\\\\]+$"));
        QString shown = value;
        if (!plain.match(value).hasMatch()) {
            shown.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('\''), QStringLiteral("\\'"));
            shown = QLatin1Char('\'') + shown + QLatin1Char('\'');
        }
        pairs.append(key + QLatin1Char('=') + shown);
    }
    return pairs.join(QLatin1Char(' '));
}

// A key=value address names its password with this keyword; a path to dwz.db does not.
bool looksLikeKeywords(const QString &address) {
    static const QRegularExpression keyword(QStringLiteral("(^|\\s)password\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    return keyword.match(address).hasMatch();
}

// The password as written in the address, found the way libpq finds it, also
// in an address libpq refuses (a malformed percent escape, say): what a
// message quoting the address would show.
QStringList writtenPasswords(const QString &address) {
    QStringList found;
    const QString text = address.trimmed();
    if (text.contains(QStringLiteral("://"))) {
        const QString rest = text.section(QStringLiteral("://"), 1);
        // user[:password]@ when an @ comes before the first /.
        const qsizetype at = rest.indexOf(QLatin1Char('@'));
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        qsizetype queryFrom = 0;
        if (at >= 0 && (slash < 0 || at < slash)) {
            const QString credentials = rest.left(at);
            if (const qsizetype colon = credentials.indexOf(QLatin1Char(':')); colon >= 0)
                found.append(credentials.mid(colon + 1));
            queryFrom = at + 1;
        }
        const qsizetype question = rest.indexOf(QLatin1Char('?'), queryFrom);
        if (question >= 0) {
            for (const QString &pair : rest.mid(question + 1).split(QLatin1Char('&'))) {
                const QString key = QString::fromUtf8(
                    QByteArray::fromPercentEncoding(pair.section(QLatin1Char('='), 0, 0).trimmed().toUtf8()));
                if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
                    found.append(pair.section(QLatin1Char('='), 1));
            }
        }
        // Each also as libpq decodes it.
        for (qsizetype i = 0, n = found.size(); i < n; ++i)
            found.append(QString::fromUtf8(QByteArray::fromPercentEncoding(found.at(i).toUtf8())));
    } else {
        static const QRegularExpression keyword(
            QStringLiteral("(?:^|\\s)password\\s*=\\s*(?:'((?:[^'\\\\]|\\\\.)*)'?|(\\S*))"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = keyword.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString quoted = m.captured(1);
            found.append(m.capturedStart(1) >= 0 ? quoted : m.captured(2));
            if (m.capturedStart(1) >= 0) {
                static const QRegularExpression escape(QStringLiteral("\\\\(.)"));
                found.append(QString(quoted).replace(escape, QStringLiteral("\\1")));
            }
        }
    }
    if (const std::optional<Options> options = parsedOptions(text))
        found.append(optionValue(*options, "password"));
    found.removeAll(QString());
    found.removeDuplicates();
    return found;
}

} // namespace

bool isSharedStoreAddress(const QString &address) {
    const QString trimmed = address.trimmed();
    return trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString addressWithoutPassword(const QString &address) {
    const bool uri = isUri(address);
    // Another program's address (mysql://user:password@…) is no store of ours
    // and is not read: only its scheme is shown.
    if (!uri && address.contains(QStringLiteral("://")))
        return scheme(address) + QStringLiteral("://（地址无法解析）");
    if (!uri && !looksLikeKeywords(address))
        return address; // the path of a dwz.db
    const std::optional<Options> options = parsedOptions(address);
    if (!options)
        return (uri ? scheme(address) + QStringLiteral("://") : QString()) +
               QStringLiteral("（地址无法解析）");
    return uri ? uriWithout(address, *options) : keywordsWithout(*options);
}

bool addressHasPassword(const QString &address) {
    return !passwordsIn(address).isEmpty();
}

QStringList passwordsIn(const QString &address) {
    if (!address.contains(QStringLiteral("://")) && !looksLikeKeywords(address))
        return {};
    return writtenPasswords(address);
}

QString withoutAddressPassword(const QString &text, const QString &address) {
    QStringList passwords = passwordsIn(address);
    // Longest first: a password holding another is masked whole.
    std::sort(passwords.begin(), passwords.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString shown = text;
    for (const QString &password : std::as_const(passwords))
        shown.replace(password, QStringLiteral("***"));
    return shown;
}

QString storeAddress() {
    if (!chosenAddress().isEmpty())
        return chosenAddress();
    const QString saved = readSavedSettings().storeUrl.trimmed();
    if (!saved.isEmpty())
        return saved;
    return defaultDatabasePath();
}

void chooseStoreAddress(const QString &address) {
    chosenAddress() = address.trimmed();
}
