// How long the window thread stays away from its event loop while the map view
// draws a store of listings: the real main window (offscreen, or on an X
// server) with the simulator's tiles, from the click on 地图 until the page
// holds every point. Prints the longest stretch on the clock and on a core,
// and exits with 1 when the longest on the clock reaches 200 ms.
// With --shot the window is saved as a PNG once drawn (and with --popup after
// a listing's popup has opened), for looking at it.
//
//   export QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox
//   xvfb-run -a -s '-screen 0 1920x1080x24' build/map_bench [--listings=50000]
//       [--size=1920x1040] [--maximised] [--shot=/tmp/map-shots/map.png] [--popup]
#include "LoopGaps.h"
#include "MapListings.h"
#include "MapSimulator.h"
#include "TestWorkspace.h"
#include "startup/Application.h"
#include "ui/ListingFilterBar.h"
#include "ui/MapView.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"
#include "util/MapTiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

namespace {

QString option(const QStringList &arguments, const QString &name, const QString &fallback = {}) {
    for (const QString &a : arguments)
        if (a.startsWith(QLatin1String("--") + name + QLatin1Char('=')))
            return a.section(QLatin1Char('='), 1);
    return fallback;
}

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv) {
    prepareApplication(false);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int count = option(arguments, QStringLiteral("listings"), QStringLiteral("50000")).toInt();
    const QStringList size =
        option(arguments, QStringLiteral("size"), QStringLiteral("1366x700")).split(u'x');
    const QString shot = option(arguments, QStringLiteral("shot"));
    MessageBox::setHook(
        [](MessageBox::Kind, const QString &text) { std::printf("box: %s\n", qPrintable(text)); });

    TestWorkspace workspace;
    MapSimulator simulator;
    const int port = simulator.start();
    {
        TForm1 first; // makes dwz.db
        first.setHeadless(true);
        if (!first.FormCreate())
            return 2;
    }
    storeListings(workspace.databasePath(), mapTestListings(count));

    TForm1 window;
    window.setHeadless(true);
    if (!window.FormCreate())
        return 2;
    window.mapView().setTiles(simulatorMapTiles(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    if (arguments.contains(QStringLiteral("--maximised")))
        window.showMaximized();
    else {
        window.resize(size.value(0).toInt(), size.value(1).toInt());
        window.show();
    }
    waitMs(1000); // the grid's stored rows, the window on the screen

    LoopGaps gaps;
    bool drawn = false;
    QObject::connect(&window.mapView(), &MapView::drawn, [&] { drawn = true; });
    QElapsedTimer clock;
    clock.start();
    gaps.start();
    window.filterBar().setView(ListingFilterBar::MapView);
    while (!drawn && clock.elapsed() < 120000)
        waitMs(20);
    gaps.stop();
    std::printf("map of %d listings (%lld placed) drawn in %lld ms; window thread's longest stretch %.1f ms "
                "(%.1f ms on a core)\n",
                count, static_cast<long long>(window.mapView().lastRead().placed),
                static_cast<long long>(clock.elapsed()), gaps.longestMs(), gaps.longestCpuMs());
    if (!drawn)
        return 1;
    if (!shot.isEmpty()) {
        if (arguments.contains(QStringLiteral("--popup")))
            window.mapView().showListing(QStringLiteral("店9"));
        waitMs(3000); // tiles, and the zoom to the popup
        window.grab().save(shot);
        std::printf("saved %s\n", qPrintable(shot));
    }
    return gaps.longestMs() < 200.0 ? 0 : 1;
}
