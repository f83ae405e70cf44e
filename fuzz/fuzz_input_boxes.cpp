// The city, keyword and exclude boxes: splitInputBox, cityShortName,
// parseExcludeWords and the text helpers under them (splitString,
// splitDelimitedText, trimTrailingDelimiter, trimBlanks, memoLineCount).
// Splitting must lose no character: joining the pieces gives the text back.
#include "FuzzSupport.h"

#include "collect/InputParsing.h"
#include "util/TextHelpers.h"

using namespace quorvant::fuzz;

namespace {

bool isBlank(QChar c) {
    return c.unicode() <= 0x20;
}

void splitting(const QString &text, const QString &separator) {
    const QStringList pieces = splitString(text, separator);
    check(!pieces.isEmpty(), "splitString gave no piece", text);
    if (separator.isEmpty()) {
        check(pieces == QStringList{text}, "empty separator did not give the whole text", text);
        return;
    }
    check(pieces.join(separator) == text, "splitString lost characters", text + QLatin1Char('|') + separator);
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        check(!pieces[i].contains(separator), "a piece holds the separator", pieces[i]);
    }
}

void inputBox(const QString &text) {
    QString normalised = text;
    normalised.remove(QLatin1Char('\r'));
    normalised.replace(QLatin1Char('\n'), QLatin1Char(','));
    normalised.replace(QStringLiteral("，"), QStringLiteral(","));
    const QStringList pieces = splitInputBox(text);
    check(pieces.join(QLatin1Char(',')) == normalised, "splitInputBox lost characters", text);
    for (const QString &piece : pieces) {
        check(!piece.contains(QLatin1Char(',')) && !piece.contains(QLatin1Char('\n')) &&
                  !piece.contains(QStringLiteral("，")),
              "a piece still holds a separator", piece);
        cityShortName(piece);
    }

    const int lines = memoLineCount(text);
    check(lines == (text.isEmpty()
                        ? 0
                        : int(text.count(QLatin1Char('\n'))) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1)),
          "memoLineCount wrong", text);
}

void shortName(const QString &text) {
    const QString name = cityShortName(text);
    check(name == trimBlanks(name), "short name not trimmed", name);
    const QString t = trimBlanks(text);
    check(t.contains(name), "short name is not part of the name", text);
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        check(name == trimBlanks(t.mid(blank + 1)), "short name is not what follows the first blank", text);
    } else {
        check(name.isEmpty() || t.endsWith(name), "short name is not the end of the name", text);
        check(name.size() <= 3, "short name longer than three characters", text);
    }
}

void delimited(const QString &text) {
    const QStringList items = splitDelimitedText(text);
    // Without quotes the items are exactly the runs between blanks and commas.
    if (!text.contains(QLatin1Char('"'))) {
        const qsizetype end = text.indexOf(QChar(0));
        const QString head = end < 0 ? text : text.left(end);
        QString expected;
        for (QChar c : head) {
            if (!isBlank(c) && c != QLatin1Char(',')) {
                expected += c;
            }
        }
        check(items.join(QString()) == expected, "splitDelimitedText lost characters", text);
        for (const QString &item : items) {
            for (QChar c : item) {
                check(!isBlank(c) && c != QLatin1Char(','), "an item holds a separator", text);
            }
        }
    }
    for (const QString &word : parseExcludeWords(text)) {
        check(word == trimBlanks(word), "exclude word not trimmed", word);
    }
}

void trailing(const QString &text, const QString &delimiter) {
    const QString result = trimTrailingDelimiter(text, delimiter);
    const QString trimmed = trimBlanks(text);
    check(result == trimmed || (text.startsWith(result) && result.size() < text.size()),
          "trimTrailingDelimiter is neither the trimmed text nor a shorter start of it", text);
    check(trimmed.isEmpty() || !isBlank(trimmed.front()) || !isBlank(trimmed.back()),
          "trimBlanks left a blank", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ensureCoreApplication();
    FuzzedDataProvider provider(data, size);
    const bool raw = provider.ConsumeBool();
    const QString separator = raw ? takeUtf16(provider, 3) : takeText(provider, 6);
    const QString text =
        raw ? takeUtf16(provider, 96) : QString::fromUtf8(provider.ConsumeRemainingBytesAsString());
    splitting(text, separator);
    inputBox(text);
    shortName(text);
    delimited(text);
    trailing(text, separator.isEmpty() ? QStringLiteral(",") : separator);
    return 0;
}
