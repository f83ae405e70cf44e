// The vCard writer on arbitrary contacts, and on contacts made from listings as
// the export does. Checked: the card's frame, the escaped values (FN, ORG,
// TITLE, ROLE, SOURCE), the photo's Base64 pieces; and for listings, whose texts
// come from the map services, that every line of the card is one property line.
#include "FuzzSupport.h"

#include "export/ListingContact.h"
#include "export/VCard.h"
#include "export/VCardWriter.h"
#include "store/ListingStore.h"

#include <QBuffer>
#include <QRegularExpression>

using namespace quorvant::fuzz;

namespace {

// Texts for the structural checks carry no line break; the raw ones may.
QString takeValue(FuzzedDataProvider &provider, bool lineBreaks) {
    QString text = takeText(provider, 24);
    if (!lineBreaks) {
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
    }
    return text;
}

TvContact buildContact(FuzzedDataProvider &provider, bool lineBreaks) {
    TvContact c;
    c.vCardVersion = static_cast<TvCardVersion>(provider.ConsumeIntegralInRange(0, 3));
    for (QString *field : {&c.ID, &c.FirstName, &c.LastName, &c.MiddleName, &c.NamePrefix, &c.NameSuffix,
                           &c.FullName, &c.NickName, &c.Company, &c.JobTitle, &c.Profession, &c.WebsiteURL,
                           &c.Source, &c.SortString, &c.TimeZone}) {
        if (provider.ConsumeBool()) {
            *field = takeValue(provider, lineBreaks);
        }
    }
    if (provider.ConsumeBool()) {
        c.BirthDay = QDate(provider.ConsumeIntegralInRange(-5000, 12000),
                           provider.ConsumeIntegralInRange(1, 12), provider.ConsumeIntegralInRange(1, 31));
    }
    if (provider.ConsumeBool()) {
        c.Updated =
            QDateTime(QDate(provider.ConsumeIntegralInRange(1, 9999), provider.ConsumeIntegralInRange(1, 12),
                            provider.ConsumeIntegralInRange(1, 28)),
                      QTime(provider.ConsumeIntegralInRange(0, 23), provider.ConsumeIntegralInRange(0, 59),
                            provider.ConsumeIntegralInRange(0, 59)),
                      Qt::UTC);
    }
    const int phones = provider.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < phones; ++i) {
        c.PhoneNumbers.append(TvPhone{
            takeValue(provider, lineBreaks), TvPhoneTypes::fromInt(provider.ConsumeIntegralInRange(0, 0x7F)),
            static_cast<TvFieldType>(provider.ConsumeIntegralInRange(0, 2)), provider.ConsumeBool()});
    }
    const int addresses = provider.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < addresses; ++i) {
        TvAddress a;
        for (QString *field : {&a.POBox, &a.Number, &a.Street, &a.City, &a.Region, &a.PostCode, &a.Country}) {
            *field = takeValue(provider, lineBreaks);
        }
        a.AddressType = static_cast<TvFieldType>(provider.ConsumeIntegralInRange(0, 2));
        if (provider.ConsumeBool()) {
            a.MailingLabel = QStringList{takeValue(provider, lineBreaks), takeValue(provider, lineBreaks)};
        }
        a.Preferred = provider.ConsumeBool();
        c.Addresses.append(a);
    }
    const int emails = provider.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < emails; ++i) {
        c.Emails.append(TvEmail{takeValue(provider, lineBreaks),
                                static_cast<TvFieldType>(provider.ConsumeIntegralInRange(0, 2)),
                                provider.ConsumeBool()});
    }
    const int categories = provider.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < categories; ++i) {
        c.Categories.append(takeValue(provider, lineBreaks));
    }
    const int notes = provider.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < notes; ++i) {
        c.Note.append(takeValue(provider, lineBreaks));
    }
    if (provider.ConsumeBool()) {
        c.GeoLocation.Latitude = provider.ConsumeFloatingPoint<double>();
        c.GeoLocation.Longitude = provider.ConsumeFloatingPoint<double>();
    }
    const int social = provider.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < social; ++i) {
        c.SocialProfile.append(TvSocialItem{takeValue(provider, lineBreaks), takeValue(provider, lineBreaks),
                                            takeValue(provider, lineBreaks)});
    }
    c.PhotoEncoding = provider.ConsumeBool() ? feExternalURL : feInternalBase64;
    c.PhotoType = static_cast<TvImageType>(provider.ConsumeIntegralInRange(0, 2));
    if (provider.ConsumeBool()) {
        c.PhotoURL = takeValue(provider, lineBreaks);
    }
    if (provider.ConsumeBool()) {
        const std::string bytes = provider.ConsumeRandomLengthString(400);
        c.setPhoto(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    return c;
}

// Every "," of a value written with its commas escaped has a backslash before it.
bool commasEscaped(const QString &value) {
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char(',') && (i == 0 || value[i - 1] != QLatin1Char('\\'))) {
            return false;
        }
    }
    return true;
}

void checkFrame(const QString &text) {
    check(text.startsWith(QLatin1String("BEGIN:VCARD\r\n")) && text.endsWith(QLatin1String("\r\nEND:VCARD")),
          "card frame broken", text);
}

// Structure of a card whose values have no line break: every line ends in CR
// LF, 3.0 and 4.0 lines hold at most 75 octets, and the lines unfolded are
// properties.
void checkStructure(const TvContact &c, const QString &text) {
    const QStringList physical = text.split(QLatin1String("\r\n"));
    QStringList lines; // unfolded
    for (const QString &line : physical) {
        check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')),
              "a line end without CR LF", line);
        if (c.vCardVersion != vv21) {
            check(line.toUtf8().size() <= 75, "a line longer than 75 octets", line);
        }
        if (line.startsWith(QLatin1Char(' ')) && !lines.isEmpty()) {
            lines.last() += line.mid(1);
        } else {
            lines.append(line);
        }
    }
    static const QRegularExpression propertyLine(QStringLiteral("^[A-Z][A-Z-]*[;:]"));
    QString photoBase64;
    for (const QString &line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        check(propertyLine.match(line).hasMatch(), "a line that is no property", line);
        if (line.startsWith(QLatin1String("PHOTO;ENCODING="))) {
            photoBase64 = line.section(QLatin1Char(':'), 1);
        }
        for (const char *name : {"FN:", "ORG:", "TITLE:", "ROLE:", "SOURCE:"}) {
            if (line.startsWith(QLatin1String(name))) {
                check(commasEscaped(line.mid(qsizetype(qstrlen(name)))), "unescaped comma", line);
            }
        }
    }
    check(lines.count(QStringLiteral("BEGIN:VCARD")) == 1 && lines.count(QStringLiteral("END:VCARD")) == 1,
          "more than one card in a contact's text", text);
    if (c.PhotoEncoding == feInternalBase64 && !c.Photo().isEmpty()) {
        check(QByteArray::fromBase64(photoBase64.toLatin1()) == c.Photo(),
              "photo does not decode to its bytes", photoBase64);
    }
}

void arbitraryContact(FuzzedDataProvider &provider) {
    const bool lineBreaks = provider.ConsumeBool();
    TvCard card;
    card.ProdID = takeValue(provider, false);
    const int count = provider.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < count; ++i) {
        card.vContacts.Add() = buildContact(provider, lineBreaks);
    }
    QStringList texts;
    for (const TvContact &c : card.vContacts) {
        const QString text = card.ContactToString(c);
        checkFrame(text);
        if (!lineBreaks) {
            checkStructure(c, text);
        }
        texts.append(text);
    }
    // The stream holds each contact followed by CR LF, as UTF-8.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    card.SaveToStream(buffer);
    const QByteArray bytes = buffer.data();
    check(isValidUtf8(bytes), "stream is not UTF-8");
    QString expected;
    for (const QString &text : texts) {
        expected += text + QLatin1String("\r\n");
    }
    // REV may differ where no time is set and a second passed; compare without it.
    static const QRegularExpression rev(QStringLiteral("REV:[^\\n]*\\n"));
    check(QString::fromUtf8(bytes).replace(rev, QString()) == expected.replace(rev, QString()),
          "stream differs from the contacts' texts");
}

void listingContactCard(FuzzedDataProvider &provider) {
    StoredListing l;
    for (QString *field : {&l.createTime, &l.title, &l.mobile, &l.phone, &l.address, &l.url, &l.city,
                           &l.keyword, &l.datasource, &l.x, &l.y}) {
        *field = takeText(provider, 32);
    }
    const TvContact contact = listingContact(l);
    TvCard card;
    const QString text = card.ContactToString(contact);
    checkFrame(text);
    checkStructure(contact, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ensureCoreApplication();
    if (size == 0) {
        return 0;
    }
    FuzzedDataProvider provider(data + 1, size - 1);
    if (data[0] & 1) {
        listingContactCard(provider);
    } else {
        arbitraryContact(provider);
    }
    return 0;
}
