#include "export/ListingContact.h"

#include "store/ListingStore.h"

#include <QRegularExpression>

namespace {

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

TvContact listingContact(const StoredListing &l) {
    TvContact contact;
    contact.vCardVersion = vv30;
    const QString title = l.title.trimmed();
    contact.FirstName = title; // phones that read N rather than FN still get the name
    contact.FullName = title;
    contact.Company = title;

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &mobile : l.mobile.split(blanks, Qt::SkipEmptyParts))
        contact.PhoneNumbers.append(TvPhone{mobile, {ptCell}, ftHome, false});
    const QString landline = l.phone.trimmed();
    if (!landline.isEmpty())
        contact.PhoneNumbers.append(TvPhone{landline, {ptVoice}, ftWork, false});

    if (!l.address.trimmed().isEmpty() || !l.city.trimmed().isEmpty()) {
        TvAddress address;
        address.Street = l.address.trimmed();
        address.City = l.city.trimmed();
        address.AddressType = ftWork;
        contact.Addresses.append(address);
    }
    contact.WebsiteURL = l.url.trimmed();

    const QString keyword = l.keyword.trimmed();
    if (!keyword.isEmpty())
        contact.Note.append(QStringLiteral("关键字：") + keyword);
    const QString source = l.datasource.trimmed();
    if (!source.isEmpty())
        contact.Note.append(QStringLiteral("数据源：") + source);

    contact.GeoLocation.Longitude = coordinate(l.x);
    contact.GeoLocation.Latitude = coordinate(l.y);

    contact.Updated = collectionTime(l.createTime);
    return contact;
}
