#pragma once

#include "MapSimProcess.h"
#include "SimClient.h"
#include "SimRequests.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

// One simulator for the suites of the web-page services: 25 listings for 餐饮
// (three pages of ten), none for 酒店. Listings are compared with the Tianditu
// service's, which come from the same generator.
class MapSimPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        simulator = std::make_unique<MapSimProcess>(
            QStringList{QStringLiteral("--total-for"), QStringLiteral("餐饮=25"),
                        QStringLiteral("--total-for"), QStringLiteral("酒店=0")});
    }
    static void TearDownTestSuite() { simulator.reset(); }
    void SetUp() override {
        ASSERT_TRUE(simulator->isRunning());
        client = std::make_unique<SimClient>(*simulator);
    }

    QString get(const QString &pathAndQuery) {
        const HttpResponse response = client->get(urlEncode(pathAndQuery));
        EXPECT_TRUE(response.ok) << pathAndQuery.toStdString() << ": " << response.error.toStdString();
        return response.body;
    }
    // Names of listings start … start+count-1 for a "city district keyword" search.
    QStringList generatedNames(const QString &searchText, int start) {
        QStringList names;
        const QJsonObject answer = client->getJson(SimRequests::tiandituQuery(searchText, start, 10));
        for (const QJsonValue &poi : answer.value(QStringLiteral("pois")).toArray())
            names << poi.toObject().value(QStringLiteral("name")).toString();
        return names;
    }

    static QStringList captures(const QString &text, const QString &pattern) {
        QStringList found;
        for (const QRegularExpressionMatch &match : QRegularExpression(pattern).globalMatch(text))
            found << match.captured(1);
        return found;
    }
    // A page must work offline: no script, style or frame from elsewhere.
    static bool loadsNothingFromOutside(const QString &html) {
        return !html.contains(QRegularExpression(QStringLiteral("\\b(src|href)=\"(https?:)?//")));
    }

    static inline std::unique_ptr<MapSimProcess> simulator;
    std::unique_ptr<SimClient> client;
};

// A result page's number and whether it should offer the previous and next page.
struct SimPageCase {
    int page;
    bool previous;
    bool next;
};
inline const SimPageCase simPageCases[] = {{1, false, true}, {2, true, true}, {3, true, false}};
