#include "export/VCard.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A card with two 3.0 contacts at a fixed revision time.
class TwoContactCard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const QString &name : {QStringLiteral("张三"), QStringLiteral("李四")}) {
            TvContact &c = card.vContacts.Add();
            c.FirstName = name;
            c.Updated = QDateTime(QDate(2018, 3, 5), QTime(9, 7, 2));
        }
    }

    static QByteArray contactText(const char *name) {
        return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:") + name + ";;;;\r\nFN:" + name +
               " \r\nREV:2018-03-05T09:07:02Z\r\nEND:VCARD";
    }

    static QByteArray readFile(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
    TvCard card;
};

} // namespace

TEST_F(TwoContactCard, StreamGetsEachContactEndedByCrLf) {
    QBuffer buffer;
    buffer.setData("old content that must go");
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    card.SaveToStream(buffer);
    EXPECT_EQ(buffer.data(), contactText("张三") + "\r\n" + contactText("李四") + "\r\n");
}

TEST_F(TwoContactCard, StringGetsEachContactEndedByCrLf) {
    EXPECT_EQ(card.SaveToString().toUtf8(), contactText("张三") + "\r\n" + contactText("李四") + "\r\n");
}

TEST_F(TwoContactCard, FileReplacesOldContentWithUtf8WithoutByteOrderMark) {
    const QString path = dir.filePath(QStringLiteral("contacts.vcf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();

    card.SaveToFile(path);
    EXPECT_EQ(readFile(path), contactText("张三") + "\r\n" + contactText("李四") + "\r\n");
}

TEST_F(TwoContactCard, OneContactFileHoldsOnlyThatContact) {
    const QString path = dir.filePath(QStringLiteral("one.vcf"));
    card.SaveToFile(path, card.vContacts[1]);
    // Qt takes the local 8-bit encoding to be UTF-8 on Linux.
    EXPECT_EQ(readFile(path), contactText("李四") + "\r\n");
}

TEST_F(TwoContactCard, UncreatableFileRaisesForTheCardAndStaysQuietForOneContact) {
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A regular file cannot hold other files, whoever runs the test.
    const QString impossible = dir.filePath(QStringLiteral("plain/contacts.vcf"));

    EXPECT_THROW(card.SaveToFile(impossible), TvCardError);
    EXPECT_NO_THROW(card.SaveToFile(impossible, card.vContacts[0]));
    EXPECT_FALSE(QFile::exists(impossible));
}

TEST_F(TwoContactCard, StreamNotOpenForWritingRaises) {
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_THROW(card.SaveToStream(buffer), TvCardError);
}

TEST(VCardContacts, KeepTheirOrderWhenInserted) {
    TvContactsCollection contacts;
    contacts.Add().FirstName = QStringLiteral("b");
    contacts.Insert(0).FirstName = QStringLiteral("a");
    contacts.Add().FirstName = QStringLiteral("c");
    QStringList names;
    for (const TvContact &c : contacts)
        names.append(c.FirstName);
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(contacts.Count(), 3);
}
