#include "ListingDatabase.h"
#include "export/ListingExport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Texts that have broken exports before, each exported and read back by a
// reader of that format that is not ours: Debian's vobject for vCard, and
// LibreOffice Calc for the workbook.
namespace {

const QString hostileTexts[] = {
    QStringLiteral(";x;y\\,z"),          // vCard component and escape characters
    QStringLiteral("a,b;c\\d"),          //
    QStringLiteral("before\u0000after"), // a NUL inside
    QStringLiteral("_x0041_"),           // the workbook's own escape form, literally
    QStringLiteral("_x0041_x0042_"),     // two of them sharing a "_"
    QStringLiteral("=1+1"),              // would start a formula
    QStringLiteral("+86 10 1234"),       //
    QStringLiteral("-5"),                //
    QStringLiteral("@SUM(A1)"),          //
    QStringLiteral("\t=tab first"),      //
    QStringLiteral("店\"引号\"'单'"),    //
};

// One JSON list per line of the reader's output; empty when it failed.
QList<QJsonArray> readBack(const char *reader, const QString &file) {
    QProcess process;
    process.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(QUORVANT_SOURCE_DIR "/tests/export/readers/") + QLatin1String(reader), file});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << reader << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    QList<QJsonArray> rows;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            rows.append(QJsonDocument::fromJson(line).array());
    }
    return rows;
}

struct SheetCell {
    QString text;
    bool quoted; // LibreOffice quotes text cells only: a number or a formula's result is bare
};

// The first sheet of a workbook as LibreOffice Calc reads it, through its own
// CSV export (UTF-8, every text cell quoted).
QList<QList<SheetCell>> readWithCalc(const QString &workbook) {
    QTemporaryDir out;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), out.path()); // a profile of its own
    process.setProcessEnvironment(env);
    process.start(
        QStringLiteral("soffice"),
        {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,1"),
         QStringLiteral("--outdir"), out.path(), workbook});
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "LibreOffice did not finish";
        return {};
    }
    const QStringList written = QDir(out.path()).entryList({QStringLiteral("*.csv")});
    QFile file(QDir(out.path()).filePath(written.value(0)));
    if (written.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "LibreOffice wrote no table: " << process.readAll().toStdString();
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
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

class HostileTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString &text : hostileTexts) {
            StoredListing l = ListingDatabase::numbered(1);
            l.title = text;
            l.address = text;
            l.city = text;
            db.add(l);
        }
    }
    QString exportTo(const char *name) {
        const QString file = db.file(QLatin1String(name));
        const ExportResult result = exportListings(db.path(), file);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return file;
    }
    ListingDatabase db;
};

TEST_F(HostileTextTest, VCardReaderGivesBackEveryText) {
    const QList<QJsonArray> cards = readBack("read_vcf.py", exportTo("all.vcf"));
    ASSERT_EQ(cards.size(), qsizetype(std::size(hostileTexts)));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // A contact's texts are trimmed of blanks around them, tabs included.
        const QString text = hostileTexts[i].trimmed();
        const QJsonArray &card = cards[i];
        EXPECT_EQ(card[0].toString(), text) << "FN of " << i;
        EXPECT_EQ(card[1].toString(), text) << "N of " << i;
        EXPECT_EQ(card[2].toString(), text) << "ORG of " << i;
        EXPECT_EQ(card[3].toString(), text) << "street of " << i;
        EXPECT_EQ(card[4].toString(), text) << "city of " << i;
    }
}

TEST_F(HostileTextTest, CalcReadsEveryTextBackAsTextAndNoFormula) {
    const QList<QList<SheetCell>> rows = readWithCalc(exportTo("all.xlsx"));
    ASSERT_EQ(rows.size(), qsizetype(std::size(hostileTexts)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QList<SheetCell> &row = rows[i];
        ASSERT_GE(row.size(), 6) << i;
        for (int column : {1, 2, 3, 4, 5}) // title, both phones, address, city
            EXPECT_TRUE(row[column].quoted) << "not text: row " << i << " column " << column;
        EXPECT_EQ(row[1].text, hostileTexts[i]) << "title of " << i;
        EXPECT_EQ(row[4].text, hostileTexts[i]) << "address of " << i;
        EXPECT_EQ(row[5].text, hostileTexts[i]) << "city of " << i;
        EXPECT_EQ(row[3].text, QStringLiteral("020-80000001")) << "the landline as collected";
    }
}

} // namespace
