#pragma once

#include "sources/SourceDriver.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

class HttpClient;

// Source driver for Tianditu, through its JSON place search. Every tick asks for
// the next page of 300 listings; a pair ends only through the driver's own
// watchdog, once the counter of accepted listings stops growing.
//
// The request never blocks the window: it runs on the GUI thread's event loop,
// and a tick that comes while it is still in flight does nothing at all, so the
// pacing and the watchdog counts stay those of one page per tick.
class TOBJTian : public SourceDriver {
public:
    explicit TOBJTian(RunController &run);
    ~TOBJTian() override;

    // Called once per tick of the run timer while a run on this source is active.
    void processDitu();
    // Sends the request for one page (not yet encoded); its listings go to
    // intake when the answer arrives, if the run is still active then.
    void bd_processData(const QString &purl);
    // The watchdog: true when it has just ended the current pair.
    bool MyDetectDead(int dcLimit);

    bool requestInFlight() const { return !m_client.isNull(); }
    // Hands the listings of one answer to intake.
    void takeInPage(const QString &body);

    static constexpr int pageSize = 300;
    static constexpr int watchdogLimit = 2;

private:
    void cancelRequest();

    QPointer<HttpClient> m_client; // the request in flight, if any
    QMetaObject::Connection m_stopConnection;
};
