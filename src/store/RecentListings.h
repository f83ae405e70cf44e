#pragma once

#include "store/StoredListing.h"

#include <QString>
#include <QVector>

// The latest listings in ditudata of the store at the address, at most limit
// of them, oldest of them first; nothing when the table does not exist yet.
// Reads through a connection of its own, so it may run on any thread. Raises StoreException.
QVector<StoredListing> readLatestListings(const QString &databasePath, int limit);
