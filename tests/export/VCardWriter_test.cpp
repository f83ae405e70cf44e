#include "export/VCard.h"

#include <QBuffer>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <clocale>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDateTime fixedRevision(QDate(2018, 3, 5), QTime(9, 7, 2));

TvContact contactOf(TvCardVersion version) {
    TvContact c;
    c.vCardVersion = version;
    c.Updated = fixedRevision;
    return c;
}

QStringList linesOf(const QString &text) {
    return text.split(QStringLiteral("\r\n"));
}

std::string show(const QString &text) {
    return text.toStdString();
}

} // namespace

// Whole contacts, compared character for character.
struct WholeContactCase {
    const char *name;
    std::function<TvContact()> make;
    QString expected;
};

class VCardWholeContact : public ::testing::TestWithParam<WholeContactCase> {};

TEST_P(VCardWholeContact, IsWrittenExactly) {
    TvCard card;
    EXPECT_EQ(show(card.ContactToString(GetParam().make())), show(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VCardWholeContact,
    ::testing::Values(
        WholeContactCase{
            "CellPhoneContact30",
            [] {
                TvContact c = contactOf(vv30);
                c.FirstName = QStringLiteral("张三");
                c.PhoneNumbers.append(TvPhone{QStringLiteral("13800138000"), {ptCell}});
                return c;
            },
            QStringLiteral(
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:张三;;;;\r\nFN:张三 \r\nREV:2018-03-05T09:07:02Z\r\n"
                "TEL;TYPE=CELL:13800138000\r\nEND:VCARD")},
        WholeContactCase{
            "EmptyContact", [] { return contactOf(vv30); },
            QStringLiteral(
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN: \r\nREV:2018-03-05T09:07:02Z\r\nEND:VCARD")},
        WholeContactCase{
            "NoVersionLineWithoutVersion", [] { return contactOf(vvNone); },
            QStringLiteral("BEGIN:VCARD\r\nN:;;;;\r\nFN: \r\nREV:2018-03-05T09:07:02Z\r\nEND:VCARD")},
        WholeContactCase{
            "EveryPropertyInOrder21",
            [] {
                TvContact c = contactOf(vv21);
                c.FirstName = QStringLiteral("San");
                c.LastName = QStringLiteral("Zhang");
                c.MiddleName = QStringLiteral("M");
                c.NamePrefix = QStringLiteral("Dr");
                c.NameSuffix = QStringLiteral("Jr");
                c.FullName = QStringLiteral("Zhang, San");
                c.ID = QStringLiteral("u1");
                c.NickName = QStringLiteral("zs");
                c.Company = QStringLiteral("A,B");
                c.JobTitle = QStringLiteral("Boss,Chef");
                c.Profession = QStringLiteral("Cook,Host");
                c.WebsiteURL = QStringLiteral("http://a.example/?x=1,2");
                c.Source = QStringLiteral("s,1");
                c.TimeZone = QStringLiteral("+08:00");
                c.BirthDay = QDate(1990, 1, 2);
                c.Categories = {QStringLiteral("餐饮"), QStringLiteral("a b")};
                c.Note = {QStringLiteral("x=1")};
                c.GeoLocation = {23.5, 113.25};
                c.Addresses.append(TvAddress{QStringLiteral("1"),
                                             QStringLiteral("2"),
                                             QStringLiteral("St"),
                                             QStringLiteral("Gz"),
                                             QStringLiteral("Gd"),
                                             QStringLiteral("510000"),
                                             QStringLiteral("CN"),
                                             ftWork,
                                             {},
                                             false});
                c.PhoneNumbers.append(TvPhone{QStringLiteral("020-1"), {ptVoice}});
                c.Emails.append(TvEmail{QStringLiteral("a@b.c"), ftHome, false});
                c.SocialProfile.append(TvSocialItem{QStringLiteral("weibo"), QStringLiteral("http://w/1"),
                                                    QStringLiteral("zs")});
                c.PhotoText = QStringLiteral("QUJD");
                return c;
            },
            QStringLiteral(
                "BEGIN:VCARD\r\nVERSION:2.1\r\nN:San;Zhang;M;Dr;Jr\r\nFN:Zhang\\, San\r\nUID:u1\r\n"
                "NICKNAME:zs\r\nORG:A\\,B\r\nTITLE:Boss\\,Chef\r\nROLE:Cook\\,Host\r\n"
                "URL;WORK:http://a.example/?x=1,2\r\nSOURCE:s\\,1\r\nTZ:+08:00\r\nBDAY:19900102\r\n"
                "REV:2018-03-05T09:07:02Z\r\nCATEGORIES:餐饮,\"a b\"\r\n"
                "NOTE;ENCODING=QUOTED-PRINTABLE:x=3D1=0D=0A\r\nGEO:23.5;113.25\r\n"
                "SORT-STRING:Zhang, San\r\nADR;WORK:1;2;St;Gz;Gd;510000;CN\r\nTEL;VOICE:020-1\r\n"
                "EMAIL;INTERNET;HOME:a@b.c\r\nX-SOCIALPROFILE;type=weibo;x-user=zs:http://w/1\r\n"
                "PHOTO;ENCODING=b;TYPE=JPEG:\r\n QUJD\r\nEND:VCARD")}),
    [](const auto &info) { return std::string(info.param.name); });

// Single lines whose form depends on the version or on the item's options.
struct LineCase {
    const char *name;
    std::function<TvContact()> make;
    QString expectedLine; // may span several lines
    QString absentLine;   // a line that must not appear, if any
};

LineCase lineCase(const char *name, std::function<TvContact()> make, QString expectedLine,
                  QString absentLine = {}) {
    return LineCase{name, std::move(make), std::move(expectedLine), std::move(absentLine)};
}

class VCardLineForm : public ::testing::TestWithParam<LineCase> {};

TEST_P(VCardLineForm, AppearsAsWritten) {
    TvCard card;
    const QString text = card.ContactToString(GetParam().make());
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + GetParam().expectedLine + QStringLiteral("\r\n")))
        << show(text);
    if (!GetParam().absentLine.isEmpty()) {
        EXPECT_FALSE(linesOf(text).contains(GetParam().absentLine)) << show(text);
    }
}

template <typename Edit> std::function<TvContact()> with(TvCardVersion version, Edit edit) {
    return [version, edit] {
        TvContact c = contactOf(version);
        edit(c);
        return c;
    };
}

TvPhone phone(TvPhoneTypes types, bool preferred = false) {
    return TvPhone{QStringLiteral("1"), types, ftHome, preferred};
}

TvAddress address(TvFieldType type, QStringList label = {}, bool preferred = false) {
    TvAddress a;
    a.Street = QStringLiteral("街");
    a.City = QStringLiteral("市");
    a.AddressType = type;
    a.MailingLabel = std::move(label);
    a.Preferred = preferred;
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VCardLineForm,
    ::testing::Values(
        lineCase("Version21", with(vv21, [](TvContact &) {}), QStringLiteral("VERSION:2.1")),
        lineCase("Version40", with(vv40, [](TvContact &) {}), QStringLiteral("VERSION:4.0")),
        lineCase("SortStringInName40", with(vv40, [](TvContact &c) { c.SortString = QStringLiteral("zs"); }),
                 QStringLiteral("N;SORT-STRING=zs:;;;;"), QStringLiteral("SORT-STRING:zs")),
        lineCase("SortStringLine30", with(vv30, [](TvContact &c) { c.SortString = QStringLiteral("zs"); }),
                 QStringLiteral("SORT-STRING:zs"), QStringLiteral("N;SORT-STRING=zs:;;;;")),
        lineCase("SortStringFallsBackToFullName",
                 with(vv30, [](TvContact &c) { c.FullName = QStringLiteral("F"); }),
                 QStringLiteral("SORT-STRING:F")),
        lineCase("FullNameFromGivenAndFamilyName",
                 with(vv30,
                      [](TvContact &c) {
                          c.FirstName = QStringLiteral("San");
                          c.LastName = QStringLiteral("Zhang,Jr");
                          c.FullName = QStringLiteral(" \t");
                      }),
                 QStringLiteral("FN:San Zhang\\,Jr")),
        lineCase("IdeographicSpaceIsAFullName",
                 with(vv30, [](TvContact &c) { c.FullName = QStringLiteral("　"); }),
                 QStringLiteral("FN:　")),
        lineCase("CompanyCommaEscaped", with(vv30, [](TvContact &c) { c.Company = QStringLiteral("A,B"); }),
                 QStringLiteral("ORG:A\\,B")),
        lineCase("NoteQuotedPrintable21",
                 with(vv21,
                      [](TvContact &c) {
                          c.Note = {QStringLiteral("a"), QStringLiteral("b")};
                      }),
                 QStringLiteral("NOTE;ENCODING=QUOTED-PRINTABLE:a=0D=0Ab=0D=0A")),
        lineCase("NoteEscapedLines30",
                 with(vv30,
                      [](TvContact &c) {
                          c.Note = {QStringLiteral("a"), QStringLiteral("b")};
                      }),
                 QStringLiteral("NOTE:a\\nb\\n")),
        lineCase(
            "CategoriesQuoted",
            with(
                vv30,
                [](TvContact &c) {
                    c.Categories = {QStringLiteral("x,y"), QStringLiteral("q\"t"), QStringLiteral("plain")};
                }),
            QStringLiteral("CATEGORIES:\"x,y\",\"q\"\"t\",plain")),
        lineCase("Geo30",
                 with(vv30,
                      [](TvContact &c) {
                          c.GeoLocation = {23.1291, 113.2644};
                      }),
                 QStringLiteral("GEO:23.1291;113.2644")),
        lineCase("Geo40",
                 with(vv40,
                      [](TvContact &c) {
                          c.GeoLocation = {-33.5, 151.25};
                      }),
                 QStringLiteral("GEO:geo:-33.5,151.25")),
        lineCase("GeoFifteenDigits",
                 with(vv30,
                      [](TvContact &c) {
                          c.GeoLocation = {1.0 / 3, 113.264385};
                      }),
                 QStringLiteral("GEO:0.333333333333333;113.264385")),
        lineCase("PhoneTypes21",
                 with(vv21,
                      [](TvContact &c) {
                          c.PhoneNumbers.append(phone({ptVoice, ptCell}));
                      }),
                 QStringLiteral("TEL;VOICE,CELL:1")),
        lineCase("PhoneTypesPreferred30",
                 with(vv30,
                      [](TvContact &c) {
                          c.PhoneNumbers.append(phone({ptCell, ptVoice}, true));
                      }),
                 QStringLiteral("TEL;TYPE=VOICE,CELL;TYPE=PREF:1")),
        lineCase("PhonePreferred21",
                 with(vv21, [](TvContact &c) { c.PhoneNumbers.append(phone({ptFax}, true)); }),
                 QStringLiteral("TEL;FAX;PREF:1")),
        lineCase("PhoneWithoutType", with(vv30, [](TvContact &c) { c.PhoneNumbers.append(phone({})); }),
                 QStringLiteral("TEL:1")),
        lineCase("PhoneAllTypes",
                 with(vv40,
                      [](TvContact &c) {
                          c.PhoneNumbers.append(
                              phone({ptTextPhone, ptPager, ptVideo, ptCell, ptFax, ptVoice, ptText}));
                      }),
                 QStringLiteral("TEL;TYPE=TEXT,VOICE,FAX,CELL,VIDEO,PAGER,TEXTPHONE:1")),
        lineCase("EmailPreferredWork21",
                 with(vv21,
                      [](TvContact &c) {
                          c.Emails.append(TvEmail{QStringLiteral("a@b.c"), ftWork, true});
                      }),
                 QStringLiteral("EMAIL;INTERNET;PREF;WORK:a@b.c")),
        lineCase("EmailHome30",
                 with(vv30,
                      [](TvContact &c) {
                          c.Emails.append(TvEmail{QStringLiteral("a@b.c"), ftHome, false});
                      }),
                 QStringLiteral("EMAIL;TYPE=INTERNET;TYPE=HOME:a@b.c")),
        lineCase("EmailOtherHasNoType",
                 with(vv30,
                      [](TvContact &c) {
                          c.Emails.append(TvEmail{QStringLiteral("a@b.c"), ftOther, false});
                      }),
                 QStringLiteral("EMAIL;TYPE=INTERNET:a@b.c")),
        lineCase("AddressWork30", with(vv30, [](TvContact &c) { c.Addresses.append(address(ftWork)); }),
                 QStringLiteral("ADR;TYPE=WORK:;;街;市;;;")),
        lineCase(
            "AddressLabel21",
            with(
                vv21,
                [](TvContact &c) {
                    c.Addresses.append(address(ftHome, {QStringLiteral("x=1"), QStringLiteral("y")}, true));
                }),
            QStringLiteral("ADR;PREF;HOME:;;街;市;;;\r\nLABEL;ENCODING=QUOTED-PRINTABLE:x=3D1=0D=0Ay=0D=0A")),
        lineCase(
            "AddressLabel40",
            with(
                vv40,
                [](TvContact &c) {
                    c.Addresses.append(address(ftHome, {QStringLiteral("x"), QStringLiteral("y")}, true));
                }),
            QStringLiteral("ADR;TYPE=PREF;TYPE=HOME;LABEL=\"x\\ny\\n\":;;街;市;;;")),
        lineCase("Birthday", with(vv30, [](TvContact &c) { c.BirthDay = QDate(2001, 9, 8); }),
                 QStringLiteral("BDAY:20010908")),
        lineCase("RevisionOfEarlyYear",
                 with(vv30, [](TvContact &c) { c.Updated = QDateTime(QDate(812, 1, 2), QTime(3, 4, 5)); }),
                 QStringLiteral("REV:812-01-02T03:04:05Z")),
        lineCase("LinkedPhoto30",
                 with(vv30,
                      [](TvContact &c) {
                          c.PhotoEncoding = feExternalURL;
                          c.PhotoURL = QStringLiteral("http://p/1.png");
                          c.PhotoType = itPNG;
                      }),
                 QStringLiteral("PHOTO;VALUE=uri;TYPE=PNG:http://p/1.png")),
        lineCase("LinkedPhoto40",
                 with(vv40,
                      [](TvContact &c) {
                          c.PhotoEncoding = feExternalURL;
                          c.PhotoURL = QStringLiteral("http://p/1.gif");
                          c.PhotoType = itGIF;
                      }),
                 QStringLiteral("PHOTO;MEDIATYPE=image/gif:http://p/1.gif"))),
    [](const auto &info) { return std::string(info.param.name); });

// The embedded photo: header per version, then the Base64 text in 74-character pieces.
struct PhotoCase {
    const char *name;
    TvCardVersion version;
    QByteArray imageFile; // empty: the photo text is set directly
    QString photoText;
    QString expected;
};

class VCardPhoto : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(VCardPhoto, IsSplitIntoPieces) {
    const PhotoCase &p = GetParam();
    TvContact c = contactOf(p.version);
    if (!p.imageFile.isEmpty())
        c.setPhoto(p.imageFile);
    c.PhotoText = p.photoText;
    const QString text = TvCard().ContactToString(c);
    EXPECT_TRUE(text.endsWith(p.expected + QStringLiteral("END:VCARD"))) << show(text);
}

QString repeated(char c, int count) {
    return QString(count, QLatin1Char(c));
}

// Lines longer than 75 octets, folded by 3.0 and 4.0 into pieces of at most
// 75 octets (the leading blank included) that never cut a character.
struct FoldCase {
    const char *name;
    TvCardVersion version;
    QString fullName;
    QString fnLines; // the FN line as written, folds included
};

class VCardFolding : public ::testing::TestWithParam<FoldCase> {};

TEST_P(VCardFolding, CutsLongLinesBetweenCharacters) {
    TvContact c = contactOf(GetParam().version);
    c.FullName = GetParam().fullName;
    const QString text = TvCard().ContactToString(c);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + GetParam().fnLines + QStringLiteral("\r\n")))
        << show(text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VCardFolding,
    ::testing::Values(
        FoldCase{"SeventyFiveOctetsStayWhole", vv30, repeated('x', 72),
                 QStringLiteral("FN:") + repeated('x', 72)},
        FoldCase{"Ascii30", vv30, repeated('x', 100),
                 QStringLiteral("FN:") + repeated('x', 72) + QStringLiteral("\r\n ") + repeated('x', 28)},
        FoldCase{"Ascii40", vv40, repeated('x', 150),
                 QStringLiteral("FN:") + repeated('x', 72) + QStringLiteral("\r\n ") + repeated('x', 74) +
                     QStringLiteral("\r\n ") + repeated('x', 4)},
        // "FN:a" and 23 characters of three octets are 73 octets: a 24th would cut.
        FoldCase{"ThreeOctetCharacters", vv30, QStringLiteral("a") + QStringLiteral("汉").repeated(30),
                 QStringLiteral("FN:a") + QStringLiteral("汉").repeated(23) + QStringLiteral("\r\n ") +
                     QStringLiteral("汉").repeated(7)},
        FoldCase{"FourOctetCharacters", vv30, QStringLiteral("ab") + QStringLiteral("😀").repeated(20),
                 QStringLiteral("FN:ab") + QStringLiteral("😀").repeated(17) + QStringLiteral("\r\n ") +
                     QStringLiteral("😀").repeated(3)},
        // 2.1 folds only at a blank that stays; its lines are left whole.
        FoldCase{"Version21StaysWhole", vv21, repeated('x', 100),
                 QStringLiteral("FN:") + repeated('x', 100)}),
    [](const auto &info) { return std::string(info.param.name); });

// 111 bytes give 148 Base64 characters: exactly two pieces.
QByteArray pngFile() {
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(103, '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VCardPhoto,
    ::testing::Values(
        PhotoCase{"OneHundredFiftyCharacters30",
                  vv30,
                  {},
                  repeated('A', 74) + repeated('B', 74) + QStringLiteral("CC"),
                  QStringLiteral("PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n ") + repeated('A', 74) +
                      QStringLiteral("\r\n ") + repeated('B', 74) + QStringLiteral("\r\n CC\r\n")},
        PhotoCase{"Header21",
                  vv21,
                  {},
                  QStringLiteral("QUJD"),
                  QStringLiteral("PHOTO;ENCODING=b;TYPE=JPEG:\r\n QUJD\r\n")},
        PhotoCase{"Header40",
                  vv40,
                  {},
                  QStringLiteral("QUJD"),
                  QStringLiteral("PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n QUJD\r\n")},
        PhotoCase{"PngFileTwoFullPieces",
                  vv30,
                  pngFile(),
                  {},
                  QStringLiteral("PHOTO;ENCODING=BASE64;TYPE=PNG:\r\n iVBORw0KGgo") + repeated('A', 63) +
                      QStringLiteral("\r\n ") + repeated('A', 74) + QStringLiteral("\r\n")},
        PhotoCase{"GifFile",
                  vv30,
                  QByteArray("GIF89a"),
                  {},
                  QStringLiteral("PHOTO;ENCODING=BASE64;TYPE=GIF:\r\n R0lGODlh\r\n")},
        PhotoCase{"JpegFile",
                  vv30,
                  QByteArray("\xFF\xD8\xFF\xE0", 4),
                  {},
                  QStringLiteral("PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n /9j/4A==\r\n")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VCardContact, LeavesGeoOutWhenACoordinateIsZero) {
    for (const TvGeoLocation geo : {TvGeoLocation{0, 113.26}, TvGeoLocation{23.13, 0}, TvGeoLocation{0, 0}}) {
        TvContact c = contactOf(vv30);
        c.GeoLocation = geo;
        EXPECT_FALSE(TvCard().ContactToString(c).contains(QLatin1String("GEO")))
            << geo.Latitude << " " << geo.Longitude;
    }
}

TEST(VCardContact, WritesGeoWithAPointUnderACommaLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name))
            break;
    }
    TvContact c = contactOf(vv30);
    c.GeoLocation = {23.1291, 113.2644};
    const QString text = TvCard().ContactToString(c);
    std::setlocale(LC_NUMERIC, previousC.c_str());
    QLocale::setDefault(previous);
    ASSERT_EQ(QLocale().decimalPoint(), QLatin1String("."));
    EXPECT_TRUE(linesOf(text).contains(QStringLiteral("GEO:23.1291;113.2644"))) << show(text);
}

TEST(VCardContact, RevisionIsTheCurrentTimeWhenNeverUpdated) {
    TvContact c;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString text = TvCard().ContactToString(c);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QRegularExpression rev(QStringLiteral("\r\nREV:(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)Z\r\n"));
    const QRegularExpressionMatch match = rev.match(text);
    ASSERT_TRUE(match.hasMatch()) << show(text);
    const QDateTime written = QDateTime::fromString(match.captured(1), Qt::ISODate);
    EXPECT_LE(before, written);
    EXPECT_GE(after, written);
}

TEST(VCardContact, ProductIdComesFromTheCard) {
    TvCard card;
    TvContact c = contactOf(vv30);
    c.ProdID = QStringLiteral("ignored");
    EXPECT_FALSE(card.ContactToString(c).contains(QLatin1String("PRODID")));
    card.ProdID = QStringLiteral("-//Quorvant//ZH");
    EXPECT_TRUE(linesOf(card.ContactToString(c)).contains(QStringLiteral("PRODID:-//Quorvant//ZH")));
}
