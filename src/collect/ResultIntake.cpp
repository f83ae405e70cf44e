#include "collect/ResultIntake.h"

#include "collect/ListingTableModel.h"
#include "collect/ListingValues.h"
#include "collect/RunState.h"
#include "store/ListingTable.h"
#include "util/TextHelpers.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString tidyNumbers(const QString &numbers) {
    return trimBlanks(
        trimTrailingDelimiter(trimTrailingDelimiter(numbers, QStringLiteral(";")), QStringLiteral(",")));
}

void removeFirst(QString &text, const QString &what) {
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
}

} // namespace

SplitPhones splitPhoneText(const QString &phoneText) {
    static const QRegularExpression mobilePattern(QStringLiteral("1[0-9]{10}"));
    QString normalised = phoneText;
    for (const char16_t separator : {u',', u'，', u';', u'|', u'/'})
        normalised.replace(QChar(separator), QLatin1Char(' '));
    normalised.replace(QLatin1Char('('), QStringLiteral(" ("));
    const QString p = trimBlanks(normalised);

    SplitPhones result;
    if (p.isEmpty())
        return result;
    result.landlines = p;
    for (const QString &rawItem : splitDelimitedText(p)) {
        const QString item = trimBlanks(rawItem);
        for (const QRegularExpressionMatch &m : mobilePattern.globalMatch(item)) {
            const QString mobile = m.captured();
            result.mobiles += mobile + QLatin1Char(' ');
            result.landlines.remove(mobile);
        }
    }
    return result;
}

ResultIntake::ResultIntake(RunState &state, IntakeOutput &output, ListingTableModel &grid, IntakeStore &store)
    : m_state(state)
    , m_output(output)
    , m_grid(grid)
    , m_store(store) {
    m_batchTimer.setSingleShot(true);
    QObject::connect(&m_batchTimer, &QTimer::timeout, [this] { decideGathered(); });
}

ResultIntake::~ResultIntake() {
    if (m_gathered.empty())
        return;
    QVector<CandidateListing> batch;
    for (const Gathered &g : m_gathered)
        batch.append(g.candidate);
    m_store.decide(std::move(batch), [](const IntakeVerdicts &) {});
}

void ResultIntake::addRowToTable(const QString &titleIn, const QString &pMobileIn, const QString &addressIn,
                                 const QString &zone, const QString &industry, const QString &X,
                                 const QString &Y, const QString &url) {
    QString title = titleIn;
    QString pMobile = pMobileIn;
    QString address = addressIn;

    // The watchdogs look at every title handed in, filtered or not.
    m_state.lastTitle = title;
    ++m_offeredTotal;

    if (m_options.contactOnly && trimBlanks(pMobile).isEmpty()) {
        if (!trimBlanks(title).isEmpty())
            m_output.intakeNote(QStringLiteral("过滤没有联系方式数据：") + title);
        filterOut(FilterReason::NoContact);
        return;
    }
    if (pMobile.contains(QStringLiteral("电话"))) {
        removeFirst(pMobile, QStringLiteral("电话:"));
        removeFirst(pMobile, QStringLiteral("电话："));
    }
    // A note beside the numbers ("(微信同号)") goes, the numbers stay; a phone
    // text in words only ("暂无", "无") carries no number, and the listing goes.
    if (containsChinese(pMobile)) {
        pMobile = phoneWithoutNotes(pMobile);
        if (!holdsPhoneNumber(pMobile)) {
            filterOut(FilterReason::PhoneInWords);
            return;
        }
    }
    if (trimBlanks(title).isEmpty()) {
        filterOut(FilterReason::NoTitle);
        return;
    }
    for (const QString &word : m_state.excludeList) {
        if (!word.isEmpty() && title.contains(word)) {
            filterOut(FilterReason::ExcludeWord);
            return;
        }
    }

    SplitPhones phones = splitPhoneText(pMobile);
    if (m_options.noLandline) {
        if (trimBlanks(phones.mobiles).isEmpty()) {
            m_output.intakeNote(QStringLiteral("过滤座机数据：") + title + QLatin1Char(' ') +
                                phones.landlines);
            filterOut(FilterReason::LandlineOnly);
            return;
        }
        phones.landlines.clear();
    }
    const QString mobiles = tidyNumbers(phones.mobiles);
    const QString landlines = tidyNumbers(phones.landlines);
    const QString shownTitle = trimBlanks(title);
    const QString shownAddress = trimBlanks(address);

    // A listing without a number has nothing the phone rule could compare: it
    // is compared as a whole record, so a search done again does not keep it twice.
    const bool comparedByPhone = m_options.dedupByPhone && !(mobiles.isEmpty() && landlines.isEmpty());
    const DedupRule rule = comparedByPhone ? DedupRule::PhoneOnly : DedupRule::WholeRecord;
    // Coordinates that are no numbers on the globe are kept as none: an
    // export must never place a listing at 999 or at 1e308.
    const CheckedCoordinates position = checkedCoordinates(X, Y);
    gather({{rule,
             {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), shownTitle,
              mobiles, landlines, shownAddress, url, zone, industry, m_state.dataSourceLabel, position.x,
              position.y, dedupKey(rule, shownTitle, shownAddress, mobiles, landlines)}},
            position.cleared});
}

void ResultIntake::gather(Gathered listing) {
    if (m_gathered.empty())
        m_gatheringSince.start();
    m_gathered.push_back(std::move(listing));
    if (m_store.answersAtOnce() || int(m_gathered.size()) >= batchMostListings ||
        m_gatheringSince.elapsed() >= batchOldestMs)
        decideGathered();
    else
        m_batchTimer.start(batchQuietMs);
}

void ResultIntake::decideGathered() {
    m_batchTimer.stop();
    if (m_gathered.empty())
        return;
    QVector<CandidateListing> batch;
    batch.reserve(qsizetype(m_gathered.size()));
    for (const Gathered &g : m_gathered)
        batch.append(g.candidate);
    m_sent.push_back(std::move(m_gathered));
    m_gathered.clear();
    // A store that answers at once calls back before decide returns.
    m_store.decide(std::move(batch), [this](const IntakeVerdicts &verdicts) { answered(verdicts); });
}

void ResultIntake::whenSettled(std::function<void()> then) {
    decideGathered();
    if (settled()) {
        then();
        return;
    }
    m_whenSettled.push_back(std::move(then));
}

void ResultIntake::answered(const IntakeVerdicts &verdicts) {
    if (m_sent.empty())
        return;
    const std::vector<Gathered> batch = std::move(m_sent.front());
    m_sent.pop_front();
    if (!verdicts.error.isEmpty()) {
        m_output.intakeFailed(verdicts.error);
    } else {
        for (size_t i = 0; i < batch.size(); ++i) {
            if (i < size_t(verdicts.duplicate.size()) && verdicts.duplicate[qsizetype(i)]) {
                m_output.intakeNote(QStringLiteral("去重：") + batch[i].candidate.listing.title);
                ++m_duplicateTotal;
            } else {
                show(batch[i]);
            }
        }
    }
    if (!settled())
        return;
    const std::vector<std::function<void()>> waiting = std::move(m_whenSettled);
    m_whenSettled.clear();
    for (const std::function<void()> &then : waiting)
        then();
}

void ResultIntake::show(const Gathered &accepted) {
    const StoredListing &l = accepted.candidate.listing;
    if (accepted.coordinatesCleared)
        ++m_coordinatesCleared;
    clearDataIftoomany();
    ++m_filledRows;
    if (m_grid.gridRowCount() <= m_filledRows)
        m_grid.appendRow();
    const QString coordinates = (!l.x.isEmpty() && !l.y.isEmpty()) ? l.x + QLatin1Char(',') + l.y : QString();
    m_grid.setRow(m_filledRows, {QString(), QString::number(m_filledRows), l.title, l.mobile, l.phone,
                                 l.address, l.city, l.keyword, l.datasource, coordinates, l.url});
    ++m_acceptedTotal;
    m_output.acceptedCountChanged(++m_shownCount);
}

void ResultIntake::countKeptElsewhere(int count) {
    m_acceptedTotal -= count;
    m_duplicateTotal += count;
    m_shownCount = std::max<qint64>(0, m_shownCount - count);
    m_output.acceptedCountChanged(m_shownCount);
}

void ResultIntake::filterOut(FilterReason reason) {
    ++m_filteredTotal;
    ++m_filteredBy[int(reason)];
}

void ResultIntake::countLeftOutBySource(FilterReason reason, int count) {
    if (count <= 0)
        return;
    m_offeredTotal += count;
    m_filteredTotal += count;
    m_filteredBy[int(reason)] += count;
}

QString filterReasonText(FilterReason reason) {
    switch (reason) {
    case FilterReason::NoContact:
        return QStringLiteral("没有联系方式");
    case FilterReason::LandlineOnly:
        return QStringLiteral("只有座机");
    case FilterReason::ExcludeWord:
        return QStringLiteral("含排除词");
    case FilterReason::PhoneInWords:
        return QStringLiteral("电话不含号码");
    case FilterReason::NoTitle:
        return QStringLiteral("没有名称");
    case FilterReason::OtherCity:
        return QStringLiteral("不在所搜城市");
    }
    return QString();
}

void ResultIntake::clearDataIftoomany() {
    if (m_grid.gridRowCount() > maxGridRows) {
        m_grid.resetToEmpty();
        m_filledRows = 0;
    }
}

void ResultIntake::clearGrid() {
    m_grid.resetToEmpty();
    m_filledRows = 0;
    m_shownCount = 0;
    m_output.acceptedCountChanged(0);
}

bool ResultIntake::showStoredListings(const QVector<StoredListing> &listings) {
    if (m_filledRows > 0)
        return false;
    QVector<ListingTableModel::Row> rows;
    rows.reserve(listings.size());
    for (const StoredListing &l : listings) {
        const QString coordinates =
            (!l.x.isEmpty() && !l.y.isEmpty()) ? l.x + QLatin1Char(',') + l.y : QString();
        rows.append({QString(), QString::number(rows.size() + 1), l.title, l.mobile, l.phone, l.address,
                     l.city, l.keyword, l.datasource, coordinates, l.url});
    }
    m_grid.replaceRows(rows);
    m_filledRows = int(rows.size());
    return true;
}
