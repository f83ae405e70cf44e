#pragma once

#include "SimService.h"

// AMap's JavaScript API for the AMap host page: GET /maps?v=…&key=KEY is a
// script defining AMap.service, AMap.plugin, AMap.PlaceSearch,
// AMap.DistrictSearch and AMap.LngLat. The API's searches come back to the
// simulator as JSONP calls (callback=NAME):
//   /v3/place/text?keywords=&city=&page=&offset=        city-wide search
//   /v3/place/around?keywords=&location=LNG,LAT&page=&offset=   nearby search
//   /v3/config/district?keywords=CITY                   business areas
// Big cities (北京市, 上海市, 广州市, 深圳市) report at least 800 results for a
// city-wide search, so the driver goes on to their business areas. A request
// without a key is refused as AMap refuses it.
//
// Refusals: error:INFO answers every JSONP call with {"status":"0","info":INFO,
// "infocode":…}, and the API script calls the search's callback with "error"
// and INFO, as the real JS API does; keyscript refuses the script itself
// (HTTP 403), so the page never gets an AMap.
class AmapService : public SimService {
public:
    QString name() const override { return QStringLiteral("amap"); }
    QStringList paths() const override {
        return {QStringLiteral("/maps"), QStringLiteral("/v3/place/text"), QStringLiteral("/v3/place/around"),
                QStringLiteral("/v3/config/district")};
    }
    // The API script; its JSONP calls are the data.
    bool isPage(const SimRequest &request) const override { return request.path == QLatin1String("/maps"); }
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
    std::optional<SimAnswer> faultAnswer(const SimRequest &request, const SimSettings &settings,
                                         const SimFaults &faults) const override;

    // The lowest count a big city reports for a city-wide search.
    static constexpr int bigCityCount = 800;
    static bool isBigCity(const QString &city);
};
