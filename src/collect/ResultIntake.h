#pragma once

#include <QString>

class ListingStore;
class ListingTableModel;
class RunView;
struct RunState;

// Takes in every listing a source finds: splits the phone text into mobile and
// landline numbers, applies the user's filters, drops duplicates of listings kept
// since the last clearing, keeps the listing in ditudata and shows it in the grid.
class ResultIntake {
public:
    ResultIntake(RunState &state, RunView &view, ListingTableModel &grid, ListingStore &store);

    void addRowToTable(const QString &title, const QString &pMobile, const QString &address,
                       const QString &zone, const QString &industry, const QString &X, const QString &Y,
                       const QString &url);

    // Empties the grid once it holds more than 5000 rows, header included. The
    // listings stay in ditudata.
    void clearDataIftoomany();

    // Empties the grid and the counter (the clear button).
    void clearGrid();

    int filledRows() const { return m_filledRows; }
    // Listings accepted since the program started; never reset, for progress reports.
    qint64 acceptedTotal() const { return m_acceptedTotal; }
    // Listings the sources handed in since the program started, kept or not.
    qint64 offeredTotal() const { return m_offeredTotal; }
    // Listings dropped as duplicates, and listings dropped by the user's filters
    // (no contact, landline only, an exclude word), since the program started.
    qint64 duplicateTotal() const { return m_duplicateTotal; }
    qint64 filteredTotal() const { return m_filteredTotal; }

    static constexpr int maxGridRows = 5000;

private:
    RunState &m_state;
    RunView &m_view;
    ListingTableModel &m_grid;
    ListingStore &m_store;
    int m_filledRows = 0;
    qint64 m_acceptedTotal = 0;
    qint64 m_offeredTotal = 0;
    qint64 m_duplicateTotal = 0;
    qint64 m_filteredTotal = 0;
};

// The mobile numbers found in a phone text and what is left of it (the landline part).
struct SplitPhones {
    QString mobiles;   // separated by single blanks
    QString landlines; // the rest of the phone text
};

// Normalises separators and pulls every "1" + ten digits out as a mobile number.
// Expects the text after the "电话" labels have been removed.
SplitPhones splitPhoneText(const QString &phoneText);
