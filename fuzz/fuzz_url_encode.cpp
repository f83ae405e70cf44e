// The URL encoder: the encoded text is plain printable ASCII with nothing left
// that had to be escaped, every escape is "%" and two upper-case hex digits,
// and decoding the escapes gives back the UTF-8 bytes of the text.
#include "FuzzSupport.h"

#include "util/UrlEncode.h"

using namespace quorvant::fuzz;

namespace {

bool isUpperHex(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

void checkEncodedText(const QString &text, const QString &encoded) {
    static const QString mustBeEscaped = QStringLiteral("\"`*<>#{}|\\^[]");
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QChar c = encoded.at(i);
        check(c.unicode() > 32 && c.unicode() < 127, "unescaped blank, control or non-ASCII character", text);
        check(!mustBeEscaped.contains(c), "reserved character left as it is", text);
        if (c == QLatin1Char('%')) {
            check(i + 2 < encoded.size() && isUpperHex(encoded.at(i + 1)) && isUpperHex(encoded.at(i + 2)),
                  "malformed escape", text);
        }
    }
    check(QByteArray::fromPercentEncoding(encoded.toLatin1()) == text.toUtf8(),
          "decoding does not give the text back", text);
}

void checkAddress(const QString &url) {
    const QString encoded = urlEncode(url);
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    if (schemeEnd < 0) {
        check(encoded == urlEncodeText(url), "an address without scheme is not encoded as a whole", url);
        return;
    }
    // The authority ends at the first "/", "?" or "#" after "://".
    qsizetype restStart = -1;
    for (qsizetype i = schemeEnd + 3; i < url.size(); ++i) {
        const QChar c = url.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#')) {
            restStart = i;
            break;
        }
    }
    if (restStart < 0) {
        check(encoded == url, "an address without path changed", url);
        return;
    }
    check(encoded.startsWith(url.left(restStart)), "scheme or authority changed", url);
    const QString rest = encoded.mid(restStart);
    check(rest == urlEncodeText(url.mid(restStart)), "path and query not encoded as text", url);
    checkEncodedText(url.mid(restStart), rest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ensureCoreApplication();
    FuzzedDataProvider provider(data, size);
    const bool raw = provider.ConsumeBool();
    const QString text =
        raw ? takeUtf16(provider, 128) : QString::fromUtf8(provider.ConsumeRemainingBytesAsString());
    checkEncodedText(text, urlEncodeText(text));
    checkAddress(text);
    return 0;
}
