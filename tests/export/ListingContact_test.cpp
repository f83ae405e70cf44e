#include "export/ListingContact.h"
#include "export/VCard.h"
#include "store/ListingStore.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

StoredListing listing() {
    StoredListing l;
    l.createTime = QStringLiteral("2026-12-12 15:30:05");
    l.title = QStringLiteral(" 老王川菜馆 ");
    l.mobile = QStringLiteral("13800000001 13900000002");
    l.phone = QStringLiteral("020-12345678 (总机)");
    l.address = QStringLiteral("天河路1号");
    l.city = QStringLiteral("广州市");
    l.keyword = QStringLiteral("餐饮 ");
    l.datasource = QStringLiteral("数据源A");
    l.x = QStringLiteral("113.264385");
    l.y = QStringLiteral("23.129112");
    l.url = QStringLiteral("https://map.example/poi/1");
    return l;
}

} // namespace

TEST(ListingContact, CarriesNameNumbersAndPlace) {
    const TvContact c = listingContact(listing());
    EXPECT_EQ(c.vCardVersion, vv30);
    EXPECT_EQ(c.FullName, QStringLiteral("老王川菜馆"));
    EXPECT_EQ(c.Company, QStringLiteral("老王川菜馆"));
    ASSERT_EQ(c.PhoneNumbers.size(), 3);
    EXPECT_EQ(c.PhoneNumbers[0].PhoneNumber, QStringLiteral("13800000001"));
    EXPECT_EQ(c.PhoneNumbers[0].PhoneType, TvPhoneTypes(ptCell));
    EXPECT_EQ(c.PhoneNumbers[1].PhoneNumber, QStringLiteral("13900000002"));
    EXPECT_EQ(c.PhoneNumbers[2].PhoneNumber, QStringLiteral("020-12345678 (总机)"));
    EXPECT_EQ(c.PhoneNumbers[2].PhoneType, TvPhoneTypes(ptVoice));
    EXPECT_EQ(c.PhoneNumbers[2].FieldType, ftWork);
    ASSERT_EQ(c.Addresses.size(), 1);
    EXPECT_EQ(c.Addresses[0].Street, QStringLiteral("天河路1号"));
    EXPECT_EQ(c.Addresses[0].City, QStringLiteral("广州市"));
    EXPECT_EQ(c.WebsiteURL, QStringLiteral("https://map.example/poi/1"));
    EXPECT_EQ(c.Note, (QStringList{QStringLiteral("关键字：餐饮"), QStringLiteral("数据源：数据源A")}));
    EXPECT_DOUBLE_EQ(c.GeoLocation.Longitude, 113.264385);
    EXPECT_DOUBLE_EQ(c.GeoLocation.Latitude, 23.129112);
    EXPECT_EQ(c.Updated.date(), QDate(2026, 12, 12));
    EXPECT_EQ(c.Updated.time(), QTime(15, 30, 5));
}

struct SparseCase {
    const char *name;
    void (*edit)(StoredListing &);
    int phones;
    int addresses;
    bool geo;
};

class SparseListing : public ::testing::TestWithParam<SparseCase> {};

TEST_P(SparseListing, LeavesOutWhatIsUnknown) {
    StoredListing l = listing();
    GetParam().edit(l);
    const TvContact c = listingContact(l);
    EXPECT_EQ(c.PhoneNumbers.size(), GetParam().phones);
    EXPECT_EQ(c.Addresses.size(), GetParam().addresses);
    EXPECT_EQ(c.GeoLocation.Latitude != 0 && c.GeoLocation.Longitude != 0, GetParam().geo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SparseListing,
    ::testing::Values(
        SparseCase{"NoMobile", [](StoredListing &l) { l.mobile.clear(); }, 1, 1, true},
        SparseCase{"NoLandline", [](StoredListing &l) { l.phone = QStringLiteral("  "); }, 2, 1, true},
        SparseCase{"NoPlace",
                   [](StoredListing &l) {
                       l.address.clear();
                       l.city.clear();
                   },
                   3, 0, true},
        SparseCase{"NoY", [](StoredListing &l) { l.y.clear(); }, 3, 1, false},
        SparseCase{"UnreadableX", [](StoredListing &l) { l.x = QStringLiteral("n/a"); }, 3, 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ListingContact, UnreadableCollectionTimeLeavesRevisionToTheWriter) {
    for (const char *text : {"", "2026-12-12", "2026-13-12 15:30:05", "2026-12-12 15:30:05.5"}) {
        StoredListing l = listing();
        l.createTime = QString::fromLatin1(text);
        EXPECT_FALSE(listingContact(l).Updated.isValid()) << text;
    }
}

// Texts from the map services may hold line breaks. On the card each must stay
// within its own property line, the break read as a blank.
struct BrokenLineCase {
    const char *name;
    void (*edit)(StoredListing &, const QString &);
    const char *shown; // how the field's value reads on the card
};

class ListingLineBreaks : public ::testing::TestWithParam<BrokenLineCase> {};

TEST_P(ListingLineBreaks, StayOnOneCardLine) {
    for (const QString &broken :
         {QStringLiteral("甲\r\n乙"), QStringLiteral("甲\n乙"), QStringLiteral("甲\r乙"),
          QStringLiteral("甲\n\nEND:VCARD\nBEGIN:VCARD\nFN:乙")}) {
        StoredListing l = listing();
        GetParam().edit(l, broken);
        TvCard card;
        // Unfolded, as a reader reads it.
        const QString text = card.ContactToString(listingContact(l)).remove(QStringLiteral("\r\n "));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (const QString &line : lines) {
            EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
                << GetParam().name << ": " << line.toStdString();
        }
        EXPECT_EQ(lines.count(QStringLiteral("BEGIN:VCARD")), 1) << text.toStdString();
        EXPECT_EQ(lines.count(QStringLiteral("END:VCARD")), 1) << text.toStdString();
        static const QRegularExpression propertyLine(QStringLiteral("^[A-Z][A-Z-]*[;:]"));
        for (const QString &line : lines)
            EXPECT_TRUE(propertyLine.match(line).hasMatch()) << GetParam().name << ": " << line.toStdString();
        if (broken == QStringLiteral("甲\r\n乙") || broken == QStringLiteral("甲\n乙")) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().shown))) << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ListingLineBreaks,
    ::testing::Values(
        BrokenLineCase{"Title", [](StoredListing &l, const QString &t) { l.title = t; }, "FN:甲 乙\r\n"},
        BrokenLineCase{"Mobile", [](StoredListing &l, const QString &t) { l.mobile = t; },
                       "TEL;TYPE=CELL:甲 乙\r\n"},
        BrokenLineCase{"Landline", [](StoredListing &l, const QString &t) { l.phone = t; },
                       "TEL;TYPE=VOICE:甲 乙\r\n"},
        BrokenLineCase{"Address", [](StoredListing &l, const QString &t) { l.address = t; },
                       ";;甲 乙;广州市;"},
        BrokenLineCase{"City", [](StoredListing &l, const QString &t) { l.city = t; }, ";天河路1号;甲 乙;"},
        BrokenLineCase{"Url", [](StoredListing &l, const QString &t) { l.url = t; }, "URL;WORK:甲 乙\r\n"},
        BrokenLineCase{"Keyword", [](StoredListing &l, const QString &t) { l.keyword = t; },
                       "关键字：甲 乙\\n"},
        BrokenLineCase{"Source", [](StoredListing &l, const QString &t) { l.datasource = t; },
                       "数据源：甲 乙\\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// A phone field cut into the numbers a phone dials: at intake's separators
// between numbers, and at a blank only where a new number starts.
struct PhoneFieldCase {
    const char *name;
    QString field;
    QStringList numbers;
};

class PhoneField : public ::testing::TestWithParam<PhoneFieldCase> {};

TEST_P(PhoneField, SplitsIntoWholeNumbers) {
    EXPECT_EQ(phoneNumbers(GetParam().field), GetParam().numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhoneField,
    ::testing::Values(
        PhoneFieldCase{"Empty", QStringLiteral("  "), {}},
        PhoneFieldCase{"Mobiles",
                       QStringLiteral("13800138000 13900139000"),
                       {QStringLiteral("13800138000"), QStringLiteral("13900139000")}},
        PhoneFieldCase{"CountryCodeAndGroups",
                       QStringLiteral("+86 138 0013 8000"),
                       {QStringLiteral("+86 138 0013 8000")}},
        PhoneFieldCase{"InternationalPrefixAndGroups",
                       QStringLiteral("0086 138 0013 8000"),
                       {QStringLiteral("0086 138 0013 8000")}},
        PhoneFieldCase{"MobileInGroups", QStringLiteral("138 0013 8000"), {QStringLiteral("138 0013 8000")}},
        PhoneFieldCase{"TwoCountryCodes",
                       QStringLiteral("+86 755 8888 1234 +86 755 8888 5678"),
                       {QStringLiteral("+86 755 8888 1234"), QStringLiteral("+86 755 8888 5678")}},
        PhoneFieldCase{
            "AreaCodeThenLocalNumber", QStringLiteral("0756 2212345"), {QStringLiteral("0756 2212345")}},
        PhoneFieldCase{"TwoLandlinesInGroups",
                       QStringLiteral("0755 8888 1234 010 8888 5678"),
                       {QStringLiteral("0755 8888 1234"), QStringLiteral("010 8888 5678")}},
        PhoneFieldCase{"BracketedAreaCodes",
                       QStringLiteral("(0756) 2212345 (0756) 2212346"),
                       {QStringLiteral("(0756) 2212345"), QStringLiteral("(0756) 2212346")}},
        PhoneFieldCase{"MobileThenLandline",
                       QStringLiteral("13800138000 0755 88881234"),
                       {QStringLiteral("13800138000"), QStringLiteral("0755 88881234")}},
        PhoneFieldCase{"ServiceNumbers",
                       QStringLiteral("95588 95599"),
                       {QStringLiteral("95588"), QStringLiteral("95599")}},
        PhoneFieldCase{
            "ServiceNumberInGroups", QStringLiteral("400 820 8820"), {QStringLiteral("400 820 8820")}},
        PhoneFieldCase{"ExtensionAfterABlank",
                       QStringLiteral("0755-88881234 801"),
                       {QStringLiteral("0755-88881234 801")}},
        PhoneFieldCase{"WordWithItsNumber",
                       QStringLiteral("020-12345678 (总机)"),
                       {QStringLiteral("020-12345678 (总机)")}},
        PhoneFieldCase{"IntakeSeparators",
                       QStringLiteral("020-1234567,020-7654321;0755-8888123|95588/95599"),
                       {QStringLiteral("020-1234567"), QStringLiteral("020-7654321"),
                        QStringLiteral("0755-8888123"), QStringLiteral("95588"), QStringLiteral("95599")}},
        PhoneFieldCase{"RunsOfBlanksAndLineBreaks",
                       QStringLiteral(" 0755   8888\r\n1234 "),
                       {QStringLiteral("0755 8888 1234")}},
        PhoneFieldCase{"FullWidthCommaAndEmptyPieces",
                       QStringLiteral("，020-1234567，，;|13800138000/"),
                       {QStringLiteral("020-1234567"), QStringLiteral("13800138000")}},
        PhoneFieldCase{"TabAndOtherAsciiBlanks",
                       QStringLiteral("13800138000\t13900139000\v13700137000\f13600136000"),
                       {QStringLiteral("13800138000"), QStringLiteral("13900139000"),
                        QStringLiteral("13700137000"), QStringLiteral("13600136000")}},
        // Intake turns only ASCII blanks into separators; a wide or no-break
        // blank stays inside the text it stands in.
        PhoneFieldCase{"WideAndNoBreakBlanksCutNothing",
                       QStringLiteral("13800138000\u300013900139000 13700137000\u00a013600136000"),
                       {QStringLiteral("13800138000\u300013900139000"),
                        QStringLiteral("13700137000\u00a013600136000")}}),
    [](const auto &info) { return std::string(info.param.name); });
