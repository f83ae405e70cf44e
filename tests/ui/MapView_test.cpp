#include "LoopGaps.h"
#include "MapListings.h"
#include "MapSimulator.h"
#include "TestWorkspace.h"
#include "export/ExportCoordinates.h"
#include "export/MapSelection.h"
#include "ui/ExportCommand.h"
#include "ui/FileDialog.h"
#include "ui/ListingFilterBar.h"
#include "ui/MapView.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"
#include "util/MapTiles.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <map>

namespace {

// Where the page should put a listing: converted from its source's datum into
// the tiles' GCJ-02 with our datum code, as collected for the sources whose
// datum is not known.
struct Expected {
    double latitude;
    double longitude;
};

std::optional<GeoDatum> datumOfSource(const QString &label) {
    if (label == QStringLiteral("数据源A") || label == QStringLiteral("数据源E"))
        return GeoDatum::Gcj02;
    if (label == QStringLiteral("数据源C"))
        return GeoDatum::Bd09;
    if (label == QStringLiteral("数据源G"))
        return GeoDatum::Wgs84;
    return std::nullopt;
}

std::map<QString, Expected> expectedPlaces(const QVector<StoredListing> &listings,
                                           const ListingFilter &filter,
                                           const std::optional<MapBounds> &bounds = std::nullopt) {
    std::map<QString, Expected> places;
    for (const StoredListing &l : listings) {
        if (l.x.isEmpty() || !filter.matches(l))
            continue;
        GeoPoint point{l.x.toDouble(), l.y.toDouble()};
        if (const std::optional<GeoDatum> from = datumOfSource(l.datasource))
            point = convertDatum(point, *from, GeoDatum::Gcj02);
        if (bounds && !bounds->contains(point))
            continue;
        places[l.title] = {point.latitude, point.longitude};
    }
    return places;
}

// The map view in the main window against the simulator's tiles.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBox::setHook([this](MessageBox::Kind, const QString &text) { messages.append(text); });
        const int port = simulator.start();
        ASSERT_GT(port, 0);
        tiles = simulatorMapTiles(QStringLiteral("http://127.0.0.1:%1").arg(port));
        open();
    }
    void open() {
        window = std::make_unique<TForm1>();
        window->setHeadless(true);
        QSignalSpy loaded(window.get(), &TForm1::storedListingsLoaded);
        ASSERT_TRUE(window->FormCreate());
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
        window->mapView().setTiles(tiles);
    }
    void TearDown() override {
        window.reset();
        MessageBox::setHook({});
    }
    void store(int count) {
        listings = mapTestListings(count);
        storeListings(workspace.databasePath(), listings);
        // Opened again, as after a run: the grid shows what is stored.
        window.reset();
        open();
    }
    // Shows the map and waits until it has drawn what it read.
    void showMap() {
        QSignalSpy drawn(&window->mapView(), &MapView::drawn);
        window->resize(1366, 700);
        window->show();
        window->filterBar().setView(ListingFilterBar::MapView);
        ASSERT_TRUE(drawn.wait(60000)) << "the map never finished drawing";
    }
    void waitDrawnAgain() {
        QSignalSpy drawn(&window->mapView(), &MapView::drawn);
        ASSERT_TRUE(drawn.wait(60000)) << "the map never finished drawing";
    }
    QVariant page(const QString &script) {
        QVariant result;
        bool answered = false;
        window->mapView().webView()->page()->runJavaScript(script, [&](const QVariant &v) {
            result = v;
            answered = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000)) << script.toStdString();
        return result;
    }
    // What the page's cluster group holds, by name.
    std::map<QString, Expected> pagePoints() {
        std::map<QString, Expected> points;
        for (const QVariant &p : page(QStringLiteral("quorvantMap.points()")).toList()) {
            const QVariantList point = p.toList();
            EXPECT_TRUE(
                points.emplace(point[0].toString(), Expected{point[1].toDouble(), point[2].toDouble()})
                    .second)
                << "drawn twice: " << point[0].toString().toStdString();
        }
        return points;
    }
    void expectSamePlaces(const std::map<QString, Expected> &shown,
                          const std::map<QString, Expected> &wanted) {
        ASSERT_EQ(shown.size(), wanted.size());
        for (const auto &[title, place] : wanted) {
            SCOPED_TRACE(title.toStdString());
            const auto found = shown.find(title);
            ASSERT_NE(found, shown.end());
            EXPECT_NEAR(found->second.latitude, place.latitude, 1e-6);
            EXPECT_NEAR(found->second.longitude, place.longitude, 1e-6);
        }
    }
    template <typename W> W *child(const char *name) {
        W *widget = window->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QStringList exportedTitles(const QString &path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (lines.size() == 1)
            lines = lines.first().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList titles;
        for (int i = 1; i < lines.size(); ++i)
            titles.append(lines[i].section(QLatin1Char(','), 1, 1).remove(QLatin1Char('"')));
        return titles;
    }

    TestWorkspace workspace;
    MapSimulator simulator;
    MapTiles tiles;
    QStringList messages;
    QVector<StoredListing> listings;
    std::unique_ptr<TForm1> window;
};

TEST_F(MapViewTest, ThePageHoldsEveryStoredListingWithCoordinatesAtItsPlaceOnTheTiles) {
    store(300);
    showMap();
    const qint64 withoutCoordinates =
        std::count_if(listings.begin(), listings.end(), [](const StoredListing &l) { return l.x.isEmpty(); });
    ASSERT_GT(withoutCoordinates, 0);
    const std::map<QString, Expected> wanted = expectedPlaces(listings, {});
    ASSERT_EQ(qint64(wanted.size()), 300 - withoutCoordinates);
    expectSamePlaces(pagePoints(), wanted);
    const MapPointSet &read = window->mapView().lastRead();
    EXPECT_EQ(read.withoutCoordinates, withoutCoordinates);
    // 360, Sogou and Mapbar name no datum: placed as collected, and said so.
    EXPECT_GT(read.unknownDatum, 0);
    EXPECT_TRUE(child<QLabel>("mapStatus")->text().contains(QStringLiteral("坐标系未知")));
    EXPECT_EQ(
        page(QStringLiteral("document.querySelectorAll('.leaflet-tile-loaded').length > 0")).toBool() ||
            QTest::qWaitFor(
                [&] {
                    return page(QStringLiteral("document.querySelectorAll('.leaflet-tile-loaded').length"))
                               .toInt() > 0;
                },
                20000),
        true)
        << "the simulator's tiles make the background";
    // The page's script library comes with the program.
    EXPECT_TRUE(page(QStringLiteral("typeof L.markerClusterGroup === 'function'")).toBool());
}

TEST_F(MapViewTest, TheFilterBarNarrowsTheMapAndTheGridAlike) {
    store(210);
    showMap();
    struct Case {
        const char *name;
        const char *city;
        const char *keyword;
        int source; // index in the source list, 0 for all
        ListingFilter filter;
    };
    const Case cases[] = {
        {"a city", "珠海", "", 0, {QStringLiteral("珠海"), {}, {}}},
        {"a keyword, typed without the stored blank", "", "酒店", 0, {{}, QStringLiteral("酒店"), {}}},
        {"a source", "", "", 3, {{}, {}, QStringLiteral("数据源C")}},
        {"all three",
         "广州市",
         "餐饮",
         1,
         {QStringLiteral("广州市"), QStringLiteral("餐饮"), QStringLiteral("数据源A")}},
        {"none again", "", "", 0, {}},
    };
    auto *grid = child<QTableView>("StringGrid1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        child<QComboBox>("filterCity")->setEditText(QString::fromUtf8(c.city));
        child<QComboBox>("filterKeyword")->setEditText(QString::fromUtf8(c.keyword));
        child<QComboBox>("filterSource")->setCurrentIndex(c.source);
        waitDrawnAgain();
        EXPECT_EQ(window->mapView().filter(), c.filter);
        expectSamePlaces(pagePoints(), expectedPlaces(listings, c.filter));

        // The grid shows the same listings, those without coordinates too.
        QStringList wantedRows;
        for (const StoredListing &l : listings)
            if (c.filter.matches(l))
                wantedRows.append(l.title);
        QStringList gridRows;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (const QString title = grid->model()->index(row, 2).data().toString(); !title.isEmpty())
                gridRows.append(title);
        EXPECT_EQ(gridRows, wantedRows);
    }
}

TEST_F(MapViewTest, ADoubleClickOnARowShowsTheListingOnTheMapWithItsNamePhonesAndAddress) {
    store(120);
    window->resize(1366, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *grid = child<QTableView>("StringGrid1");
    // A Baidu listing: shown where it is on GCJ-02 tiles.
    const StoredListing &wanted = listings[8];
    ASSERT_EQ(wanted.datasource, QStringLiteral("数据源C"));
    ASSERT_FALSE(wanted.phone.isEmpty());
    const QModelIndex cell = grid->model()->index(8, 2);
    ASSERT_EQ(cell.data().toString(), wanted.title);
    grid->scrollTo(cell);
    QSignalSpy drawn(&window->mapView(), &MapView::drawn);
    // As a person's double click comes: a click, then the second press as a double click.
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(drawn.wait(60000));
    EXPECT_EQ(window->filterBar().view(), ListingFilterBar::MapView);
    QString popup;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            popup = page(QStringLiteral("(document.querySelector('.listing-popup') || {}).textContent || ''"))
                        .toString();
            return !popup.isEmpty();
        },
        20000));
    for (const QString &part : {wanted.title, wanted.mobile, wanted.phone, wanted.address, wanted.datasource})
        EXPECT_TRUE(popup.contains(part)) << part.toStdString() << " in " << popup.toStdString();
    EXPECT_FALSE(popup.contains(QStringLiteral("坐标系未知")));
}

TEST_F(MapViewTest, ExportingTheCurrentPartWritesExactlyTheListingsInsideIt) {
    store(700);
    showMap();
    child<QComboBox>("filterKeyword")->setEditText(QStringLiteral("餐饮"));
    waitDrawnAgain();
    // Zhuhai's west, where some listings are and others are not.
    page(QStringLiteral("quorvantMap.view(22.20, 113.45, 22.30, 113.58)"));
    std::optional<MapBounds> bounds;
    bool answered = false;
    window->mapView().askBounds([&](std::optional<MapBounds> b) {
        bounds = b;
        answered = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    ASSERT_TRUE(bounds);
    const std::map<QString, Expected> inside =
        expectedPlaces(listings, {{}, QStringLiteral("餐饮"), {}}, bounds);
    ASSERT_GT(inside.size(), 5u);
    ASSERT_LT(inside.size(), expectedPlaces(listings, {}).size() / 4);

    const QString target = workspace.filePath(QStringLiteral("part.csv"));
    FileDialog::setNextFileName(target);
    QSignalSpy done(&window->exportCommand(), &ExportCommand::finished);
    QMenu *formats = child<QPushButton>("exportMapPart")->menu();
    ASSERT_NE(formats, nullptr);
    formats->actions().first()->trigger(); // CSV
    ASSERT_TRUE(done.wait(20000)) << messages.join(QLatin1Char('\n')).toStdString();
    QStringList titles = exportedTitles(target);
    titles.sort();
    QStringList wanted;
    for (const auto &[title, place] : inside)
        wanted.append(title);
    wanted.sort();
    EXPECT_EQ(titles, wanted);
}

TEST_F(MapViewTest, FiftyThousandListingsAreDrawnWithoutHoldingTheWindow) {
    store(50000);
    LoopGaps gaps;
    gaps.start();
    showMap();
    gaps.stop();
    const qint64 placed = std::count_if(listings.begin(), listings.end(),
                                        [](const StoredListing &l) { return !l.x.isEmpty(); });
    EXPECT_EQ(window->mapView().lastRead().placed, placed);
    EXPECT_EQ(page(QStringLiteral("quorvantMap.state().shown")).toInt(), placed);
    std::printf("longest stretch of the window thread while drawing 50000: %.1f ms (%.1f ms on a core)\n",
                gaps.longestMs(), gaps.longestCpuMs());
    // Its own time on a core: a loaded machine that takes the core away does not count.
    EXPECT_LT(gaps.longestCpuMs(), 200.0);
}

TEST_F(MapViewTest, ASetHandedOverWhileTheLastIsStillBeingDrawnReplacesIt) {
    store(10);
    showMap();
    // Two sets straight after each other, as two quick filter changes give: the
    // cluster group is still taking in the big one when the small one comes.
    page(QStringLiteral(
        "(function () {"
        "  var big = [];"
        "  for (var i = 0; i < 30000; ++i)"
        "    big.push([22.2 + (i % 300) / 1000, 113.5 + Math.floor(i / 300) / 1000, '数据源A', 'big' + i, "
        "'', '', '', 1]);"
        "  quorvantMap.begin(900); quorvantMap.add(900, big); quorvantMap.finish(900, null, false);"
        "  quorvantMap.begin(901);"
        "  quorvantMap.add(901, [[22.25, 113.55, '数据源A', 'small0', '', '', '', 1],"
        "                        [22.26, 113.56, '数据源A', 'small1', '', '', '', 1]]);"
        "  quorvantMap.finish(901, null, false);"
        "})()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page(QStringLiteral("quorvantMap.state().loading")).toBool(); },
                                60000));
    // Whatever of the big set was still on its way must not land afterwards.
    QTest::qWait(500);
    const std::map<QString, Expected> shown = pagePoints();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown.count(QStringLiteral("small0")) && shown.count(QStringLiteral("small1")));
}

} // namespace
