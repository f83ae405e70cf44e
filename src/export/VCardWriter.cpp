#include "export/VCardWriter.h"

#include "export/VCardText.h"

using namespace vcardtext;

namespace {

// Every line of every version ends in CR LF (vCard 2.1, RFC 2426, RFC 6350): a
// reader that ends lines at CR LF only reads LF-ended lines as one.
const QLatin1String CRLF("\r\n");
constexpr qsizetype photoPieceLength = 74;

// A contact without a version is written in the 3.0 forms, only without VERSION.
bool is21(TvCardVersion version) {
    return version == vv21;
}
bool is40(TvCardVersion version) {
    return version == vv40;
}

QString versionLine(TvCardVersion version) {
    switch (version) {
    case vv21:
        return QStringLiteral("VERSION:2.1") + CRLF;
    case vv30:
        return QStringLiteral("VERSION:3.0") + CRLF;
    case vv40:
        return QStringLiteral("VERSION:4.0") + CRLF;
    case vvNone:
        break;
    }
    return {};
}

QString preferenceParameter(bool preferred, TvCardVersion version) {
    if (!preferred)
        return {};
    return is21(version) ? QStringLiteral(";PREF") : QStringLiteral(";TYPE=PREF");
}

// An item of the "other" kind gets no type parameter at all.
QString typeParameter(TvFieldType type, TvCardVersion version) {
    QString value;
    if (type == ftHome)
        value = QStringLiteral("HOME");
    else if (type == ftWork)
        value = QStringLiteral("WORK");
    else
        return {};
    return (is21(version) ? QStringLiteral(";") : QStringLiteral(";TYPE=")) + value;
}

// A text value of the contact's version. 2.1 knows only the escaped ";" inside
// compound values and keeps the commas escaped where it always had them; 3.0 and
// 4.0 (and a contact without a version) escape as their readers expect.
QString textValue(const QString &text, TvCardVersion version, bool commasEscapedIn21 = false) {
    if (!is21(version))
        return escapeText(text);
    QString value = commasEscapedIn21 ? escapeCommas(text) : text;
    return value.replace(QLatin1Char(';'), QLatin1String("\\;"));
}

// The components of a compound value (N, ADR), each escaped, joined by ";".
QString components(const QStringList &parts, TvCardVersion version) {
    QStringList escaped;
    for (const QString &part : parts)
        escaped.append(textValue(part, version));
    return escaped.join(QLatin1Char(';'));
}

QString optionalLine(const char *name, const QString &value) {
    if (value.isEmpty())
        return {};
    return QLatin1String(name) + QLatin1Char(':') + value + CRLF;
}

QString nameLines(const TvContact &c) {
    QString text = QStringLiteral("N");
    if (is40(c.vCardVersion) && !c.SortString.isEmpty())
        text += QStringLiteral(";SORT-STRING=") + c.SortString;
    text += QLatin1Char(':') +
            components({c.FirstName, c.LastName, c.MiddleName, c.NamePrefix, c.NameSuffix}, c.vCardVersion) +
            CRLF;
    const QString fullName =
        trimControls(c.FullName).isEmpty() ? c.FirstName + QLatin1Char(' ') + c.LastName : c.FullName;
    text += QStringLiteral("FN:") + textValue(fullName, c.vCardVersion, true) + CRLF;
    return text;
}

QString identityLines(const TvContact &c) {
    QString text;
    text += optionalLine("UID", c.ID);
    text += optionalLine("NICKNAME", textValue(c.NickName, c.vCardVersion));
    text += optionalLine("ORG", textValue(c.Company, c.vCardVersion, true));
    text += optionalLine("TITLE", textValue(c.JobTitle, c.vCardVersion, true));
    text += optionalLine("ROLE", textValue(c.Profession, c.vCardVersion, true));
    text += optionalLine("URL;WORK", c.WebsiteURL);
    text += optionalLine("SOURCE", escapeCommas(c.Source));
    text += optionalLine("TZ", c.TimeZone);
    if (c.BirthDay.isValid())
        text += QStringLiteral("BDAY:") + c.BirthDay.toString(QStringLiteral("yyyyMMdd")) + CRLF;
    return text;
}

QString revisionLine(const TvContact &c) {
    const QDateTime when = c.Updated.isValid() ? c.Updated : QDateTime::currentDateTime();
    return QStringLiteral("REV:") + revisionTime(when) + CRLF;
}

QString noteLine(const TvContact &c) {
    if (c.Note.isEmpty())
        return {};
    if (is21(c.vCardVersion))
        return QStringLiteral("NOTE;ENCODING=QUOTED-PRINTABLE:") + quotedPrintable(listText(c.Note)) + CRLF;
    QStringList lines;
    for (const QString &line : c.Note)
        lines.append(escapeText(line));
    return QStringLiteral("NOTE:") + escapedLines(lines) + CRLF;
}

QString geoLine(const TvContact &c) {
    const TvGeoLocation &geo = c.GeoLocation;
    if (geo.Latitude == 0 || geo.Longitude == 0)
        return {};
    const bool v40 = is40(c.vCardVersion);
    return QStringLiteral("GEO:") + (v40 ? QStringLiteral("geo:") : QString()) + geoNumber(geo.Latitude) +
           (v40 ? QLatin1Char(',') : QLatin1Char(';')) + geoNumber(geo.Longitude) + CRLF;
}

QString sortStringLine(const TvContact &c) {
    if (is40(c.vCardVersion))
        return {};
    return optionalLine("SORT-STRING",
                        textValue(c.SortString.isEmpty() ? c.FullName : c.SortString, c.vCardVersion));
}

QString addressLines(const TvContact &c) {
    QString text;
    for (const TvAddress &a : c.Addresses) {
        text += QStringLiteral("ADR") + preferenceParameter(a.Preferred, c.vCardVersion) +
                typeParameter(a.AddressType, c.vCardVersion);
        if (is40(c.vCardVersion) && !a.MailingLabel.isEmpty())
            text += QStringLiteral(";LABEL=\"") + escapedLines(a.MailingLabel) + QLatin1Char('"');
        text += QLatin1Char(':') +
                components({a.POBox, a.Number, a.Street, a.City, a.Region, a.PostCode, a.Country},
                           c.vCardVersion) +
                CRLF;
        if (!is40(c.vCardVersion) && !a.MailingLabel.isEmpty())
            text += QStringLiteral("LABEL;ENCODING=QUOTED-PRINTABLE:") +
                    quotedPrintable(listText(a.MailingLabel)) + CRLF;
    }
    return text;
}

QString phoneTypeList(TvPhoneTypes types) {
    static const std::pair<TvPhoneType, const char *> names[] = {
        {ptText, "TEXT"},   {ptVoice, "VOICE"},         {ptFax, "FAX"}, {ptCell, "CELL"}, {ptVideo, "VIDEO"},
        {ptPager, "PAGER"}, {ptTextPhone, "TEXTPHONE"},
    };
    QStringList present;
    for (const auto &[type, name] : names) {
        if (types.testFlag(type))
            present.append(QLatin1String(name));
    }
    return present.join(QLatin1Char(','));
}

QString phoneLines(const TvContact &c) {
    QString text;
    for (const TvPhone &p : c.PhoneNumbers) {
        text += QStringLiteral("TEL");
        const QString types = phoneTypeList(p.PhoneType);
        if (!types.isEmpty())
            text += (is21(c.vCardVersion) ? QStringLiteral(";") : QStringLiteral(";TYPE=")) + types;
        text += preferenceParameter(p.Preferred, c.vCardVersion) + QLatin1Char(':') + p.PhoneNumber + CRLF;
    }
    return text;
}

QString emailLines(const TvContact &c) {
    QString text;
    for (const TvEmail &e : c.Emails) {
        text += (is21(c.vCardVersion) ? QStringLiteral("EMAIL;INTERNET")
                                      : QStringLiteral("EMAIL;TYPE=INTERNET")) +
                preferenceParameter(e.Preferred, c.vCardVersion) +
                typeParameter(e.EmailType, c.vCardVersion) + QLatin1Char(':') + e.EmailAddress + CRLF;
    }
    return text;
}

QString socialProfileLines(const TvContact &c) {
    QString text;
    for (const TvSocialItem &s : c.SocialProfile)
        text += QStringLiteral("X-SOCIALPROFILE;type=") + s.Service + QStringLiteral(";x-user=") + s.User +
                QLatin1Char(':') + s.URI + CRLF;
    return text;
}

QString imageTypeName(TvImageType type) {
    switch (type) {
    case itGIF:
        return QStringLiteral("GIF");
    case itPNG:
        return QStringLiteral("PNG");
    case itJPEG:
        break;
    }
    return QStringLiteral("JPEG");
}

// A linked photo carries PhotoURL in the standard URI form of each version.
QString linkedPhotoLine(const TvContact &c) {
    if (c.PhotoURL.isEmpty())
        return {};
    const QString type = imageTypeName(c.PhotoType);
    switch (c.vCardVersion) {
    case vv21:
        return QStringLiteral("PHOTO;VALUE=URL;TYPE=") + type + QLatin1Char(':') + c.PhotoURL + CRLF;
    case vv40:
        return QStringLiteral("PHOTO;MEDIATYPE=image/") + type.toLower() + QLatin1Char(':') + c.PhotoURL +
               CRLF;
    case vv30:
    case vvNone:
        break;
    }
    return QStringLiteral("PHOTO;VALUE=uri;TYPE=") + type + QLatin1Char(':') + c.PhotoURL + CRLF;
}

QString photoLines(const TvContact &c) {
    if (c.PhotoEncoding == feExternalURL)
        return linkedPhotoLine(c);
    const QString base64 = c.Photo().isEmpty() ? c.PhotoText : QString::fromLatin1(c.Photo().toBase64());
    if (base64.isEmpty())
        return {};
    QString text = (is21(c.vCardVersion) ? QStringLiteral("PHOTO;ENCODING=b;TYPE=")
                                         : QStringLiteral("PHOTO;ENCODING=BASE64;TYPE=")) +
                   imageTypeName(c.PhotoType) + QLatin1Char(':');
    text += CRLF;
    for (qsizetype at = 0; at < base64.size(); at += photoPieceLength)
        text += QLatin1Char(' ') + base64.mid(at, photoPieceLength) + CRLF;
    return text;
}

// vCard 3.0 and 4.0 fold long lines. vCard 2.1 may fold only where a blank
// already stands, and its readers disagree on whether that blank stays, so its
// lines are left whole.
QString foldedLines(const QString &text, TvCardVersion version) {
    if (is21(version))
        return text;
    QStringList lines = text.split(CRLF);
    for (QString &line : lines) {
        if (line.toUtf8().size() > foldedLineOctets)
            line = folded(line);
    }
    return lines.join(CRLF);
}

} // namespace

QString vcardContactText(const TvContact &c, const QString &prodId) {
    QString text = QStringLiteral("BEGIN:VCARD") + CRLF;
    text += versionLine(c.vCardVersion);
    text += nameLines(c);
    text += identityLines(c);
    text += revisionLine(c);
    text += optionalLine("PRODID", prodId);
    if (!c.Categories.isEmpty())
        text += QStringLiteral("CATEGORIES:") + commaList(c.Categories) + CRLF;
    text += noteLine(c);
    text += geoLine(c);
    text += sortStringLine(c);
    text += addressLines(c);
    text += phoneLines(c);
    text += emailLines(c);
    text += socialProfileLines(c);
    text += photoLines(c);
    text += QStringLiteral("END:VCARD");
    return foldedLines(text, c.vCardVersion);
}
