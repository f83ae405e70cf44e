#include "export/ListingContact.h"

#include "store/ListingStore.h"

#include <QRegularExpression>

namespace {

// The listing's texts come from the map services and may hold line breaks; on a
// card line they would end the property early and start a bogus one, so each
// break (CR LF, CR or LF) becomes one blank.
QString oneLine(const QString &text) {
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

// Zero stands for "unknown" in the GEO line, so a coordinate that does not parse becomes 0.
double coordinate(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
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

} // namespace

TvContact listingContact(const StoredListing &l, std::optional<CoordinateOutput> coordinates) {
    TvContact contact;
    contact.vCardVersion = vv30;
    const QString title = oneLine(l.title);
    contact.FirstName = title; // phones that read N rather than FN still get the name
    contact.FullName = title;
    contact.Company = title;

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &mobile : l.mobile.split(blanks, Qt::SkipEmptyParts))
        contact.PhoneNumbers.append(TvPhone{mobile, {ptCell}, ftHome, false});
    const QString landline = oneLine(l.phone);
    if (!landline.isEmpty())
        contact.PhoneNumbers.append(TvPhone{landline, {ptVoice}, ftWork, false});

    const QString street = oneLine(l.address);
    const QString city = oneLine(l.city);
    if (!street.isEmpty() || !city.isEmpty()) {
        TvAddress address;
        address.Street = street;
        address.City = city;
        address.AddressType = ftWork;
        contact.Addresses.append(address);
    }
    contact.WebsiteURL = oneLine(l.url);

    const QString keyword = oneLine(l.keyword);
    if (!keyword.isEmpty())
        contact.Note.append(QStringLiteral("关键字：") + keyword);
    const QString source = oneLine(l.datasource);
    if (!source.isEmpty())
        contact.Note.append(QStringLiteral("数据源：") + source);

    if (coordinates) {
        const ExportedPoint exported = exportedPoint(l, *coordinates);
        contact.GeoLocation.Longitude = exported.point ? exported.point->longitude : 0;
        contact.GeoLocation.Latitude = exported.point ? exported.point->latitude : 0;
    } else {
        contact.GeoLocation.Longitude = coordinate(l.x);
        contact.GeoLocation.Latitude = coordinate(l.y);
    }

    contact.Updated = collectionTime(l.createTime);
    return contact;
}
