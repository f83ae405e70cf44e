#include "MapSimProcess.h"
#include "SimClient.h"
#include "SimRequests.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace {

class MapSimTiandituTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        simulator = std::make_unique<MapSimProcess>(QStringList{
            QStringLiteral("--total-for"), QStringLiteral("装修=0"), QStringLiteral("--total-for"),
            QStringLiteral("超市=17"), QStringLiteral("--total-for"), QStringLiteral("酒店=45"),
            QStringLiteral("--total-for"), QStringLiteral("餐饮=1000")});
    }
    static void TearDownTestSuite() { simulator.reset(); }
    void SetUp() override {
        ASSERT_TRUE(simulator->isRunning());
        client = std::make_unique<SimClient>(*simulator);
    }

    QJsonObject query(const QString &searchText, int start, int count) {
        return client->getJson(SimRequests::tiandituQuery(searchText, start, count));
    }

    static inline std::unique_ptr<MapSimProcess> simulator;
    std::unique_ptr<SimClient> client;
};

struct PageCase {
    const char *keyword;
    int total;
    int start;
    int count;
    int expectedPois;
};

void PrintTo(const PageCase &c, std::ostream *out) {
    *out << c.keyword << " start " << c.start << " count " << c.count;
}

class TiandituPagingTest : public MapSimTiandituTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(TiandituPagingTest, HonoursStartCountAndTotal) {
    const PageCase &c = GetParam();
    const QString searchText = QStringLiteral("广州市  ") + QString::fromUtf8(c.keyword) + u' ';
    const QJsonObject answer = query(searchText, c.start, c.count);
    EXPECT_EQ(answer.value(QStringLiteral("count")).toString(), QString::number(c.total));
    EXPECT_EQ(answer.value(QStringLiteral("pois")).toArray().size(), c.expectedPois);
}

INSTANTIATE_TEST_SUITE_P(Totals, TiandituPagingTest,
                         ::testing::Values(PageCase{"装修", 0, 0, 300, 0}, PageCase{"超市", 17, 0, 300, 17},
                                           PageCase{"超市", 17, 300, 300, 0}, PageCase{"酒店", 45, 0, 20, 20},
                                           PageCase{"酒店", 45, 40, 20, 5},
                                           PageCase{"餐饮", 1000, 0, 300, 300},
                                           PageCase{"餐饮", 1000, 900, 300, 100},
                                           PageCase{"餐饮", 1000, 1200, 300, 0}));

TEST_F(MapSimTiandituTest, PagesContinueEachOtherWithoutRepeats) {
    const QString searchText = QStringLiteral("广州市  餐饮 ");
    QSet<QString> names;
    QStringList inOrder;
    for (int start = 0; start < 1000; start += 300) {
        for (const QJsonValue &poi : query(searchText, start, 300).value(QStringLiteral("pois")).toArray()) {
            names.insert(poi[QStringLiteral("name")].toString());
            inOrder << poi[QStringLiteral("name")].toString();
        }
    }
    EXPECT_EQ(inOrder.size(), 1000);
    EXPECT_EQ(names.size(), 1000) << "names repeat within one query";
    // A window starting in the middle gives the same listings as the pages.
    const QJsonArray window = query(searchText, 299, 2).value(QStringLiteral("pois")).toArray();
    ASSERT_EQ(window.size(), 2);
    EXPECT_EQ(window[0][QStringLiteral("name")].toString(), inOrder.at(299));
    EXPECT_EQ(window[1][QStringLiteral("name")].toString(), inOrder.at(300));
}

TEST_F(MapSimTiandituTest, SameQuerySameListingsOtherQueryOtherListings) {
    const QJsonObject first = query(QStringLiteral("广州市  餐饮 "), 0, 50);
    EXPECT_EQ(query(QStringLiteral("广州市  餐饮 "), 0, 50), first);
    const QJsonArray otherCity =
        query(QStringLiteral("北京市  餐饮 "), 0, 50).value(QStringLiteral("pois")).toArray();
    const QJsonArray otherWord =
        query(QStringLiteral("广州市  酒店 "), 0, 45).value(QStringLiteral("pois")).toArray();
    EXPECT_NE(otherCity, first.value(QStringLiteral("pois")).toArray());
    EXPECT_NE(otherWord[0][QStringLiteral("name")], first[QStringLiteral("pois")][0][QStringLiteral("name")]);
}

struct CityArea {
    const char *city;
    double longitude;
    double latitude;
    const char *areaCode;
};

TEST_F(MapSimTiandituTest, ListingsLieInTheCityWithItsAddressesAndAreaCode) {
    const CityArea cities[] = {{"广州市", 113.26, 23.13, "020"},
                               {"北京市", 116.41, 39.90, "010"},
                               {"深圳市", 114.06, 22.54, "0755"}};
    const QRegularExpression lonlat(QStringLiteral("^(\\d+\\.\\d{6}) (\\d+\\.\\d{6})$"));
    for (const CityArea &area : cities) {
        const QString city = QString::fromUtf8(area.city);
        const QJsonArray pois =
            query(city + QStringLiteral("  餐饮 "), 0, 100).value(QStringLiteral("pois")).toArray();
        ASSERT_EQ(pois.size(), 100) << area.city;
        bool areaCodeSeen = false;
        for (const QJsonValue &poi : pois) {
            const QRegularExpressionMatch match = lonlat.match(poi[QStringLiteral("lonlat")].toString());
            ASSERT_TRUE(match.hasMatch()) << poi[QStringLiteral("lonlat")].toString().toStdString();
            EXPECT_NEAR(match.captured(1).toDouble(), area.longitude, 0.2) << area.city;
            EXPECT_NEAR(match.captured(2).toDouble(), area.latitude, 0.2) << area.city;
            const QString address = poi[QStringLiteral("address")].toString();
            EXPECT_TRUE(address.startsWith(city) && address.endsWith(u'号')) << address.toStdString();
            areaCodeSeen |=
                poi[QStringLiteral("phone")].toString().contains(QLatin1String(area.areaCode) + u'-');
        }
        EXPECT_TRUE(areaCodeSeen) << area.city;
    }
}

TEST_F(MapSimTiandituTest, PhoneTextsComeInEveryRealisticForm) {
    const QJsonArray pois =
        query(QStringLiteral("广州市  酒店 "), 0, 45).value(QStringLiteral("pois")).toArray();
    QStringList phones;
    int withoutPhone = 0;
    for (const QJsonValue &poi : pois) {
        if (poi.toObject().contains(QStringLiteral("phone")))
            phones << poi[QStringLiteral("phone")].toString();
        else
            ++withoutPhone;
    }
    const struct {
        const char *form;
        QString pattern;
    } forms[] = {
        {"one mobile alone", QStringLiteral("^1[3-9]\\d{9}$")},
        {"landline with area code and hyphen", QStringLiteral("^020-[2-8]\\d{7}$")},
        {"ASCII colon label", QStringLiteral("^电话:")},
        {"full-width colon label", QStringLiteral("^电话：")},
        {"comma between numbers", QStringLiteral("\\d,\\d")},
        {"semicolon between numbers", QStringLiteral("\\d;\\d")},
        {"slash between mobiles", QStringLiteral("^1\\d{10}/1\\d{10}$")},
        {"pipe between numbers", QStringLiteral("\\d\\|1")},
        {"area code in parentheses", QStringLiteral("^\\(020\\)\\d{8}$")},
        {"note in parentheses", QStringLiteral("^1\\d{10}\\(")},
        {"three mobiles", QStringLiteral("^1\\d{10};1\\d{10};1\\d{10}$")},
        {"not available", QStringLiteral("^暂无$")},
    };
    for (const auto &form : forms) {
        const QRegularExpression pattern(form.pattern);
        EXPECT_TRUE(std::any_of(phones.cbegin(), phones.cend(), [&](const QString &phone) {
            return pattern.match(phone).hasMatch();
        })) << form.form;
    }
    EXPECT_GT(withoutPhone, 0) << "some listings have no phone at all";
}

TEST_F(MapSimTiandituTest, RejectsARequestWithoutPostStr) {
    const QJsonObject answer = client->getJson(QStringLiteral("/data/qpoi?type=query"));
    EXPECT_FALSE(answer.contains(QStringLiteral("pois")));
    EXPECT_NE(answer[QStringLiteral("status")][QStringLiteral("infocode")].toInt(), 1000);
}

} // namespace
