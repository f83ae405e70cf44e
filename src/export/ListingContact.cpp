#include "export/ListingContact.h"

#include "export/CoordinateText.h"
#include "store/ListingStore.h"

#include <algorithm>

namespace {

// The listing's texts come from the map services and may hold line breaks; on a
// card line they would end the property early and start a bogus one, so each
// break (CR LF, CR or LF) becomes one blank.
QString oneLine(const QString &text) {
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text.trimmed();
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

// Zero stands for "unknown" in the GEO line, so a coordinate that does not parse becomes 0.
double coordinate(const QString &text) {
    return coordinateValue(text).value_or(0);
}

// The revision time is when the listing was collected ("yyyy-MM-dd HH:mm:ss", local
// wall-clock time). REV writes the date and time fields as they stand, so they are
// kept in a zone-free UTC value: a local one would cost a time-zone lookup per contact.
QDateTime collectionTime(const QString &text) {
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(11), Qt::ISODate);
    if (text.size() != 19 || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

qsizetype digitCount(const QString &text) {
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

bool startsWithOneOf(const QString &text, QLatin1String characters) {
    return !text.isEmpty() && characters.contains(text.front());
}

// A number that starts with a country code ("+86", "0086") or a trunk 0 is
// not complete before its national part: 12 digits with the country code, 10
// with the trunk 0 (area code and local number); a local number has 7 or 8.
bool isComplete(const QString &number) {
    const qsizetype digits = digitCount(number);
    if (number.startsWith(QLatin1Char('+')) || number.startsWith(QLatin1String("00")))
        return digits >= 12;
    if (startsWithOneOf(number, QLatin1String("0(")))
        return digits >= 10;
    return digits >= 7;
}

// Whether the blank-separated piece starts a new number after the number so far.
// People write numbers in groups of at most four digits ("138 0013 8000",
// "0755 8888 1234"), local numbers of seven or eight after an area code, so a
// piece of five digits or more is a number of its own unless a country or area
// code waits for it.
bool startsNumber(const QString &numberSoFar, const QString &piece) {
    if (digitCount(numberSoFar) == 0 || digitCount(piece) == 0)
        return false; // a word such as "(总机)" belongs to its number
    if (piece.startsWith(QLatin1Char('+')))
        return true;
    const bool waitsForRest = startsWithOneOf(numberSoFar, QLatin1String("+0(")) && !isComplete(numberSoFar);
    if (waitsForRest)
        return false;
    if (digitCount(piece) >= 5)
        return true;
    // After a whole number, an area code starts the next one; other short
    // pieces are the rest of the number or its extension.
    return isComplete(numberSoFar) && startsWithOneOf(piece, QLatin1String("0("));
}

// Intake's separators between numbers; a blank is one only where startsNumber() says so.
bool isNumberSeparator(QChar c) {
    return c == u',' || c == u'，' || c == u';' || c == u'|' || c == u'/';
}

// The blanks of a regular expression's \s: ASCII only, as Qt matches it.
bool isBlank(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The text cut at every character that is a separator, empty pieces left out.
// By hand: two regular-expression splits a field cost more than the rest of a card.
QStringList nonEmptyPieces(const QString &text, bool (*isSeparator)(QChar)) {
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isSeparator(text[i])) {
            if (i > start)
                pieces.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

} // namespace

QStringList phoneNumbers(const QString &field) {
    QStringList numbers;
    for (const QString &part : nonEmptyPieces(field, isNumberSeparator)) {
        QString number;
        for (const QString &piece : nonEmptyPieces(part, isBlank)) {
            if (!number.isEmpty() && startsNumber(number, piece)) {
                numbers.append(number);
                number.clear();
            }
            number += (number.isEmpty() ? QString() : QStringLiteral(" ")) + piece;
        }
        if (!number.isEmpty())
            numbers.append(number);
    }
    return numbers;
}

ListingCardFields listingCardFields(const StoredListing &l, std::optional<CoordinateOutput> coordinates) {
    ListingCardFields fields;
    fields.title = oneLine(l.title);
    fields.mobiles = phoneNumbers(l.mobile);
    fields.landlines = phoneNumbers(l.phone);
    fields.street = oneLine(l.address);
    fields.city = oneLine(l.city);
    fields.url = oneLine(l.url);
    const QString keyword = oneLine(l.keyword);
    if (!keyword.isEmpty())
        fields.note.append(QStringLiteral("关键字：") + keyword);
    const QString source = oneLine(l.datasource);
    if (!source.isEmpty())
        fields.note.append(QStringLiteral("数据源：") + source);
    if (coordinates) {
        const ExportedPoint exported = exportedPoint(l, *coordinates);
        fields.longitude = exported.point ? exported.point->longitude : 0;
        fields.latitude = exported.point ? exported.point->latitude : 0;
    } else {
        fields.longitude = coordinate(l.x);
        fields.latitude = coordinate(l.y);
    }
    fields.updated = collectionTime(l.createTime);
    return fields;
}

TvContact listingContact(const StoredListing &l, std::optional<CoordinateOutput> coordinates) {
    const ListingCardFields fields = listingCardFields(l, coordinates);
    TvContact contact;
    contact.vCardVersion = vv30;
    contact.FirstName = fields.title; // phones that read N rather than FN still get the name
    contact.FullName = fields.title;
    contact.Company = fields.title;
    for (const QString &mobile : fields.mobiles)
        contact.PhoneNumbers.append(TvPhone{mobile, {ptCell}, ftHome, false});
    for (const QString &landline : fields.landlines)
        contact.PhoneNumbers.append(TvPhone{landline, {ptVoice}, ftWork, false});
    if (!fields.street.isEmpty() || !fields.city.isEmpty()) {
        TvAddress address;
        address.Street = fields.street;
        address.City = fields.city;
        address.AddressType = ftWork;
        contact.Addresses.append(address);
    }
    contact.WebsiteURL = fields.url;
    contact.Note = fields.note;
    contact.GeoLocation.Longitude = fields.longitude;
    contact.GeoLocation.Latitude = fields.latitude;
    contact.Updated = fields.updated;
    return contact;
}
