#pragma once

#include "export/ListingExport.h"
#include "export/MapPoints.h"
#include "util/MapTiles.h"

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QThread;
class QTimer;
class QWebEngineView;

// "地图": the stored listings that the filter lets through, as points on map
// tiles in the embedded browser, clustered where they crowd and coloured by
// source; a click on a point shows its name, phones and address.
// The store is read on a thread of its own and the points go to the page in
// chunks, one per turn of the event loop, so that the window keeps answering
// while tens of thousands are drawn. The page is made the first time the view
// is shown: a window that never shows the map starts no browser for it.
class MapView : public QWidget {
    Q_OBJECT
public:
    // storeAddress gives the store's address when a read starts.
    explicit MapView(std::function<QString()> storeAddress, QWidget *parent = nullptr);
    ~MapView() override;

    void setTiles(const MapTiles &tiles);
    const MapTiles &tiles() const { return m_tiles; }
    void setFilter(const ListingFilter &filter);
    const ListingFilter &filter() const { return m_filter; }
    // The store changed (a run, a clearing): read again now if the map is in
    // sight, else when it comes into sight.
    void refresh();

    // The page, once the view has been shown.
    QWebEngineView *webView() const { return m_web; }
    // What the latest read found (counts as the status line shows them).
    const MapPointSet &lastRead() const { return m_read; }
    // The part of the map in sight, in the tiles' datum, as the page tells it;
    // nothing before the page is ready.
    void askBounds(const std::function<void(std::optional<MapBounds>)> &answer);
    // What "导出当前范围" writes for these bounds: the filter's listings inside them.
    ListingSelection selectionWithin(const MapBounds &bounds) const;
    // Brings the listing of that name into sight with its popup open, once drawn.
    void showListing(const QString &title);
    // Chunk size of the hand-over to the page.
    static constexpr int pointsPerChunk = 5000;

Q_SIGNALS:
    // A read found the store's cities and keywords, for the filter's lists.
    void choicesRead(const QStringList &cities, const QStringList &keywords);
    // The page holds every point of the latest read.
    void drawn(qint64 placed);
    // "导出当前范围" with a format: the caller exports with this selection.
    void exportRequested(ExportFormat format, const ListingSelection &selection);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void makePage();
    void pageLoaded(bool ok);
    void startRead();
    void readFinished(const std::shared_ptr<MapPointSet> &read, const std::shared_ptr<QStringList> &chunks);
    void deliver();
    void sendChunk(int generation, int index);
    void watchDrawing(int generation);
    void exportCurrentPart(ExportFormat format);
    void showStatus(const QString &text);
    QString readStatus() const;

    std::function<QString()> m_storeAddress;
    MapTiles m_tiles = defaultMapTiles();
    ListingFilter m_filter;
    QWebEngineView *m_web = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_exportButton = nullptr;
    QWidget *m_pageArea = nullptr;
    bool m_pageReady = false;
    bool m_stale = true;      // the store or the filter changed since the last read
    bool m_readAgain = false; // asked for while a read was going on
    bool m_refit = true;      // the next drawing looks at its points (a new filter)
    QThread *m_reader = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelRead;
    MapPointSet m_read;
    QStringList m_chunks; // the page scripts' point arrays, of the latest read
    bool m_undelivered = false;
    int m_generation = 0;
    QString m_listingToShow; // asked for before the drawing ended
    QTimer *m_drawWatch = nullptr;
};
