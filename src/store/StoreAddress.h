#pragma once

#include <QString>

// Whether the address names a PostgreSQL database (postgresql:// or
// postgres://) rather than a dwz.db file.
bool isSharedStoreAddress(const QString &address);

// The address as it may be shown, logged or reported: a password in it
// (user:password@, password=…) becomes ***.
QString addressWithoutPassword(const QString &address);

// The store of this process: the one set with chooseStoreAddress (--store), else
// [store] url of app.ini, else dwz.db (defaultDatabasePath()).
QString storeAddress();
// Sets the store of this process; an empty address lets app.ini and dwz.db decide again.
void chooseStoreAddress(const QString &address);
