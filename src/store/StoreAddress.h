#pragma once

#include <QString>
#include <QStringList>

// Whether the address names a PostgreSQL database (postgresql:// or
// postgres://) rather than a dwz.db file.
bool isSharedStoreAddress(const QString &address);

// The address as it may be shown, logged or reported. libpq's own parser reads
// it (a URI or key=value pairs) and it is written again without any password,
// in the form it came in. An address libpq cannot read is shown as its scheme
// and "（地址无法解析）" only: nothing of it can be a password then.
QString addressWithoutPassword(const QString &address);

// Whether the address carries a password of its own (user:password@,
// ?password=, password=…), however it is spelled.
bool addressHasPassword(const QString &address);

// The password of the address in every form a message may quote it: as
// written, and percent-decoded; empty when it has none.
QStringList passwordsIn(const QString &address);

// The text with every form of the address's password (as written, and
// percent-decoded) replaced by ***: for messages of libpq and the server,
// which may quote the address or a part of it.
QString withoutAddressPassword(const QString &text, const QString &address);

// The store of this process: the one set with chooseStoreAddress (--store), else
// [store] url of app.ini, else dwz.db (defaultDatabasePath()).
QString storeAddress();
// Sets the store of this process; an empty address lets app.ini and dwz.db decide again.
void chooseStoreAddress(const QString &address);
