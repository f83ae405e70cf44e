#pragma once

#include "store/IntakeStore.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QVector>
#include <deque>
#include <functional>
#include <vector>

struct StoredListing;
class ListingTableModel;
struct RunState;

// The user's filters and de-duplication rule, as the run holds them; a change
// during a run counts from the next listing.
struct IntakeOptions {
    bool noLandline = false;   // "不要座机"
    bool contactOnly = false;  // "不要没有联系方式的数据"
    bool dedupByPhone = false; // "电话一样的去重"

    bool operator==(const IntakeOptions &) const = default;
};

// Why intake leaves a listing out.
enum class FilterReason {
    NoContact,    // "不要没有联系方式的数据" and no phone text
    LandlineOnly, // "不要座机" and no mobile number
    ExcludeWord,  // the title holds an exclude word
    PhoneInWords, // the phone text holds no number at all ("暂无")
    NoTitle,      // the listing has no name
    OtherCity,    // the service answered with a place in another city than the one searched
};
inline constexpr int filterReasonCount = 6;
// The reason as the summary names it: "只有座机".
QString filterReasonText(FilterReason reason);

// Where intake tells what it did: a note for status panel 1 (a listing filtered
// or dropped as a duplicate), and the count of accepted listings the window's
// counter shows.
class IntakeOutput {
public:
    virtual ~IntakeOutput() = default;
    virtual void intakeNote(const QString &text) = 0;
    virtual void acceptedCountChanged(qint64 count) = 0;
    // The store could not test a batch for duplicates: its listings are not kept.
    virtual void intakeFailed(const QString &message) = 0;
};

// Takes in every listing a source finds: splits the phone text into mobile and
// landline numbers, applies the user's filters, drops duplicates of listings kept
// since the last clearing, keeps the listing in ditudata and shows it in the grid.
//
// The filters apply as a listing arrives; the duplicate test waits for the
// rest of its page: listings that pass the filters gather into a batch, which
// the store decides as a whole once none has come for batchQuietMs (or the
// batch is old or large enough), a round trip a page instead of one a
// listing. The grid and the counts follow the store's answer, in the order
// the listings came. A store that answers at once (dwz.db) is asked listing
// by listing.
class ResultIntake {
public:
    ResultIntake(RunState &state, IntakeOutput &output, ListingTableModel &grid, IntakeStore &store);
    // Listings still gathering go to the store, their answer to no one.
    ~ResultIntake();
    ResultIntake(const ResultIntake &) = delete;
    ResultIntake &operator=(const ResultIntake &) = delete;

    void setOptions(const IntakeOptions &options) { m_options = options; }
    const IntakeOptions &options() const { return m_options; }

    void addRowToTable(const QString &title, const QString &pMobile, const QString &address,
                       const QString &zone, const QString &industry, const QString &X, const QString &Y,
                       const QString &url);

    // Sends the listings gathered so far to the store now.
    void decideGathered();
    // Nothing is gathering and every batch sent has its answer.
    bool settled() const { return m_gathered.empty() && m_sent.empty(); }
    // Runs then once settled: at once when it is, else when the last answer is in.
    // Sends what is gathering first.
    void whenSettled(std::function<void()> then);

    static constexpr int batchQuietMs = 25;
    static constexpr int batchOldestMs = 250;
    static constexpr int batchMostListings = 500;

    // Empties the grid once it holds more than 5000 rows, header included. The
    // listings stay in ditudata.
    void clearDataIftoomany();

    // Shows listings kept by earlier runs, oldest first, numbered from 1, when the
    // grid holds no listing yet; false when it already does. The counter is left
    // alone: it counts what was accepted since the last clearing.
    bool showStoredListings(const QVector<StoredListing> &listings);

    // Empties the grid and the counter (the clear button).
    void clearGrid();

    int filledRows() const { return m_filledRows; }
    // Accepted since the grid was last cleared: what the window's counter shows.
    qint64 shownCount() const { return m_shownCount; }
    // Listings accepted since the program started; never reset, for progress reports.
    qint64 acceptedTotal() const { return m_acceptedTotal; }
    // Listings the sources handed in since the program started, kept or not.
    qint64 offeredTotal() const { return m_offeredTotal; }
    // Listings dropped as duplicates, and listings dropped by the user's filters
    // (no contact, landline only, an exclude word), since the program started.
    qint64 duplicateTotal() const { return m_duplicateTotal; }
    qint64 filteredTotal() const { return m_filteredTotal; }
    qint64 filteredTotal(FilterReason reason) const { return m_filteredBy[int(reason)]; }
    // Listings kept without their coordinates, which were no numbers on the globe.
    qint64 coordinatesCleared() const { return m_coordinatesCleared; }

    static constexpr int maxGridRows = 5000;

    // Listings a source left out before intake saw them (e.g. places of another
    // city): counted as offered and filtered out, for the summary.
    void countLeftOutBySource(FilterReason reason, int count);
    // Listings counted as accepted that another instance sharing the store had
    // kept first (ListingStore::keptElsewhereFound): duplicates after all.
    void countKeptElsewhere(int count);

private:
    // A listing past the filters, waiting for the store's answer.
    struct Gathered {
        CandidateListing candidate;
        bool coordinatesCleared = false;
    };

    void filterOut(FilterReason reason);
    void gather(Gathered listing);
    // The store's answer to the oldest batch sent.
    void answered(const IntakeVerdicts &verdicts);
    void show(const Gathered &listing);

    RunState &m_state;
    IntakeOutput &m_output;
    IntakeOptions m_options;
    qint64 m_shownCount = 0;
    ListingTableModel &m_grid;
    IntakeStore &m_store;
    std::vector<Gathered> m_gathered;
    QElapsedTimer m_gatheringSince;
    QTimer m_batchTimer;
    std::deque<std::vector<Gathered>> m_sent; // oldest first, as the store answers
    std::vector<std::function<void()>> m_whenSettled;
    int m_filledRows = 0;
    qint64 m_acceptedTotal = 0;
    qint64 m_offeredTotal = 0;
    qint64 m_duplicateTotal = 0;
    qint64 m_filteredTotal = 0;
    qint64 m_filteredBy[filterReasonCount] = {};
    qint64 m_coordinatesCleared = 0;
};

// The mobile numbers found in a phone text and what is left of it (the landline part).
struct SplitPhones {
    QString mobiles;   // separated by single blanks
    QString landlines; // the rest of the phone text
};

// Normalises separators and pulls every "1" + ten digits out as a mobile number.
// Expects the text after the "电话" labels have been removed.
SplitPhones splitPhoneText(const QString &phoneText);
