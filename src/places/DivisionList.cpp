#include "places/DivisionList.h"

#include "util/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>

// The resource sits in a static library: without an explicit reference the linker
// would drop it. Q_INIT_RESOURCE has to be used outside any namespace.
static void registerDivisionResource() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(cityarea);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

QStringList splitLines(const QString &text) {
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (normalised.isEmpty())
        return {};
    // The last line carries a line end too; it does not start another line.
    if (normalised.endsWith(QLatin1Char('\n')))
        normalised.chop(1);
    return normalised.split(QLatin1Char('\n'));
}

// The text of a file that starts with a UTF-8 byte-order mark, or that holds
// non-ASCII bytes and is valid UTF-8 throughout; nothing otherwise.
std::optional<QString> decodeUtf8(const QByteArray &bytes) {
    static const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    const bool marked = bytes.startsWith(bom);
    if (!marked && std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return std::nullopt;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(marked ? bytes.mid(bom.size()) : bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

void setError(QString *error, const QString &message) {
    if (error)
        *error = message;
}

} // namespace

QString divisionFilePath(const QString &folder) {
    return QDir(folder).filePath(QStringLiteral("cityarea.txt"));
}

bool writeDivisionFileIfMissing(const QString &folder) {
    const QString path = divisionFilePath(folder);
    if (QFile::exists(path))
        return false;
    registerDivisionResource();
    return saveResourceToFile(QStringLiteral("cityarea"), QStringLiteral("prd"), path);
}

std::optional<QStringList> loadDivisionLines(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法打开文件 \"%1\"。%2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // A list edited and saved by a current editor is usually UTF-8. GBK text with
    // Chinese in it is practically never valid UTF-8, so such a file is read as UTF-8.
    if (const std::optional<QString> utf8 = decodeUtf8(bytes))
        return splitLines(*utf8);
    QStringDecoder gbk("GBK");
    if (!gbk.isValid()) {
        setError(
            error,
            QStringLiteral("无法读取文件 \"%1\"：缺少 GBK 解码器。").arg(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    return splitLines(gbk.decode(bytes));
}
