#pragma once

#include <QString>
#include <exception>

// Ends an export; the message is Chinese text for the user.
class ExportFailure : public std::exception {
public:
    explicit ExportFailure(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8()) {}

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
