#include "sources/SourceTable.h"

#include "sources/ServiceEndpoints.h"

#include <QDir>

namespace {
const SourceInfo sources[] = {
    {1, "GaodeRadioBtn", 1500, false, true, "数据源A"}, {2, "RadioBtn360", 1800, true, false, "数据源B"},
    {3, "BaiduRadioBtn", 1000, true, false, "数据源C"}, {4, "SogouRadioBtn", 1800, true, false, "数据源D"},
    {5, "TengxunRadioBtn", 500, true, true, "数据源E"}, {6, "TubaRadioBtn", 1000, true, true, "数据源F"},
    {7, "TianRadioBtn", 1000, false, false, "数据源G"},
};
} // namespace

const SourceInfo *sourceInfo(int dituType) {
    if (dituType < 1 || dituType > 7)
        return nullptr;
    return &sources[dituType - 1];
}

QString sourceStartPage(int dituType) {
    switch (dituType) {
    case 1:
        return QStringLiteral("file://") + QDir::currentPath() + QStringLiteral("/cef_300_percent.pak");
    case 2:
        return ServiceEndpoints::instance().baseUrl(QStringLiteral("so360")) + QStringLiteral("/old");
    case 3:
        return ServiceEndpoints::instance().baseUrl(QStringLiteral("baidu")) + QStringLiteral("/");
    case 4:
        return ServiceEndpoints::instance().baseUrl(QStringLiteral("sogou")) + QStringLiteral("/");
    default:
        // Mapbar navigates for every search itself; the others need no page.
        return {};
    }
}
