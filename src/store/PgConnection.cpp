#include "store/PgConnection.h"

#include "store/StoreAddress.h"
#include "util/SecretText.h"

#include <libpq-fe.h>

#include <QByteArrayList>
#include <QRegularExpression>
#include <vector>

namespace {

// ? becomes $1, $2 …, outside quoted text.
QByteArray numberedPlaceholders(const QString &sql) {
    QByteArray out;
    const QByteArray in = sql.toUtf8();
    out.reserve(in.size() + 16);
    int number = 0;
    char quote = 0;
    for (const char c : in) {
        if (quote) {
            if (c == quote)
                quote = 0;
            out.append(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
            out.append(c);
        } else if (c == '?') {
            out.append('$').append(QByteArray::number(++number));
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray parameterText(const QVariant &value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? "1" : "0";
    // libpq passes text parameters NUL-terminated: a NUL would cut the text
    // short there. It becomes the replacement character, as nothing else does.
    return value.toString().replace(QChar(u'\0'), QChar::ReplacementCharacter).toUtf8();
}

QString firstLine(const char *text) {
    return QString::fromUtf8(text).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

bool PgException::isBusy() const {
    // Serialisation failures and lock time-outs pass when tried again.
    return m_sqlState == QLatin1String("40001") || m_sqlState == QLatin1String("40P01") ||
           m_sqlState == QLatin1String("55P03");
}

PgResult::PgResult(pg_result *result)
    : m_result(result) {}

PgResult::~PgResult() {
    if (m_result)
        PQclear(m_result);
}

PgResult::PgResult(PgResult &&other) noexcept
    : m_result(std::exchange(other.m_result, nullptr)) {}

int PgResult::rows() const {
    return PQntuples(m_result);
}

int PgResult::columns() const {
    return PQnfields(m_result);
}

QString PgResult::text(int row, int column) const {
    return QString::fromUtf8(PQgetvalue(m_result, row, column));
}

int PgResult::changed() const {
    return QByteArray(PQcmdTuples(m_result)).toInt();
}

PgConnection::PgConnection(const QString &address, int lockWaitMs)
    : m_address(address)
    , m_shownAddress(addressWithoutPassword(address)) {
    // Whatever else shows a text that quotes it (a log line) masks it as well.
    for (const QString &password : passwordsIn(address))
        SecretText::remember(password);
    // The address comes last so that what it says wins over these defaults.
    // The keepalives and the user time-out notice a silent network (a cut
    // cable) within half a minute instead of the system's two hours.
    const QByteArray dbname = address.trimmed().toUtf8();
    const char *keywords[] = {
        "connect_timeout",     "client_encoding",  "application_name", "keepalives", "keepalives_idle",
        "keepalives_interval", "keepalives_count", "tcp_user_timeout", "dbname",     nullptr};
    const char *values[] = {"10", "UTF8",  "quorvant",         "1",    "10", "5",
                            "3",  "30000", dbname.constData(), nullptr};
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (!m_conn)
        throw PgException(QStringLiteral("内存不足"), true);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString reason = connectionFailureReason(
            withoutAddressPassword(QString::fromUtf8(PQerrorMessage(m_conn)), m_address));
        PQfinish(m_conn);
        m_conn = nullptr;
        throw PgException(reason, true);
    }
    // Notices (a table that already exists) are no concern of the user's.
    PQsetNoticeProcessor(
        m_conn, [](void *, const char *) {}, nullptr);
    try {
        boundSession(lockWaitMs);
    } catch (...) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw;
    }
}

void PgConnection::boundSession(int lockWaitMs) {
    // One round trip. A setting the address gave in its options (or PGOPTIONS)
    // comes from the client: that one is the user's choice and stays.
    exec(
        QStringLiteral(
            "SELECT set_config(s.name, v.setting, false) FROM (VALUES ('lock_timeout', ?), "
            "('idle_in_transaction_session_timeout', ?), ('statement_timeout', ?), "
            "('tcp_keepalives_idle', '10'), ('tcp_keepalives_interval', '5'), ('tcp_keepalives_count', '3'), "
            "('tcp_user_timeout', '30000')) AS v(name, setting) "
            "JOIN pg_settings s ON s.name = v.name WHERE s.source <> 'client'"),
        {QString::number(lockWaitMs), QString::number(idleTransactionMs), QString::number(statementMs)});
}

PgConnection::~PgConnection() {
    if (m_conn)
        PQfinish(m_conn);
}

bool PgConnection::isOpen() const {
    return m_conn && !m_lost && PQstatus(m_conn) == CONNECTION_OK;
}

PgResult PgConnection::exec(const QString &sql, const QVariantList &params) {
    QByteArrayList texts;
    std::vector<const char *> values;
    texts.reserve(params.size());
    values.reserve(size_t(params.size()));
    for (const QVariant &param : params) {
        if (param.isNull()) {
            values.push_back(nullptr);
            continue;
        }
        texts.append(parameterText(param));
        values.push_back(texts.last().constData());
    }
    PgResult result(PQexecParams(m_conn, numberedPlaceholders(sql).constData(), int(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(result.m_result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    const char *primary = PQresultErrorField(result.m_result, PG_DIAG_MESSAGE_PRIMARY);
    const char *state = PQresultErrorField(result.m_result, PG_DIAG_SQLSTATE);
    // The server answers every statement it refuses with a SQLSTATE: a failure
    // without one happened on the way (the server went, the network broke).
    const bool lost = PQstatus(m_conn) != CONNECTION_OK || !state;
    const QString message =
        withoutAddressPassword(primary ? firstLine(primary) : firstLine(PQerrorMessage(m_conn)), m_address);
    if (lost) {
        m_lost = true;
        throw PgException(QStringLiteral("与共享库（%1）的连接已断开：%2").arg(m_shownAddress, message),
                          true);
    }
    throw PgException(message, false, QString::fromLatin1(state));
}

QString connectionFailureReason(const QString &libpqMessage) {
    const QString text = libpqMessage.trimmed();
    struct Known {
        const char *said;
        const char *reason;
    };
    static const Known known[] = {
        {"password authentication failed", "用户名或密码不对"},
        {"no password supplied", "没有提供密码（可写在 ~/.pgpass 或 PGPASSWORD 中）"},
        {"Connection refused", "数据库服务器没有运行或地址不对"},
        {"No such file or directory", "数据库服务器没有运行或地址不对"},
        {"could not translate host name", "找不到该主机名"},
        {"timeout expired", "连接超时"},
        {"invalid connection option", "地址中有无法识别的参数"},
        {"invalid URI", "地址格式不对"},
        {"invalid percent-encoded token", "地址格式不对"},
        {"missing \"=\"", "地址格式不对"},
        {"unterminated quoted string", "地址格式不对"},
        {"invalid integer value", "地址格式不对"},
    };
    // database "x" does not exist, role "y" does not exist
    static const QRegularExpression missing(QStringLiteral("\\b(database|role) \"([^\"]*)\" does not exist"));
    if (const QRegularExpressionMatch m = missing.match(text); m.hasMatch())
        return (m.captured(1) == QLatin1String("database") ? QStringLiteral("数据库不存在：")
                                                           : QStringLiteral("用户不存在：")) +
               m.captured(2);
    for (const Known &k : known) {
        if (text.contains(QLatin1String(k.said), Qt::CaseInsensitive))
            return QString::fromUtf8(k.reason);
    }
    return firstLine(text.toUtf8().constData());
}
