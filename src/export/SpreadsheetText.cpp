#include "export/SpreadsheetText.h"

#include <QRegularExpression>

namespace spreadsheet {

bool startsFormula(const QString &text) {
    static const QString starters = QStringLiteral("=+-@\t\r");
    static const QRegularExpression numbers(QStringLiteral("^[+-]?\\d+(\\.\\d+)?(,[+-]?\\d+(\\.\\d+)?)?$"));
    return !text.isEmpty() && starters.contains(text.front()) && !numbers.match(text).hasMatch();
}

bool isPhoneDigits(const QString &text) {
    static const QRegularExpression phone(QStringLiteral("^[0-9+\\-() ]*[0-9][0-9+\\-() ]*$"));
    return phone.match(text).hasMatch();
}

} // namespace spreadsheet
