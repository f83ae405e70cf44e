#include "export/CoordinateText.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

// coordinateValue() must read every text as text.trimmed().toDouble() does,
// down to the last bit and the sign of zero.
namespace {

std::optional<double> qtValue(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

void expectSameAsQt(const QString &text) {
    const std::optional<double> ours = coordinateValue(text);
    const std::optional<double> qt = qtValue(text);
    ASSERT_EQ(ours.has_value(), qt.has_value()) << text.toStdString();
    if (!qt)
        return;
    if (std::isnan(*qt)) {
        EXPECT_TRUE(std::isnan(*ours)) << text.toStdString();
        return;
    }
    EXPECT_EQ(*ours, *qt) << text.toStdString();
    EXPECT_EQ(std::signbit(*ours), std::signbit(*qt)) << text.toStdString();
}

TEST(CoordinateValue, ReadsEveryKindOfStoredTextAsQtDoes) {
    const char *const texts[] = {
        "113.264385",
        "-23.1",
        "0",
        "-0",
        "0.0",
        "-0.000",
        "00012.5",
        "1.",
        ".5",
        "-.5",
        "-",
        "",
        " ",
        "1e2",
        "1E-3",
        "+45",
        " 113.5 ",
        "22.5\t",
        "1,5",
        "1 5",
        "abc",
        "nan",
        "NaN",
        "inf",
        "-inf",
        "1e400",
        "0x10",
        "113.2643850000000000000000000001",
        "0.1",
        "0.30000000000000004",
        "1.7976931348623157",
        "123456789012345678901234567890",
        "123456789012345678901234567890.123456789012345678901234567890",
        "1234567890123456789012345678901",
        "4.9406564584124654e-324",
        "２３.１",
        "23.1\x01",
    };
    for (const char *text : texts)
        expectSameAsQt(QString::fromUtf8(text));
}

TEST(CoordinateValue, ReadsRandomDecimalsToTheSameBits) {
    QRandomGenerator random(20270103);
    for (int n = 0; n < 20000; ++n) {
        QString text;
        if (random.bounded(2))
            text += QLatin1Char('-');
        const int integerDigits = 1 + random.bounded(30);
        for (int i = 0; i < integerDigits; ++i)
            text += QChar(u'0' + random.bounded(10));
        if (random.bounded(4)) {
            text += QLatin1Char('.');
            const int fractionDigits = 1 + random.bounded(30);
            for (int i = 0; i < fractionDigits; ++i)
                text += QChar(u'0' + random.bounded(10));
        }
        expectSameAsQt(text);
    }
}

} // namespace
