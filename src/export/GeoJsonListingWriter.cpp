#include "export/GeoJsonListingWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportCoordinates.h"
#include "store/ListingStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

// A JSON string as Qt escapes it. The properties are written by hand so that
// they keep the columns' order, which a QJsonObject would sort.
QByteArray jsonString(const QString &text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

bool onEarth(const GeoPoint &point) {
    return std::abs(point.longitude) <= 180 && std::abs(point.latitude) <= 90;
}

QByteArray coordinate(double degrees) {
    // Six decimals are about a tenth of a metre, as RFC 7946 advises.
    return QByteArray::number(degrees, 'f', 6);
}

} // namespace

GeoJsonListingWriter::GeoJsonListingWriter(const QString &path)
    : m_file(path) {
    m_file.append(QByteArrayLiteral("{\"type\":\"FeatureCollection\",\"features\":["));
}

bool GeoJsonListingWriter::write(qint64 number, const StoredListing &listing) {
    const ExportedPoint collected = exportedPoint(listing, CoordinateOutput::AsCollected);
    const ExportedPoint wgs84 = exportedPoint(listing, CoordinateOutput::Wgs84);
    if (!collected.point || !onEarth(*collected.point)) {
        ++m_leftOut.withoutCoordinates;
        return false;
    }
    if (!wgs84.point) {
        ++m_leftOut.unknownDatum;
        return false;
    }
    const QStringList headers = exportcolumns::headers();
    const QStringList cells = exportcolumns::cells(number, listing);
    QByteArray feature = m_first ? QByteArrayLiteral("\n") : QByteArrayLiteral(",\n");
    m_first = false;
    feature += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[" +
               coordinate(wgs84.point->longitude) + ',' + coordinate(wgs84.point->latitude) +
               "]},\"properties\":{" + jsonString(headers[exportcolumns::Number]) + ':' +
               QByteArray::number(number);
    for (int column = exportcolumns::Number + 1; column < exportcolumns::Count; ++column)
        feature += ',' + jsonString(headers[column]) + ':' + jsonString(cells[column]);
    // The datum of the 坐标 column; the geometry is always WGS-84.
    feature += ',' + jsonString(QStringLiteral("原坐标系")) + ':' + jsonString(collected.datum) + "}}";
    m_file.append(feature);
    return true;
}

void GeoJsonListingWriter::finish() {
    m_file.append(QByteArrayLiteral("\n]}\n"));
    m_file.finish();
}
