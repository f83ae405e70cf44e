// Baidu result pages through parseBaiduPage, and decodeUnicodeEscapes on its own:
// against a strict reading of "\u" plus one to four hex digits, and as the
// inverse of escaping every code unit.
#include "FuzzSupport.h"

#include "sources/baidu/BaiduPage.h"
#include "util/TextHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

using namespace quorvant::fuzz;

namespace {

bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The escapes as the services write them: "\u" and the up to four characters
// after it, which must all be hex digits; nothing else is an escape.
std::optional<QString> referenceDecode(const QString &text) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() && text[i + 1] == QLatin1Char('u')) {
            const QString hex = text.mid(i + 2, 4);
            if (hex.isEmpty()) {
                return std::nullopt;
            }
            char16_t value = 0;
            for (QChar c : hex) {
                if (!isHexDigit(c)) {
                    return std::nullopt;
                }
                value = static_cast<char16_t>(value * 16 + QString(c).toUInt(nullptr, 16));
            }
            out.append(QChar(value));
            i += 2 + hex.size();
        } else {
            out.append(text[i]);
            ++i;
        }
    }
    return out;
}

void unicodeEscapes(FuzzedDataProvider &provider) {
    // Arbitrary text: the same outcome as the strict reading.
    const QString text = takeUtf16(provider, 64);
    const std::optional<QString> expected = referenceDecode(text);
    std::optional<QString> decoded;
    try {
        decoded = decodeUnicodeEscapes(text);
    } catch (const ConversionError &) {
    }
    check(decoded.has_value() == expected.has_value(),
          expected ? "a valid escape refused" : "a bad escape accepted", text);
    if (decoded) {
        check(*decoded == *expected, "decoded text differs", text);
    }

    // Every unit escaped (lower or upper case hex), with plain text between:
    // decoding gives the units back, surrogate pairs and lone surrogates alike.
    const QString units = takeUtf16(provider, 16);
    QString escaped;
    QString original;
    for (QChar unit : units) {
        if (provider.ConsumeBool()) {
            const QString hex = QStringLiteral("%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
            escaped += QStringLiteral("\\u") + (provider.ConsumeBool() ? hex.toUpper() : hex);
        } else if (unit != QLatin1Char('\\')) {
            escaped += unit;
        } else {
            escaped += QStringLiteral("\\u005c");
        }
        original += unit;
    }
    QString roundTrip;
    try {
        roundTrip = decodeUnicodeEscapes(escaped);
    } catch (const ConversionError &) {
        check(false, "escaped text refused", escaped);
    }
    check(roundTrip == original, "escape round trip lost characters", escaped);
}

bool isCoordinateText(const QString &text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && !text.contains(QLatin1Char('@')) && std::isfinite(value);
}

void rawPage(const QByteArray &bytes) {
    const QString body = QString::fromUtf8(bytes);
    const BaiduPage page = parseBaiduPage(body);
    if (body.startsWith(QLatin1String("{\"result\":"))) {
        check(page.listings.isEmpty(), "a city choice answer handed over listings");
    }
    for (const BaiduListing &listing : page.listings) {
        if (!listing.x.isEmpty() && !listing.y.isEmpty()) {
            check(isCoordinateText(listing.x) && isCoordinateText(listing.y),
                  "converted coordinate is no number", listing.x + QLatin1Char('|') + listing.y);
        }
    }
}

void builtPage(FuzzedDataProvider &provider) {
    // Listings of plain text must come back as written, escaped or not. Backslashes
    // and double quotes are left out: the page rules drop every \" and \/ pair.
    QJsonArray content;
    QList<BaiduListing> expected;
    const int count = provider.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < count; ++i) {
        BaiduListing listing{takeText(provider), takeText(provider), takeText(provider), {}, {}};
        for (QString *text : {&listing.name, &listing.tel, &listing.address}) {
            text->remove(QLatin1Char('\\'));
            text->remove(QLatin1Char('"'));
        }
        QJsonObject object{{QStringLiteral("name"), listing.name},
                           {QStringLiteral("tel"), listing.tel},
                           {QStringLiteral("addr"), listing.address}};
        if (provider.ConsumeBool()) {
            const double x = provider.ConsumeFloatingPointInRange<double>(-2.1e9, 2.1e9);
            const double y = provider.ConsumeFloatingPointInRange<double>(-1.5e9, 1.5e9);
            object.insert(QStringLiteral("x"), QString::number(x, 'f', 2));
            object.insert(QStringLiteral("y"), QString::number(y, 'f', 2));
            listing.x = QStringLiteral("converted");
        }
        content.append(object);
        expected.append(listing);
    }
    QString body = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("content"), content}}).toJson(QJsonDocument::Compact));
    if (provider.ConsumeBool()) {
        // The way the service often writes it: every non-ASCII unit as an escape.
        QString escaped;
        for (QChar c : body) {
            escaped += c.unicode() < 0x80 ? QString(c)
                                          : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
        body = escaped;
    }
    const BaiduPage page = parseBaiduPage(body);
    check(page.complete, "a well-formed page cut short", body);
    check(page.listings.size() == expected.size(), "a listing lost or invented", body);
    for (qsizetype i = 0; i < page.listings.size(); ++i) {
        const BaiduListing &got = page.listings[i];
        const BaiduListing &want = expected[i];
        check(got.name == want.name && got.tel == want.tel && got.address == want.address, "text changed",
              body);
        if (want.x.isEmpty()) {
            check(got.x.isEmpty() && got.y.isEmpty(), "coordinates invented", body);
        } else {
            bool xOk = false;
            bool yOk = false;
            const double longitude = got.x.toDouble(&xOk);
            const double latitude = got.y.toDouble(&yOk);
            check(xOk && yOk && std::isfinite(longitude) && std::isfinite(latitude), "conversion failed",
                  body);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ensureCoreApplication();
    if (size == 0) {
        return 0;
    }
    FuzzedDataProvider provider(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        rawPage(toBytes(data + 1, size - 1));
        break;
    case 1:
        builtPage(provider);
        break;
    default:
        unicodeEscapes(provider);
        break;
    }
    return 0;
}
