#include "sources/SourceProfile.h"

#include "collect/Refusal.h"
#include "sources/ServiceEndpoints.h"
#include "sources/amap/AmapProfile.h"
#include "sources/baidu/BaiduProfile.h"
#include "sources/mapbar/MapbarProfile.h"
#include "sources/so360/So360Profile.h"
#include "sources/sogou/SogouProfile.h"
#include "sources/tencent/TencentProfile.h"
#include "sources/tianditu/TiandituProfile.h"
#include "util/TextHelpers.h"

QString SourceProfile::label() const {
    return QStringLiteral("数据源") + QChar(u'A' + sourceNumber(id()) - 1);
}

QString SourceProfile::serviceName() const {
    return ::serviceName(id());
}

QString SourceProfile::typedCity(const QString &piece) const {
    return trimBlanks(piece);
}

QString servicePage(const char *service, const char *path) {
    return ServiceEndpoints::instance().baseUrl(QLatin1String(service)) + QLatin1String(path);
}

const SourceProfile &sourceProfile(SourceId id) {
    // In the order of the source numbers.
    static const SourceProfile *const profiles[] = {&amapProfile(),    &so360Profile(),   &baiduProfile(),
                                                    &sogouProfile(),   &tencentProfile(), &mapbarProfile(),
                                                    &tiandituProfile()};
    return *profiles[sourceNumber(id) - 1];
}

const SourceProfile *sourceProfile(int dituType) {
    const std::optional<SourceId> id = sourceFromNumber(dituType);
    return id ? &sourceProfile(*id) : nullptr;
}
