#include "SimTiles.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

namespace {

constexpr int tileSize = 256;

// Digits and the slash in a 3x5 pixel font: QPainter's text needs a GUI
// application, which the simulator is not. Each row is three bits, left first.
const unsigned char glyphs[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {1, 1, 2, 4, 4},
};

void drawText(QImage &image, const QString &text, int left, int top, int scale, QRgb colour) {
    for (const QChar c : text) {
        const int glyph = c == u'/' ? 10 : c.digitValue();
        if (glyph < 0)
            continue;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (glyphs[glyph][row] & (4 >> column))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            image.setPixel(left + column * scale + dx, top + row * scale + dy, colour);
        left += 4 * scale;
    }
}

QByteArray drawTile(int z, int x, int y) {
    QImage image(tileSize, tileSize, QImage::Format_RGB32);
    // Neighbouring tiles differ a little, so that the grid of tiles shows.
    image.fill((x + y) % 2 ? qRgb(0xf2, 0xef, 0xe9) : qRgb(0xee, 0xeb, 0xe3));
    const QRgb street = qRgb(0xdd, 0xd8, 0xcc);
    for (int i = 32; i < tileSize; i += 64)
        for (int j = 0; j < tileSize; ++j) {
            image.setPixel(i, j, street);
            image.setPixel(j, i, street);
        }
    const QRgb edge = qRgb(0xc8, 0xc2, 0xb4);
    for (int j = 0; j < tileSize; ++j) {
        image.setPixel(0, j, edge);
        image.setPixel(j, 0, edge);
    }
    drawText(image, QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y), 6, 6, 2, qRgb(0xa8, 0xa0, 0x90));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

std::optional<QByteArray> SimTiles::tileFor(const QString &path) {
    static const QRegularExpression pattern(
        QStringLiteral("^/_tiles/(\\d{1,2})/(\\d{1,7})/(\\d{1,7})\\.png$"));
    const QRegularExpressionMatch match = pattern.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    const int z = match.captured(1).toInt();
    const qint64 x = match.captured(2).toLongLong();
    const qint64 y = match.captured(3).toLongLong();
    const qint64 count = qint64(1) << std::min(z, 30);
    if (z > 20 || x >= count || y >= count)
        return std::nullopt;
    return drawTile(z, int(x), int(y));
}
