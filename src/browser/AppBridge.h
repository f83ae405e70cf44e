#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>

class QWebEngineScript;

// The program's end of the pages' `app` object: the object the page reaches
// through the web channel. Every call arrives on the GUI thread, in the order
// the page made it.
class AppBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The name under which the page finds this object on the channel.
    static QString channelName();

    // Called by the page. A call that breaks the calling rules (unknown name,
    // wrong number of arguments, an argument that is no string) is dropped.
    Q_INVOKABLE void post(const QString &name, const QVariantList &args);

Q_SIGNALS:
    void messageReceived(const QString &name, const QStringList &args);
};

// The script that gives every page's main frame its `app`, in the program's own
// script world (where the drivers' scripts run), installed at document creation.
QWebEngineScript appBridgeScript();

// The AMap host page with an `app` of its own world put in ahead of its
// scripts, for the map API's callbacks; its calls reach the run through the
// program's world, which takes them from that page only.
QString withHostPageRelay(const QString &html);
