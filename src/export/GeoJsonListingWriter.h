#pragma once

#include "export/ExportFile.h"
#include "export/ListingSink.h"

#include <QString>

// A GeoJSON FeatureCollection (RFC 7946) in UTF-8: one Point per listing at
// its WGS-84 longitude and latitude, with the export's columns as properties
// in their order. A listing without usable coordinates, or from a service
// whose datum is unknown, cannot be placed truthfully and is left out; both
// are counted.
class GeoJsonListingWriter : public ListingSink {
public:
    explicit GeoJsonListingWriter(const QString &path);
    bool write(qint64 number, const StoredListing &listing) override;
    void finish() override;
    ExportLeftOut leftOut() const override { return m_leftOut; }

private:
    ExportFile m_file;
    ExportLeftOut m_leftOut;
    bool m_first = true;
    QByteArray m_feature;
};
