// Result intake: splitPhoneText on any phone text, and addRowToTable with fuzzed
// listings and options against a throw-away database. An accepted row must obey
// the filters, its phone columns must hold what the split found, and the same
// listing handed in again right after must be dropped as a duplicate.
#include "FuzzSupport.h"

#include "collect/InputParsing.h"
#include "collect/ListingTableModel.h"
#include "collect/ListingValues.h"
#include "collect/ResultIntake.h"
#include "collect/RunState.h"
#include "store/DBconn.h"
#include "store/ListingStore.h"
#include "util/TextHelpers.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace quorvant::fuzz;

namespace {

// What intake tells, and the options it is given, kept for the checks.
class QuietView : public IntakeOutput {
public:
    bool optNoLandline = false;
    bool optContactOnly = false;
    bool optDedupByPhone = false;
    QString panel1;
    QString counter = QStringLiteral("0");

    IntakeOptions options() const { return {optNoLandline, optContactOnly, optDedupByPhone}; }
    void intakeNote(const QString &text) override { panel1 = text; }
    void acceptedCountChanged(qint64 count) override { counter = QString::number(count); }
    void intakeFailed(const QString &message) override { panel1 = message; }
};

// A fresh database now and then keeps every input's cost about the same.
struct IntakeWorld {
    QTemporaryDir dir;
    QString path;
    RunState state;
    QuietView view;
    ListingTableModel grid;
    std::unique_ptr<ListingStore> store;
    std::unique_ptr<ResultIntake> intake;
    int uses = 0;

    IntakeWorld() {
        check(dir.isValid(), "no temporary folder");
        path = dir.filePath(QStringLiteral("dwz.db"));
        reset();
    }

    void reset() {
        intake.reset();
        store.reset();
        QFile::remove(path);
        DBconn(path).initDB();
        store = std::make_unique<ListingStore>(path);
        intake = std::make_unique<ResultIntake>(state, view, grid, *store);
        intake->clearGrid();
        uses = 0;
    }
};

const QRegularExpression &mobileToken() {
    static const QRegularExpression pattern(QStringLiteral("^1[0-9]{10}$"));
    return pattern;
}

void checkSplit(const QString &phoneText) {
    const SplitPhones split = splitPhoneText(phoneText);
    const QStringList mobiles = split.mobiles.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    check(split.mobiles.isEmpty() || split.mobiles.endsWith(QLatin1Char(' ')), "mobiles not blank-terminated",
          split.mobiles);
    check(mobiles.join(QLatin1Char(' ')) + (mobiles.isEmpty() ? QString() : QStringLiteral(" ")) ==
              split.mobiles,
          "mobiles not single-blank separated", split.mobiles);
    for (const QString &mobile : mobiles) {
        check(mobileToken().match(mobile).hasMatch(), "mobile is not 1 and ten digits", mobile);
        check(phoneText.contains(mobile), "mobile not in the phone text", phoneText);
    }
    if (mobiles.isEmpty()) {
        QString normalised = phoneText;
        for (const char16_t separator : {u',', u'，', u';', u'|', u'/'}) {
            normalised.replace(QChar(separator), QLatin1Char(' '));
        }
        normalised.replace(QLatin1Char('('), QStringLiteral(" ("));
        check(split.landlines == trimBlanks(normalised), "landline part lost characters", phoneText);
    }
}

void checkIntake(IntakeWorld &world, FuzzedDataProvider &provider) {
    if (++world.uses > 3000) {
        world.reset();
    }
    QuietView &view = world.view;
    view.optNoLandline = provider.ConsumeBool();
    view.optContactOnly = provider.ConsumeBool();
    view.optDedupByPhone = provider.ConsumeBool();
    world.intake->setOptions(view.options());
    world.state.dituType = provider.ConsumeIntegralInRange(1, 7);
    world.state.excludeList = parseExcludeWords(takeText(provider, 16));

    const QString title = takeText(provider, 32);
    const QString phone = takeText(provider, 48);
    const QString address = takeText(provider, 32);
    const QString x = takeText(provider, 12);
    const QString y = takeText(provider, 12);

    auto add = [&] {
        world.intake->addRowToTable(title, phone, address, QStringLiteral("广州市"), QStringLiteral("餐饮 "),
                                    x, y, QString());
    };
    const int before = view.counter.toInt();
    add();
    check(world.state.lastTitle == title, "lastTitle not the title handed in", title);
    const int after = view.counter.toInt();
    check(after == before || after == before + 1, "counter moved by more than one");
    if (after == before) {
        return;
    }

    const int row = world.intake->filledRows();
    const QString shownTitle = world.grid.cell(row, 2);
    const QString mobiles = world.grid.cell(row, 3);
    const QString landlines = world.grid.cell(row, 4);
    check(!shownTitle.isEmpty() && shownTitle == trimBlanks(shownTitle), "shown title empty or untrimmed",
          shownTitle);
    // A phone text in words only is never accepted; beside numbers the words
    // are dropped, and the phone columns hold no Chinese at all.
    QString unlabelled = phone;
    for (const QString &label : {QStringLiteral("电话:"), QStringLiteral("电话：")}) {
        const qsizetype at = unlabelled.indexOf(label);
        if (at >= 0) {
            unlabelled.remove(at, label.size());
        }
    }
    check(!containsChinese(unlabelled) || holdsPhoneNumber(phoneWithoutNotes(unlabelled)),
          "phone text in words accepted", phone);
    check(!containsChinese(mobiles + landlines), "Chinese kept in a phone column", mobiles + landlines);
    // The words apply to the title as shown.
    for (const QString &word : world.state.excludeList) {
        check(word.isEmpty() || !shownTitle.contains(word), "title with an exclude word accepted", title);
    }
    if (view.optContactOnly) {
        check(!trimBlanks(phone).isEmpty(), "listing without contact accepted", phone);
    }
    if (view.optNoLandline) {
        check(landlines.isEmpty() && !mobiles.isEmpty(), "landline kept with the no-landline option", phone);
    }
    for (const QString &mobile : mobiles.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        check(mobileToken().match(mobile).hasMatch(), "mobile column holds something else", mobiles);
    }
    // Only coordinates that are numbers on the globe are kept.
    const CheckedCoordinates kept = checkedCoordinates(x, y);
    check(world.grid.cell(row, 9) ==
              ((kept.x.isEmpty() || kept.y.isEmpty()) ? QString() : kept.x + QLatin1Char(',') + kept.y),
          "coordinates column wrong", x + QLatin1Char('|') + y);

    // The same listing again must be a duplicate (phone-only mode needs a number).
    const bool mustBeDuplicate = !view.optDedupByPhone || !mobiles.isEmpty() || !landlines.isEmpty();
    add();
    if (mustBeDuplicate) {
        check(view.counter.toInt() == after, "the same listing accepted twice",
              title + QLatin1Char('|') + phone + QLatin1Char('|') + address);
        check(view.panel1 == QStringLiteral("去重：") + shownTitle, "duplicate not reported", view.panel1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ensureCoreApplication();
    static IntakeWorld world;
    if (size == 0) {
        return 0;
    }
    FuzzedDataProvider provider(data + 1, size - 1);
    if (data[0] & 1) {
        checkSplit(takeText(provider, 256));
    } else {
        checkIntake(world, provider);
    }
    return 0;
}
