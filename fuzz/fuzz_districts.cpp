// getDistrictsOfCity on division lists read through loadDivisionLines (GBK bytes
// from the fuzzer) and on the bundled list, for any city name.
// Input: a flag byte, the city name in UTF-8 up to the first line end, then the
// division list as GBK bytes.
#include "FuzzSupport.h"

#include "places/DistrictExpansion.h"
#include "places/DivisionList.h"

#include <QFile>
#include <QTemporaryDir>

using namespace quorvant::fuzz;

namespace {

void checkNames(const QStringList &names, const QStringList &lines, bool allLevels, const QString &city) {
    check(names.size() <= 2 * lines.size(), "more names than lines", city);
    for (const QString &name : names) {
        check(!name.isEmpty(), "empty district name", city);
        check(name == name.trimmed(), "district name not trimmed", name);
        check(!name.contains(QStringLiteral("市辖区")), "a 市辖区 entry came through", name);
        check(allLevels || name.endsWith(QStringLiteral("区")), "a county without all levels", name);
        bool found = false;
        for (const QString &line : lines) {
            if (line.contains(name)) {
                found = true;
                break;
            }
        }
        check(found, "a name that is in no line", name);
    }
}

const QStringList &bundledLines() {
    static const QStringList lines = [] {
        QTemporaryDir dir;
        check(dir.isValid(), "no temporary folder");
        writeDivisionFileIfMissing(dir.path());
        const std::optional<QStringList> read = loadDivisionLines(divisionFilePath(dir.path()));
        check(read && read->size() > 3000, "bundled division list not readable");
        return *read;
    }();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ensureCoreApplication();
    static QTemporaryDir dir;
    if (size == 0) {
        return 0;
    }
    const bool allLevels = data[0] & 1;
    const bool bundled = data[0] & 2;
    const QByteArray rest = toBytes(data + 1, size - 1);
    const qsizetype lineEnd = rest.indexOf('\n');
    const QString city = QString::fromUtf8(lineEnd < 0 ? rest : rest.left(lineEnd));
    if (city.isEmpty()) {
        return 0; // the run controller never asks for an empty name
    }

    if (bundled) {
        checkNames(getDistrictsOfCity(city, bundledLines(), allLevels), bundledLines(), allLevels, city);
        return 0;
    }
    const QString path = divisionFilePath(dir.path());
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the division file");
        file.write(lineEnd < 0 ? QByteArray() : rest.mid(lineEnd + 1));
    }
    QString error;
    const std::optional<QStringList> lines = loadDivisionLines(path, &error);
    check(lines.has_value(), "division file not readable", error);
    for (const QString &line : *lines) {
        check(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
              "line end left in a line", line);
    }
    checkNames(getDistrictsOfCity(city, *lines, allLevels), *lines, allLevels, city);
    return 0;
}
