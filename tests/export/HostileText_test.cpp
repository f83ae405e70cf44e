#include "ExternalReaders.h"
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

struct HostileText {
    QString text;
    QString inCsv; // in the CSV file, where a text that would start a formula is marked
};

const HostileText hostileTexts[] = {
    {QStringLiteral(";x;y\\,z"), {}},                  // vCard component and escape characters
    {QStringLiteral("a,b;c\\d"), {}},                  //
    {QStringLiteral("before\u0000after"), {}},         // a NUL inside
    {QStringLiteral("_x0041_"), {}},                   // the workbook's own escape form, literally
    {QStringLiteral("_x0041_x0042_"), {}},             // two of them sharing a "_"
    {QStringLiteral("=1+1"), QStringLiteral("'=1+1")}, // would start a formula
    {QStringLiteral("+86 10 1234"), QStringLiteral("'+86 10 1234")},   //
    {QStringLiteral("-5"), {}},                                        // a number, which computes nothing
    {QStringLiteral("-A1"), QStringLiteral("'-A1")},                   //
    {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},         //
    {QStringLiteral("\t=tab first"), QStringLiteral("'\t=tab first")}, //
    {QStringLiteral("店\"引号\"'单'"), {}},                            //
};

// The phone shapes a spreadsheet would turn into numbers, dates or sums.
const QString phoneShapes[] = {
    QStringLiteral("13800000001"),    QStringLiteral("13800000001 13900000002"),
    QStringLiteral("02080000001"),    QStringLiteral("020-80000001"),
    QStringLiteral("(020)80000001"),  QStringLiteral("+86-20-80000001"),
    QStringLiteral("+8613800000001"), QStringLiteral("0755-8888-1234"),
    QStringLiteral("2020-1-2"),
};

struct SheetCell {
    QString text;
    bool quoted; // LibreOffice quotes text cells only: a number or a formula's result is bare
};

// The first sheet of a file as LibreOffice Calc opens it, through its own CSV
// export (UTF-8, every text cell quoted). A CSV file is opened as a double
// click would, in UTF-8: numbers, dates and formulas recognised and computed,
// as Excel does.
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

class HostileTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const HostileText &hostile : hostileTexts) {
            StoredListing l = ListingDatabase::numbered(1);
            l.title = hostile.text;
            l.address = hostile.text;
            l.city = hostile.text;
            l.keyword = hostile.text;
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
        const QString text = hostileTexts[i].text.trimmed();
        const QJsonArray &card = cards[i];
        EXPECT_EQ(card[0].toString(), text) << "FN of " << i;
        EXPECT_EQ(card[1].toString(), text) << "N of " << i;
        EXPECT_EQ(card[2].toString(), text) << "ORG of " << i;
        EXPECT_EQ(card[3].toString(), text) << "street of " << i;
        EXPECT_EQ(card[4].toString(), text) << "city of " << i;
    }
}

TEST_F(HostileTextTest, CalcReadsEveryWorkbookTextBackAsTextAndNoFormula) {
    const QList<QList<SheetCell>> rows = readWithCalc(exportTo("all.xlsx"));
    ASSERT_EQ(rows.size(), qsizetype(std::size(hostileTexts)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QList<SheetCell> &row = rows[i];
        ASSERT_GE(row.size(), 7) << i;
        for (int column : {1, 2, 3, 4, 5, 6}) // title, both phones, address, city, keyword
            EXPECT_TRUE(row[column].quoted) << "not text: row " << i << " column " << column;
        for (int column : {1, 4, 5, 6})
            EXPECT_EQ(row[column].text, hostileTexts[i].text) << "row " << i << " column " << column;
        EXPECT_EQ(row[3].text, QStringLiteral("020-80000001")) << "the landline as collected";
    }
}

// The CSV holds every text whole; one that would start a formula is marked.
// Opened as a double click opens it, no cell turns into a formula or loses a
// character, except a NUL: Calc drops it while reading CSV text.
TEST_F(HostileTextTest, CsvHoldsEveryTextAndCalcOpensItWithoutFormulas) {
    const QString file = exportTo("all.csv");
    const QList<QJsonArray> records = readBack("read_csv.py", file);
    const QList<QList<SheetCell>> rows = readWithCalc(file);
    ASSERT_EQ(records.size(), qsizetype(std::size(hostileTexts)));
    ASSERT_EQ(rows.size(), qsizetype(std::size(hostileTexts)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const HostileText &hostile = hostileTexts[i];
        const QString inFile = hostile.inCsv.isNull() ? hostile.text : hostile.inCsv;
        ASSERT_GE(records[i].size(), 7) << i;
        ASSERT_GE(rows[i].size(), 7) << i;
        for (int column : {1, 4, 5, 6}) {
            EXPECT_EQ(records[i][column].toString(), inFile) << "row " << i << " column " << column;
            EXPECT_EQ(rows[i][column].text, QString(inFile).remove(QChar(u'\0')))
                << "row " << i << " column " << column;
        }
    }
}

// Every phone shape stays text with every digit, in the workbook as collected
// and in the CSV after the tab that keeps it text.
TEST(PhoneCells, CalcKeepsEveryPhoneAsText) {
    ListingDatabase db;
    for (const QString &phone : phoneShapes) {
        StoredListing l = ListingDatabase::numbered(1);
        l.mobile = phone;
        l.phone = phone;
        db.add(l);
    }
    for (const char *name : {"phones.xlsx", "phones.csv"}) {
        const QString file = db.file(QLatin1String(name));
        ASSERT_TRUE(exportListings(db.path(), file).ok());
        const QList<QList<SheetCell>> rows = readWithCalc(file);
        ASSERT_EQ(rows.size(), qsizetype(std::size(phoneShapes))) << name;
        const QString mark = file.endsWith(QLatin1String(".csv")) ? QStringLiteral("\t") : QString();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            ASSERT_GE(rows[i].size(), 4) << name << " row " << i;
            for (int column : {2, 3}) {
                EXPECT_TRUE(rows[i][column].quoted)
                    << name << ": not text: row " << i << " column " << column;
                EXPECT_EQ(rows[i][column].text, mark + phoneShapes[i]) << name << " row " << i;
            }
        }
    }
}

} // namespace
