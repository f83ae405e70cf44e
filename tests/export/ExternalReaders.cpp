#include "ExternalReaders.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

QByteArray runReader(const char *reader, const QString &file) {
    QProcess process;
    process.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(QUORVANT_SOURCE_DIR "/tests/export/readers/") + QLatin1String(reader), file});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << reader << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

QList<QJsonArray> readBack(const char *reader, const QString &file) {
    QList<QJsonArray> rows;
    for (const QByteArray &line : runReader(reader, file).split('\n')) {
        if (!line.isEmpty())
            rows.append(QJsonDocument::fromJson(line).array());
    }
    return rows;
}
