#include "sources/SourceTable.h"

#include "sources/ServiceEndpoints.h"

#include <QDir>
#include <QUrl>

namespace {
// In the order of the source numbers.
const SourceInfo sources[] = {
    {SourceId::Amap, "GaodeRadioBtn", 1500, false, true, "数据源A"},
    {SourceId::So360, "RadioBtn360", 1800, true, false, "数据源B"},
    {SourceId::Baidu, "BaiduRadioBtn", 1000, true, false, "数据源C"},
    {SourceId::Sogou, "SogouRadioBtn", 1800, true, false, "数据源D"},
    {SourceId::Tencent, "TengxunRadioBtn", 500, true, true, "数据源E"},
    {SourceId::Mapbar, "TubaRadioBtn", 1000, true, true, "数据源F"},
    {SourceId::Tianditu, "TianRadioBtn", 1000, false, false, "数据源G"},
};

QString servicePage(const char *service, const char *path) {
    return ServiceEndpoints::instance().baseUrl(QLatin1String(service)) + QLatin1String(path);
}
} // namespace

const SourceInfo &sourceInfo(SourceId id) {
    return sources[sourceNumber(id) - 1];
}

const SourceInfo *sourceInfo(int dituType) {
    const std::optional<SourceId> id = sourceFromNumber(dituType);
    return id ? &sourceInfo(*id) : nullptr;
}

QString sourceStartPage(SourceId id) {
    switch (id) {
    case SourceId::Amap:
        // Built by Qt, so that a "#", "?", "%" or blank in the folder's path
        // stays part of the path.
        return QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("cef_300_percent.pak")))
            .toString(QUrl::FullyEncoded);
    case SourceId::So360:
        return servicePage("so360", "/old");
    case SourceId::Baidu:
        return servicePage("baidu", "/");
    case SourceId::Sogou:
        return servicePage("sogou", "/");
    case SourceId::Tencent:
    case SourceId::Mapbar:
    case SourceId::Tianditu:
        // Mapbar navigates for every search itself; the others need no page.
        break;
    }
    return {};
}
