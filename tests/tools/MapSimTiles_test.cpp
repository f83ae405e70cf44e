#include "MapSimProcess.h"
#include "SimClient.h"
#include "util/MapTiles.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The simulator's plain tiles, where the program's map view points in tests
// and with --simulate.
class MapSimTiles : public ::testing::Test {
protected:
    MapSimProcess simulator;
    SimClient client{simulator};
};

TEST_F(MapSimTiles, ServesOnePngPerTileAtTheAddressTheProgramUses) {
    ASSERT_TRUE(simulator.isRunning());
    const QString address = simulatorMapTiles(simulator.baseUrl()).urlTemplate;
    ASSERT_TRUE(address.startsWith(simulator.baseUrl()));
    const struct { int z, x, y; } tiles[] = {{0, 0, 0}, {4, 12, 6}, {12, 3340, 1781}, {18, 213800, 114100}};
    QByteArray previous;
    for (const auto &t : tiles) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(t.z).arg(t.x).arg(t.y).toStdString());
        QString path = address.mid(simulator.baseUrl().size());
        path.replace(QLatin1String("{z}"), QString::number(t.z))
            .replace(QLatin1String("{x}"), QString::number(t.x))
            .replace(QLatin1String("{y}"), QString::number(t.y));
        const SimReply reply = client.raw(path);
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.contentType, "image/png");
        const QImage image = QImage::fromData(reply.body, "PNG");
        EXPECT_EQ(image.size(), QSize(256, 256));
        EXPECT_NE(reply.body, previous) << "each tile shows its own Z/X/Y";
        EXPECT_EQ(client.raw(path).body, reply.body) << "the same tile every time";
        previous = reply.body;
    }
    EXPECT_TRUE(client.requestLog().isEmpty()) << "tiles are not service requests";
}

TEST_F(MapSimTiles, RefusesPathsThatNameNoTile) {
    ASSERT_TRUE(simulator.isRunning());
    for (const char *path : {"/_tiles/1/2/0.png", "/_tiles/1/0/2.png", "/_tiles/21/0/0.png",
                             "/_tiles/3/1/1.jpg", "/_tiles/3/1.png", "/_tiles/a/b/c.png"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(client.raw(QString::fromLatin1(path)).status, 404);
    }
}

} // namespace
