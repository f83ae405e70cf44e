#include "ListingDatabase.h"
#include "ZipArchive.h"
#include "export/ListingExport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A workbook exported from two listings, opened as its zip entries.
class ExportedWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.dir().isValid());
        StoredListing first = ListingDatabase::numbered(1);
        first.mobile = QStringLiteral("13812345678");
        first.phone = QStringLiteral("02087654321");
        first.title = QStringLiteral("老王<川菜>&馆");
        db.add(first);
        db.add(ListingDatabase::numbered(2));
        const QString path = db.file(QStringLiteral("out.xlsx"));
        const ExportResult result = exportListings(db.path(), path);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        entries = readZipEntries(path);
        ASSERT_FALSE(entries.isEmpty()) << "not a readable zip";
        sheet = QString::fromUtf8(entries.value(QStringLiteral("xl/worksheets/sheet1.xml")));
        ASSERT_FALSE(sheet.isEmpty());
    }

    // The XML of one cell, e.g. "C2".
    QString cell(const QString &reference) const {
        const QRegularExpression pattern(QStringLiteral("<c r=\"%1\"[^>]*(/>|>.*?</c>)").arg(reference));
        return pattern.match(sheet).captured(0);
    }

    // The text of a cell written as an inline string.
    QString inlineText(const QString &reference) const {
        const QRegularExpression pattern(QStringLiteral("<is><t[^>]*>(.*?)</t></is>"));
        return pattern.match(cell(reference)).captured(1);
    }

    ListingDatabase db;
    QMap<QString, QByteArray> entries;
    QString sheet;
};

} // namespace

TEST_F(ExportedWorkbook, HasOneSheetNamedForTheResults) {
    const QString workbook = QString::fromUtf8(entries.value(QStringLiteral("xl/workbook.xml")));
    EXPECT_EQ(workbook.count(QStringLiteral("<sheet ")), 1);
    EXPECT_TRUE(workbook.contains(QStringLiteral("<sheet name=\"采集结果\""))) << workbook.toStdString();
}

TEST_F(ExportedWorkbook, HeaderRowNamesEveryColumnInBold) {
    const QStringList expected = {QStringLiteral("编号"),   QStringLiteral("标题名称"),
                                  QStringLiteral("手机"),   QStringLiteral("座机"),
                                  QStringLiteral("地址"),   QStringLiteral("城市"),
                                  QStringLiteral("关键字"), QStringLiteral("数据源"),
                                  QStringLiteral("坐标"),   QStringLiteral("网址")};
    const QString columns = QStringLiteral("ABCDEFGHIJ");
    const QString styles = QString::fromUtf8(entries.value(QStringLiteral("xl/styles.xml")));
    for (int i = 0; i < expected.size(); ++i) {
        const QString reference = columns[i] + QStringLiteral("1");
        EXPECT_EQ(inlineText(reference), expected[i]) << reference.toStdString();
        // The header's style is the bold one: the cellXfs entry it names uses a font with <b/>.
        const QString style =
            QRegularExpression(QStringLiteral(" s=\"(\\d+)\"")).match(cell(reference)).captured(1);
        ASSERT_FALSE(style.isEmpty()) << reference.toStdString();
        const QString cellXfs = QRegularExpression(QStringLiteral("<cellXfs[^>]*>(.*?)</cellXfs>"),
                                                   QRegularExpression::DotMatchesEverythingOption)
                                    .match(styles)
                                    .captured(1);
        const QStringList xfs = cellXfs.split(QStringLiteral("<xf "), Qt::SkipEmptyParts);
        ASSERT_LT(style.toInt(), xfs.size());
        const int font = QRegularExpression(QStringLiteral("fontId=\"(\\d+)\""))
                             .match(xfs[style.toInt()])
                             .captured(1)
                             .toInt();
        const QStringList fonts = styles.split(QStringLiteral("<font>"));
        ASSERT_LT(font + 1, fonts.size());
        EXPECT_TRUE(
            fonts[font + 1].section(QStringLiteral("</font>"), 0, 0).contains(QStringLiteral("<b/>")));
    }
}

TEST_F(ExportedWorkbook, KeepsChineseTitleAndPhonesAsText) {
    EXPECT_EQ(inlineText(QStringLiteral("B2")), QStringLiteral("老王&lt;川菜&gt;&amp;馆"));
    for (const char *reference : {"C2", "D2"})
        EXPECT_TRUE(cell(QString::fromLatin1(reference)).contains(QStringLiteral("t=\"inlineStr\"")))
            << reference;
    EXPECT_EQ(inlineText(QStringLiteral("C2")), QStringLiteral("13812345678"));
    EXPECT_EQ(inlineText(QStringLiteral("D2")), QStringLiteral("02087654321"));
    EXPECT_EQ(inlineText(QStringLiteral("B3")), QStringLiteral("餐厅2"));
    // Stored as "餐饮 ", the blank the source searched with.
    EXPECT_EQ(inlineText(QStringLiteral("G3")), QStringLiteral("餐饮"));
}

TEST_F(ExportedWorkbook, NumbersRowsFromOne) {
    EXPECT_TRUE(cell(QStringLiteral("A2")).contains(QStringLiteral("<v>1</v>")))
        << cell(QStringLiteral("A2")).toStdString();
    EXPECT_TRUE(cell(QStringLiteral("A3")).contains(QStringLiteral("<v>2</v>")));
}

TEST_F(ExportedWorkbook, FreezesHeaderAndFiltersEveryRow) {
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pane ySplit=\"1\" topLeftCell=\"A2\"")))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<autoFilter ref=\"A1:J3\"/>")));
}

TEST_F(ExportedWorkbook, ColumnsAreAsWideAsTheirTexts) {
    // The width each column is given, by its 1-based number.
    const auto width = [this](int column) {
        const QRegularExpression pattern(
            QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"([0-9.]+)\"").arg(column));
        return pattern.match(sheet).captured(1).toDouble();
    };
    // Excel adds a few pixels of its own to a width: within one character.
    // "老王<川菜>&馆" shows as 5 wide and 3 narrow characters; "020-80000002" is 12 narrow.
    EXPECT_NEAR(width(2), 10 + 3 + 1, 1);
    EXPECT_NEAR(width(4), 12 + 1, 1);
    EXPECT_NEAR(width(5), 2 * 7 + 1 + 1, 1) << "广州市天河路1号";
    EXPECT_GE(width(1), 8) << "never narrower than the minimum";
}
