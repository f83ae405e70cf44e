#pragma once

#include "SimService.h"

// Tianditu's POI query: GET /data/qpoi?postStr={json}&type=query. Reads
// keyWord ("city district keyword", blank-separated), start and count from
// postStr and answers {"count":"N","pois":[{name, phone, address, lonlat}]}.
class TiandituService : public SimService {
public:
    QString name() const override { return QStringLiteral("tianditu"); }
    QStringList paths() const override { return {QStringLiteral("/data/qpoi")}; }
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
};
