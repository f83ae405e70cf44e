#pragma once

#include <QString>
#include <QVector>

// One instance's part in a shared run.
struct InstanceActivity {
    QString id;
    qint64 searchesDone = 0;
    qint64 listings = 0;
    QString lastSeen; // yyyy-MM-dd HH:mm:ss, the server's time zone
};

// Where a shared run stands: its searches and every instance that took part.
struct SharedRunStatus {
    qint64 done = 0;
    qint64 pending = 0;
    qint64 taken = 0;
    QVector<InstanceActivity> instances;
};
