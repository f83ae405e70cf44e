#include "ExternalReaders.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

QByteArray runReader(const char *reader, const QString &file) {
    QProcess process;
    process.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(QUORVANT_SOURCE_DIR "/tests/export/readers/") + QLatin1String(reader), file});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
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

QList<QList<SheetCell>> readWithCalc(const QString &file) {
    QTemporaryDir out;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), out.path()); // a profile of its own
    process.setProcessEnvironment(env);
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore")};
    if (file.endsWith(QLatin1String(".csv")))
        arguments << QStringLiteral("--infilter=CSV:44,34,76,1");
    arguments << QStringLiteral("--convert-to")
              << QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,1")
              << QStringLiteral("--outdir") << out.path() << file;
    process.start(QStringLiteral("soffice"), arguments);
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "LibreOffice did not finish";
        return {};
    }
    const QStringList written = QDir(out.path()).entryList({QStringLiteral("*.csv")});
    QFile table(QDir(out.path()).filePath(written.value(0)));
    if (written.isEmpty() || !table.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "LibreOffice wrote no table: " << process.readAll().toStdString();
        return {};
    }
    const QString text = QString::fromUtf8(table.readAll());
    QList<QList<SheetCell>> rows{{}};
    SheetCell cell{QString(), false};
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                cell.text += text[++i];
            else if (c == u'"')
                inQuotes = false;
            else
                cell.text += c;
        } else if (c == u'"') {
            inQuotes = cell.quoted = true;
        } else if (c == u',' || c == u'\n') {
            rows.last().append(cell);
            cell = {QString(), false};
            if (c == u'\n')
                rows.append(QList<SheetCell>());
        } else if (c != u'\r') {
            cell.text += c;
        }
    }
    rows.removeIf([](const QList<SheetCell> &row) { return row.isEmpty(); });
    return rows.mid(1); // the header
}

QList<QList<GnumericCell>> readWithGnumeric(const QString &file) {
    QList<QList<GnumericCell>> rows;
    for (const QJsonArray &read : readBack("read_gnumeric.py", file)) {
        QList<GnumericCell> row;
        for (const QJsonValue &cell : read)
            row.append({cell[0].toString(), cell[1].toString()});
        rows.append(row);
    }
    return rows;
}

QString vcardLineFault(const QByteArray &bytes) {
    if (!bytes.endsWith("\r\n"))
        return QStringLiteral("the last line has no CR LF");
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line =
            i + 1 < lines.size() ? lines[i].chopped(lines[i].endsWith('\r') ? 1 : 0) : lines[i];
        const QString shown = QString::number(i + 1) + QStringLiteral(": ") + QString::fromUtf8(line);
        if (i + 1 < lines.size() && !lines[i].endsWith('\r'))
            return QStringLiteral("LF without CR after line ") + shown;
        if (line.contains('\r'))
            return QStringLiteral("CR without LF in line ") + shown;
        if (line.size() > 75)
            return QStringLiteral("%1 octets in line ").arg(line.size()) + shown;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(line);
        if (utf8.hasError())
            return QStringLiteral("a character cut in line ") + shown;
    }
    return {};
}
