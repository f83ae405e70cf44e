#include "ui/MapView.h"

#include "browser/QuietWebPage.h"
#include "sources/SourceProfile.h"
#include "util/MemoLog.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

namespace {

constexpr int drawWatchMs = 100;

// One colour per source, told apart on a road map.
const char *const sourceColours[] = {"#1f6fd1", "#2ca02c", "#d62728", "#ff7f0e",
                                     "#9467bd", "#8c564b", "#0fa3b1"};

QString jsString(const QString &text) {
    // A JSON array of one string is a script literal; the brackets are cut off.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString sourcesTable() {
    QJsonObject table;
    for (SourceId id : allSources) {
        const SourceProfile &source = sourceProfile(id);
        table.insert(source.label(), QJsonObject{{QStringLiteral("colour"),
                                                  QString::fromLatin1(sourceColours[sourceNumber(id) - 1])},
                                                 {QStringLiteral("name"), source.serviceName()}});
    }
    return QString::fromUtf8(QJsonDocument(table).toJson(QJsonDocument::Compact));
}

} // namespace

MapView::MapView(std::function<QString()> storeAddress, QWidget *parent)
    : QWidget(parent)
    , m_storeAddress(std::move(storeAddress)) {
    setObjectName(QStringLiteral("mapView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    m_exportButton = new QPushButton(QStringLiteral("导出当前范围"), bar);
    m_exportButton->setObjectName(QStringLiteral("exportMapPart"));
    m_exportButton->setToolTip(QStringLiteral("导出地图上当前可见范围内、符合筛选条件的数据"));
    auto *formats = new QMenu(m_exportButton);
    const std::pair<const char *, ExportFormat> choices[] = {{"CSV", ExportFormat::Csv},
                                                             {"Excel", ExportFormat::Xlsx},
                                                             {"vcf 通讯录", ExportFormat::VCard},
                                                             {"GeoJSON", ExportFormat::GeoJson}};
    for (const auto &[caption, format] : choices)
        formats->addAction(QString::fromUtf8(caption), this,
                           [this, format = format] { exportCurrentPart(format); });
    m_exportButton->setMenu(formats);
    barLayout->addWidget(m_exportButton);
    auto *again = new QPushButton(QStringLiteral("刷新地图"), bar);
    again->setObjectName(QStringLiteral("refreshMap"));
    connect(again, &QPushButton::clicked, this, [this] {
        m_stale = true;
        startRead();
    });
    barLayout->addWidget(again);
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("mapStatus"));
    m_status->setTextFormat(Qt::PlainText);
    barLayout->addWidget(m_status, 1);
    layout->addWidget(bar);

    m_pageArea = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(m_pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageArea, 1);

    m_drawWatch = new QTimer(this);
    m_drawWatch->setInterval(drawWatchMs);
}

MapView::~MapView() {
    if (m_reader) {
        m_reader->disconnect(this);
        m_cancelRead->store(true);
        m_reader->wait();
    }
    // The page goes before its profile.
    if (m_web) {
        QWebEngineProfile *profile = m_web->page()->profile();
        delete m_web;
        delete profile;
    }
}

void MapView::setTiles(const MapTiles &tiles) {
    m_tiles = tiles;
    if (m_pageReady)
        m_web->page()->runJavaScript(
            QStringLiteral("quorvantMap.setTiles(%1,%2,%3)")
                .arg(jsString(tiles.urlTemplate), jsString(tiles.subdomains), jsString(tiles.attribution)));
    // The listings' places depend on the tiles' datum.
    m_stale = true;
    if (isVisible())
        startRead();
}

void MapView::setFilter(const ListingFilter &filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    m_refit = true;
    refresh();
}

void MapView::refresh() {
    m_stale = true;
    if (isVisible())
        startRead();
}

void MapView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_web)
        makePage();
    if (m_stale)
        startRead();
}

void MapView::makePage() {
    // Off the record: the map keeps nothing on disk, and shares nothing with
    // the browser that collects.
    auto *profile = new QWebEngineProfile();
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_web = new QWebEngineView(m_pageArea);
    m_web->setObjectName(QStringLiteral("mapWebView"));
    m_web->setPage(new QuietWebPage(profile, m_web));
    m_web->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    m_web->setContextMenuPolicy(Qt::NoContextMenu);
    m_pageArea->layout()->addWidget(m_web);
    connect(m_web, &QWebEngineView::loadFinished, this, &MapView::pageLoaded);
    m_web->setUrl(QUrl(QStringLiteral("qrc:/map/map.html")));
}

void MapView::pageLoaded(bool ok) {
    if (!ok) {
        addMemoLog(QStringLiteral("map page did not load"), 2);
        showStatus(QStringLiteral("地图页面无法打开"));
        return;
    }
    m_pageReady = true;
    m_web->page()->runJavaScript(QStringLiteral("quorvantMap.setSources(%1);").arg(sourcesTable()));
    setTiles(m_tiles);
    if (m_undelivered)
        deliver();
}

void MapView::startRead() {
    m_stale = false;
    if (m_reader) {
        m_readAgain = true;
        return;
    }
    m_readAgain = false;
    showStatus(QStringLiteral("正在读取数据…"));
    auto read = std::make_shared<MapPointSet>();
    auto chunks = std::make_shared<QStringList>();
    m_cancelRead = std::make_shared<std::atomic<bool>>(false);
    const QString address = m_storeAddress();
    const ListingFilter filter = m_filter;
    const GeoDatum datum = m_tiles.datum;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelRead;
    m_reader = QThread::create([read, chunks, address, filter, datum, cancelled] {
        try {
            *read = readMapPoints(address, filter, datum, pointsPerChunk, cancelled.get());
            // Made page-ready here, so that the window thread only hands them on.
            for (const QByteArray &chunk : std::as_const(read->chunks))
                chunks->append(QString::fromUtf8(chunk));
            read->chunks.clear();
        } catch (const std::exception &e) {
            addMemoLog(QStringLiteral("map: listings not read: ") + QString::fromUtf8(e.what()), 2);
        }
    });
    m_reader->setParent(this);
    connect(m_reader, &QThread::finished, this, [this, read, chunks] { readFinished(read, chunks); });
    m_reader->start();
}

void MapView::readFinished(const std::shared_ptr<MapPointSet> &read,
                           const std::shared_ptr<QStringList> &chunks) {
    m_reader->deleteLater();
    m_reader = nullptr;
    if (m_readAgain) {
        startRead();
        return;
    }
    m_read = std::move(*read);
    m_chunks = std::move(*chunks);
    Q_EMIT choicesRead(m_read.cities, m_read.keywords);
    m_undelivered = true;
    if (m_pageReady)
        deliver();
}

void MapView::deliver() {
    m_undelivered = false;
    const int generation = ++m_generation;
    showStatus(QStringLiteral("正在绘制 %1 条…").arg(m_read.placed));
    m_web->page()->runJavaScript(QStringLiteral("quorvantMap.begin(%1);").arg(generation));
    sendChunk(generation, 0);
}

void MapView::sendChunk(int generation, int index) {
    // A newer read has begun its own drawing.
    if (generation != m_generation)
        return;
    if (index < m_chunks.size()) {
        m_web->page()->runJavaScript(QStringLiteral("quorvantMap.add(%1,").arg(generation) + m_chunks[index] +
                                     QStringLiteral(");"));
        // One chunk per turn: the window's other events come in between.
        QTimer::singleShot(0, this, [this, generation, index] { sendChunk(generation, index + 1); });
        return;
    }
    QString extent = QStringLiteral("null");
    if (m_read.extent)
        extent = QStringLiteral("[%1,%2,%3,%4]")
                     .arg(m_read.extent->south, 0, 'f', 7)
                     .arg(m_read.extent->west, 0, 'f', 7)
                     .arg(m_read.extent->north, 0, 'f', 7)
                     .arg(m_read.extent->east, 0, 'f', 7);
    m_web->page()->runJavaScript(
        QStringLiteral("quorvantMap.finish(%1,%2,%3);")
            .arg(generation)
            .arg(extent, m_refit ? QStringLiteral("true") : QStringLiteral("false")));
    m_refit = false;
    m_chunks.clear();
    watchDrawing(generation);
}

void MapView::watchDrawing(int generation) {
    // The cluster group draws in slices of its own; the page is asked now and
    // then whether it is done.
    m_drawWatch->disconnect();
    connect(m_drawWatch, &QTimer::timeout, this, [this, generation] {
        m_web->page()->runJavaScript(
            QStringLiteral("quorvantMap.state()"), [this, generation](const QVariant &v) {
                const QVariantMap state = v.toMap();
                if (generation != m_generation ||
                    state.value(QStringLiteral("generation")).toInt() != generation ||
                    state.value(QStringLiteral("loading")).toBool())
                    return;
                m_drawWatch->stop();
                showStatus(readStatus());
                Q_EMIT drawn(m_read.placed);
                if (!m_listingToShow.isEmpty())
                    showListing(std::exchange(m_listingToShow, QString()));
            });
    });
    m_drawWatch->start();
}

QString MapView::readStatus() const {
    QString text = QStringLiteral("地图显示 %1 条").arg(m_read.placed);
    QStringList notes;
    if (m_read.withoutCoordinates > 0)
        notes << QStringLiteral("%1 条没有坐标，未显示").arg(m_read.withoutCoordinates);
    if (m_read.unknownDatum > 0)
        notes << QStringLiteral("%1 条坐标系未知，按原坐标显示").arg(m_read.unknownDatum);
    if (!notes.isEmpty())
        text += QStringLiteral("（") + notes.join(QStringLiteral("，")) + QStringLiteral("）");
    if (!m_filter.isEmpty())
        text += QStringLiteral("，已筛选");
    return text;
}

void MapView::showStatus(const QString &text) {
    m_status->setText(text);
}

void MapView::askBounds(const std::function<void(std::optional<MapBounds>)> &answer) {
    if (!m_pageReady) {
        answer(std::nullopt);
        return;
    }
    m_web->page()->runJavaScript(QStringLiteral("quorvantMap.bounds()"), [answer](const QVariant &v) {
        const QVariantList edges = v.toList();
        if (edges.size() != 4) {
            answer(std::nullopt);
            return;
        }
        answer(MapBounds{edges[0].toDouble(), edges[1].toDouble(), edges[2].toDouble(), edges[3].toDouble()});
    });
}

ListingSelection MapView::selectionWithin(const MapBounds &bounds) const {
    return mapSelection(m_filter, bounds, m_tiles.datum);
}

void MapView::exportCurrentPart(ExportFormat format) {
    askBounds([this, format](std::optional<MapBounds> bounds) {
        if (!bounds) {
            showStatus(QStringLiteral("地图尚未打开，无法导出当前范围"));
            return;
        }
        Q_EMIT exportRequested(format, selectionWithin(*bounds));
    });
}

void MapView::showListing(const QString &title) {
    if (!m_pageReady || m_reader || m_drawWatch->isActive() || m_undelivered) {
        m_listingToShow = title;
        return;
    }
    m_web->page()->runJavaScript(QStringLiteral("quorvantMap.showListing(%1)").arg(jsString(title)),
                                 [this](const QVariant &shown) {
                                     if (!shown.toBool())
                                         showStatus(readStatus() + QStringLiteral("；这条数据不在地图上"));
                                 });
}
