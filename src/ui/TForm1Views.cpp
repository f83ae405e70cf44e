// The main window's views of the listings: the grid and the map, one at a time
// in the room above the bottom panel, with the filter they share over the banner.
#include "ui/TForm1.h"

#include "run/RunController.h"
#include "ui/ExportCommand.h"
#include "ui/ListingFilterBar.h"
#include "ui/ListingFilterModel.h"
#include "ui/MapView.h"
#include "ui/TForm5.h"
#include "util/MemoLog.h"
#include "util/SavedSettings.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTableView>

namespace {
// Right of the banner's title.
constexpr int filterBarLeft = 330;
} // namespace

QWidget *TForm1::buildListingViews(QWidget *banner) {
    m_views = new QStackedWidget;
    m_views->setObjectName(QStringLiteral("listingViews"));

    m_grid = new QTableView(m_views);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_gridFilter = new ListingFilterModel(this);
    m_gridFilter->setSourceModel(&m_controller->grid());
    m_grid->setModel(m_gridFilter);
    m_views->addWidget(m_grid);

    m_mapView = new MapView([this] { return m_controller->dbconn().address(); }, m_views);
    QString problem;
    m_mapView->setTiles(mapTilesFromSettings(readSavedSettings(m_form5->settingsFile()), &problem));
    if (!problem.isEmpty())
        ::addMemoLog(QStringLiteral("map: ") + problem + QStringLiteral("; the default tiles are used"), 2);
    m_views->addWidget(m_mapView);

    auto *bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(filterBarLeft, 0, 8, 0);
    m_filterBar = new ListingFilterBar(banner);
    bannerLayout->addWidget(m_filterBar);
    connect(m_filterBar, &ListingFilterBar::viewChanged, this, [this](ListingFilterBar::View view) {
        m_views->setCurrentIndex(view == ListingFilterBar::MapView ? 1 : 0);
    });
    connect(m_filterBar, &ListingFilterBar::filterChanged, this, [this](const ListingFilter &filter) {
        m_gridFilter->setFilter(filter);
        m_mapView->setFilter(filter);
    });
    connect(m_mapView, &MapView::choicesRead, m_filterBar, &ListingFilterBar::setChoices);
    connect(m_mapView, &MapView::exportRequested, this,
            [this](ExportFormat format, const ListingSelection &selection) {
                m_export->exportTo(format, selection);
            });
    // A double click on a row shows the listing on the map.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        const QString title = index.siblingAtColumn(2).data().toString();
        if (title.isEmpty())
            return;
        m_filterBar->setView(ListingFilterBar::MapView);
        m_mapView->showListing(title);
    });
    // What a run added is on the map when it ends.
    connect(m_controller.get(), &RunController::runStopped, m_mapView, &MapView::refresh);
    return m_views;
}
