#pragma once

#include <QString>
#include <QVector>

class ListingStore;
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
};

// Takes in every listing a source finds: splits the phone text into mobile and
// landline numbers, applies the user's filters, drops duplicates of listings kept
// since the last clearing, keeps the listing in ditudata and shows it in the grid.
class ResultIntake {
public:
    ResultIntake(RunState &state, IntakeOutput &output, ListingTableModel &grid, ListingStore &store);

    void setOptions(const IntakeOptions &options) { m_options = options; }
    const IntakeOptions &options() const { return m_options; }

    void addRowToTable(const QString &title, const QString &pMobile, const QString &address,
                       const QString &zone, const QString &industry, const QString &X, const QString &Y,
                       const QString &url);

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
    void filterOut(FilterReason reason);

    RunState &m_state;
    IntakeOutput &m_output;
    IntakeOptions m_options;
    qint64 m_shownCount = 0;
    ListingTableModel &m_grid;
    ListingStore &m_store;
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
