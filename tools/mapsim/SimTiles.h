#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Plain map tiles, so that the program's map view has a background without the
// internet: /_tiles/Z/X/Y.png answers a 256-pixel PNG with a faint street grid
// and its own Z/X/Y written in the corner, the same bytes every time.
namespace SimTiles {

inline constexpr char pathPrefix[] = "/_tiles/";

// The tile for a path under pathPrefix; nothing for a path that names no tile
// (X or Y outside 0..2^Z-1, Z outside 0..20, or not ending in .png).
std::optional<QByteArray> tileFor(const QString &path);

} // namespace SimTiles
