#pragma once

#include "collect/ListingTableModel.h"
#include "collect/ResultIntake.h"
#include "collect/RunState.h"
#include "store/DBconn.h"
#include "store/ListingStore.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class PageHost;
class RunView;
class TOBJGaode;
class TOBJ360;
class TOBJBaidu;
class TOBJSogou;
class TOBJTengxunAPI;
class TOBJTuba;
class TOBJTian;

// The collection run: turns the input into a work list, paces it with Timer1,
// hands every tick to the active source, watches for stalls, moves on to the next
// search and stops. Everything here runs on the GUI thread.
class RunController : public QObject {
    Q_OBJECT
public:
    RunController(RunView &view, PageHost &page, const QString &databasePath, QObject *parent = nullptr);
    ~RunController() override;

    void caijiClick();
    void stopBtnClick();
    void Timer1Timer();
    bool commonDetectDead(int dcLimit);
    void commonCompletedQuery();
    void clearOrInit();
    bool initInputCity();
    bool initInputKeyword();
    // The clear button: ignored during a run.
    void clearBtnClick();

    void addRowToTable(const QString &title, const QString &pMobile, const QString &address,
                       const QString &zone, const QString &industry, const QString &X, const QString &Y,
                       const QString &url) {
        m_intake.addRowToTable(title, pMobile, address, zone, industry, X, Y, url);
    }

    // The division list that expands cities into districts; cityarea.txt in the
    // data folder unless set.
    void setDivisionFile(const QString &path) { m_divisionFile = path; }

    RunState &state() { return m_state; }
    RunView &view() { return m_view; }
    PageHost &page() { return m_page; }
    DBconn &dbconn() { return m_dbconn; }
    ListingStore &store() { return m_store; }
    ListingTableModel &grid() { return m_grid; }
    ResultIntake &intake() { return m_intake; }
    QTimer &timer() { return m_timer; }
    bool isRunning() const;

    // Runs a handler; a failure (a database error, say) is reported through
    // errorOccurred instead of escaping into the event loop.
    bool guarded(const std::function<void()> &handler);

Q_SIGNALS:
    // A search of the work list has ended; index counts from 1 up to total.
    void searchFinished(int index, int total, const QString &city, const QString &district,
                        const QString &keyword, qint64 accepted);
    void runStopped();
    void errorOccurred(const QString &message);

private:
    void startRun(int checked);
    void abandonStart();
    // The first city or keyword that would not survive the "@@@" join of a
    // work-list entry; a null text when all of them do.
    QString firstUnsplittableInput() const;
    QStringList buildWorkList();
    void beginSearchProgress();

    RunView &m_view;
    PageHost &m_page;
    RunState m_state;
    DBconn m_dbconn;
    ListingStore m_store;
    ListingTableModel m_grid;
    ResultIntake m_intake;
    QTimer m_timer;
    QString m_divisionFile;

    std::unique_ptr<TOBJGaode> m_tobjGaode;
    std::unique_ptr<TOBJ360> m_tobj360;
    std::unique_ptr<TOBJBaidu> m_tobjBaidu;
    std::unique_ptr<TOBJSogou> m_tobjSogou;
    std::unique_ptr<TOBJTengxunAPI> m_tobjTengxunAPI;
    std::unique_ptr<TOBJTuba> m_tobjTuba;
    std::unique_ptr<TOBJTian> m_tobjTian;

    // Progress of the run, for the per-search report.
    int m_searchIndex = 0;
    int m_searchTotal = 0;
    qint64 m_acceptedAtSearchStart = 0;
};
