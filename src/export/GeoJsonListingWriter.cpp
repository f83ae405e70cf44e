#include "export/GeoJsonListingWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportCoordinates.h"
#include "export/JsonText.h"
#include "store/ListingStore.h"

#include <cmath>

namespace {

bool onEarth(const GeoPoint &point) {
    return std::abs(point.longitude) <= 180 && std::abs(point.latitude) <= 90;
}

QByteArray coordinate(double degrees) {
    // Six decimals are about a tenth of a metre, as RFC 7946 advises.
    return QByteArray::number(degrees, 'f', 6);
}

// The property names as written before each value ('"编号":', then ',"标题名称":'
// and so on), made once. The properties are written by hand so that they keep
// the columns' order, which a QJsonObject would sort.
struct PropertyKeys {
    QByteArray columns[exportcolumns::Count];
    QByteArray datum;

    PropertyKeys() {
        const QStringList headers = exportcolumns::headers();
        for (int column = exportcolumns::Number; column < exportcolumns::Count; ++column) {
            if (column != exportcolumns::Number)
                columns[column] = ",";
            appendJsonString(columns[column], headers[column]);
            columns[column] += ':';
        }
        datum = ",";
        appendJsonString(datum, QStringLiteral("原坐标系"));
        datum += ':';
    }
};

const PropertyKeys &propertyKeys() {
    static const PropertyKeys keys;
    return keys;
}

} // namespace

GeoJsonListingWriter::GeoJsonListingWriter(const QString &path)
    : m_file(path) {
    m_file.append(QByteArrayLiteral("{\"type\":\"FeatureCollection\",\"features\":["));
}

bool GeoJsonListingWriter::write(qint64 number, const StoredListing &l) {
    const ExportedPoint collected = exportedPoint(l, CoordinateOutput::AsCollected);
    const ExportedPoint wgs84 = exportedPoint(l, CoordinateOutput::Wgs84);
    if (!collected.point || !onEarth(*collected.point)) {
        ++m_leftOut.withoutCoordinates;
        return false;
    }
    if (!wgs84.point) {
        ++m_leftOut.unknownDatum;
        return false;
    }
    const PropertyKeys &keys = propertyKeys();
    // One buffer for every feature: it keeps its capacity from one listing to the next.
    QByteArray &feature = m_feature;
    feature.resize(0);
    feature += m_first ? "\n" : ",\n";
    m_first = false;
    feature += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[";
    feature += coordinate(wgs84.point->longitude);
    feature += ',';
    feature += coordinate(wgs84.point->latitude);
    feature += "]},\"properties\":{";
    feature += keys.columns[exportcolumns::Number];
    feature += QByteArray::number(number);
    // The texts of exportcolumns::cells(), in its order.
    const QString keyword = exportcolumns::keyword(l.keyword);
    const QString *const texts[] = {&l.title, &l.mobile, &l.phone,     &l.address,
                                    &l.city,  &keyword,  &l.datasource};
    for (int column = exportcolumns::Title; column <= exportcolumns::Source; ++column) {
        feature += keys.columns[column];
        appendJsonString(feature, *texts[column - exportcolumns::Title]);
    }
    feature += keys.columns[exportcolumns::Coordinates];
    appendJsonString(feature, exportcolumns::coordinates(l.x, l.y));
    feature += keys.columns[exportcolumns::Url];
    appendJsonString(feature, l.url);
    // The datum of the 坐标 column; the geometry is always WGS-84.
    feature += keys.datum;
    appendJsonString(feature, collected.datum);
    feature += "}}";
    m_file.append(feature);
    return true;
}

void GeoJsonListingWriter::finish() {
    m_file.append(QByteArrayLiteral("\n]}\n"));
    m_file.finish();
}
