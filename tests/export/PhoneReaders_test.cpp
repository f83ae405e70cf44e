#include "ExternalReaders.h"
#include "ListingDatabase.h"
#include "export/ExportColumns.h"
#include "export/ListingExport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// One table of phone fields, as intake stores them and as hand-made rows hold
// them, exported to every format and read back by readers that are not ours:
// vobject for the cards, Python's csv module, LibreOffice Calc and Gnumeric
// for the CSV files, Calc for the workbook and the geojson library for the map.
namespace {

enum class Field { Mobile, Landline };

struct PhoneCase {
    const char *name;
    Field field;
    QString stored;
    QStringList numbers; // one TEL each on the card
    // What Gnumeric makes of the spreadsheet form's cell: it drops the tab
    // before a text it can read as a number or a date, and keeps it otherwise.
    QString inGnumeric;
    const char *gnumericKind;
};

QString tabbed(const QString &text) {
    return QLatin1Char('\t') + text;
}

const PhoneCase phoneCases[] = {
    {"Mobile", Field::Mobile, "13800138000", {"13800138000"}, "13800138000", "number"},
    {"SeveralMobiles",
     Field::Mobile,
     "13800138000 13900139000",
     {"13800138000", "13900139000"},
     tabbed("13800138000 13900139000"),
     "text"},
    {"MobileWithBlanks",
     Field::Mobile,
     "+86 138 0013 8000",
     {"+86 138 0013 8000"},
     tabbed("+86 138 0013 8000"),
     "text"},
    // Intake finds no mobile in it and keeps it with the landlines.
    {"MobileWithBlanksAsLandline",
     Field::Landline,
     "+86 138 0013 8000",
     {"+86 138 0013 8000"},
     tabbed("+86 138 0013 8000"),
     "text"},
    {"CountryCode", Field::Mobile, "+8613800138000", {"+8613800138000"}, "8613800138000", "number"},
    {"LandlineWithHyphen",
     Field::Landline,
     "0755-88881234",
     {"0755-88881234"},
     tabbed("0755-88881234"),
     "text"},
    {"LandlineWithoutHyphen", Field::Landline, "075588881234", {"075588881234"}, "75588881234", "number"},
    {"LandlineInGroups",
     Field::Landline,
     "0755 8888 1234",
     {"0755 8888 1234"},
     tabbed("0755 8888 1234"),
     "text"},
    {"Brackets", Field::Landline, "(0756)2212345", {"(0756)2212345"}, tabbed("(0756)2212345"), "text"},
    {"Extension",
     Field::Landline,
     "0755-88881234-801",
     {"0755-88881234-801"},
     tabbed("0755-88881234-801"),
     "text"},
    {"TwoLandlines",
     Field::Landline,
     "0755-88881234 0755-88885678",
     {"0755-88881234", "0755-88885678"},
     tabbed("0755-88881234 0755-88885678"),
     "text"},
    {"CountryAndAreaCode",
     Field::Landline,
     "+86-20-80000001",
     {"+86-20-80000001"},
     tabbed("+86-20-80000001"),
     "text"},
    {"DateLike", Field::Landline, "2020-1-2", {"2020-1-2"}, "43832", "date"},
};

constexpr qsizetype caseCount = qsizetype(std::size(phoneCases));

int columnOf(Field field) {
    return field == Field::Mobile ? exportcolumns::Mobile : exportcolumns::Landline;
}

std::string rowName(qsizetype i) {
    return phoneCases[i].name;
}

class PhoneTable : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < caseCount; ++i) {
            StoredListing l = ListingDatabase::numbered(i + 1);
            l.mobile = phoneCases[i].field == Field::Mobile ? phoneCases[i].stored : QString();
            l.phone = phoneCases[i].field == Field::Landline ? phoneCases[i].stored : QString();
            db.add(l);
            listings.append(l);
        }
    }
    QString exportTo(const char *name, CsvForm form = CsvForm::Spreadsheet) {
        return db.exportTo(name, form);
    }
    ListingDatabase db;
    QList<StoredListing> listings;
};

// Values compared as text, so that a failure shows them.
std::string shown(const QJsonArray &values) {
    return QJsonDocument(values).toJson(QJsonDocument::Compact).toStdString();
}
std::string shown(const QString &text) {
    return text.toStdString();
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A phone imports each number as one dialable entry: never a number cut at
// its blanks, never two numbers in one entry.
TEST_F(PhoneTable, VCardHasOneTelPerNumber) {
    const QList<QJsonArray> cards = readBack("read_vcf.py", exportTo("phones.vcf"));
    ASSERT_EQ(cards.size(), caseCount);
    for (qsizetype i = 0; i < caseCount; ++i) {
        const QString type =
            phoneCases[i].field == Field::Mobile ? QStringLiteral("CELL") : QStringLiteral("VOICE");
        QJsonArray expected;
        for (const QString &number : phoneCases[i].numbers)
            expected.append(QJsonArray{type, number});
        EXPECT_EQ(shown(cards[i][6].toArray()), shown(expected)) << rowName(i);
    }
}

// Every line of the file ends in CR LF: no LF alone, no CR alone.
TEST_F(PhoneTable, VCardLinesEndInCrLf) {
    const QString fault = vcardLineFault(readFile(exportTo("phones.vcf")));
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
}

// The spreadsheet form as LibreOffice opens it on a double click: every phone
// text, every digit, after the tab that keeps it text.
TEST_F(PhoneTable, CalcKeepsTheSpreadsheetFormsPhonesAsText) {
    const QList<QList<SheetCell>> rows = readWithCalc(exportTo("phones.csv"));
    ASSERT_EQ(rows.size(), caseCount);
    for (qsizetype i = 0; i < caseCount; ++i) {
        const int column = columnOf(phoneCases[i].field);
        ASSERT_GT(rows[i].size(), column) << rowName(i);
        EXPECT_TRUE(rows[i][column].quoted) << rowName(i) << ": not text";
        EXPECT_EQ(shown(rows[i][column].text), shown(tabbed(phoneCases[i].stored))) << rowName(i);
    }
}

// Gnumeric does not keep the tab's promise: what it can read as a number or
// a date it turns into one (the leading 0 and the "+" lost), the rest keeps
// the tab as its first character. The README says so.
TEST_F(PhoneTable, GnumericTurnsSomeOfTheSpreadsheetFormsPhonesIntoNumbers) {
    const QList<QList<GnumericCell>> rows = readWithGnumeric(exportTo("phones.csv"));
    ASSERT_EQ(rows.size(), caseCount);
    for (qsizetype i = 0; i < caseCount; ++i) {
        const int column = columnOf(phoneCases[i].field);
        ASSERT_GT(rows[i].size(), column) << rowName(i);
        EXPECT_EQ(shown(rows[i][column].kind), phoneCases[i].gnumericKind) << rowName(i);
        EXPECT_EQ(shown(rows[i][column].text), shown(phoneCases[i].inGnumeric)) << rowName(i);
    }
}

// A program that imports the import form gets every value as stored, the
// headers too: no tab, no apostrophe, no byte-order mark before the first header.
TEST_F(PhoneTable, ImportFormHoldsEveryValueAsStored) {
    const QList<QJsonArray> records =
        readBack("read_csv_as_data.py", exportTo("phones.csv", CsvForm::Import));
    ASSERT_EQ(records.size(), caseCount + 1);
    QJsonArray headers;
    for (const QString &header : exportcolumns::headers())
        headers.append(header);
    EXPECT_EQ(shown(records[0]), shown(headers));
    for (qsizetype i = 0; i < caseCount; ++i) {
        QJsonArray expected;
        for (const QString &cell : exportcolumns::cells(i + 1, listings[i]))
            expected.append(cell);
        EXPECT_EQ(shown(records[i + 1]), shown(expected)) << rowName(i);
        EXPECT_EQ(shown(records[i + 1][columnOf(phoneCases[i].field)].toString()),
                  shown(phoneCases[i].stored))
            << rowName(i);
    }
}

// The workbook's phone cells are text as stored, and so are the map file's properties.
TEST_F(PhoneTable, WorkbookAndMapFileHoldThePhonesAsStored) {
    const QList<QList<SheetCell>> rows = readWithCalc(exportTo("phones.xlsx"));
    ASSERT_EQ(rows.size(), caseCount);
    const QJsonObject map =
        QJsonDocument::fromJson(runReader("read_geojson.py", exportTo("phones.geojson"))).object();
    const QJsonArray features = map[QStringLiteral("features")].toArray();
    ASSERT_EQ(features.size(), caseCount);
    for (qsizetype i = 0; i < caseCount; ++i) {
        const int column = columnOf(phoneCases[i].field);
        ASSERT_GT(rows[i].size(), column) << rowName(i);
        EXPECT_TRUE(rows[i][column].quoted) << rowName(i) << ": not text";
        EXPECT_EQ(shown(rows[i][column].text), shown(phoneCases[i].stored)) << rowName(i);
        const QJsonObject properties = features[i].toArray()[2].toObject();
        EXPECT_EQ(shown(properties[exportcolumns::headers()[column]].toString()), shown(phoneCases[i].stored))
            << rowName(i);
    }
}
