#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The file a text export writes, in chunks of its own. Qt's buffered writes
// report a full disk as "Unknown error" once the buffer is flushed; writing
// unbuffered, and writing the rest again after a short write, gets the
// system's own reason ("No space left on device") into the message. Raises
// ExportFailure.
class ExportFile {
public:
    explicit ExportFile(const QString &path);

    void append(const QByteArray &bytes);
    // Writes what is held back; the file is complete after this.
    void finish();

private:
    void writeOut();

    QFile m_file;
    QByteArray m_pending;
};
