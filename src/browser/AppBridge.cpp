#include "browser/AppBridge.h"

#include "browser/AppMessageHandler.h"
#include "sources/amap/AmapHostPage.h"

#include <QFile>
#include <QRegularExpression>
#include <QWebEngineScript>

namespace {

// Qt's web channel client, shipped inside the QtWebChannel library.
QString webChannelClient() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("qwebchannel.js is missing from the QtWebChannel resources");
    return QString::fromUtf8(file.readAll());
}

// Everything lives inside one function, in the program's own script world: the
// page's scripts and frames never see `app`, the channel or this code. Calls
// made before the channel is up wait in `pending`, in order.
const char bridgeScript[] = R"JS(
var signatures = %5;
var pending = [];
var bridge = null;
function send(name, args) {
    if (bridge)
        bridge.post(name, args);
    else
        pending.push([name, args]);
}
function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
        setTimeout(connect, 0);
        return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects[%1];
        var queued = pending;
        pending = [];
        queued.forEach(function (call) { bridge.post(call[0], call[1]); });
    });
}
// True when the call keeps the rules and has been sent.
function call(name, args) {
    if (!Object.prototype.hasOwnProperty.call(signatures, name) || args.length !== signatures[name])
        return false;
    for (var i = 0; i < args.length; ++i) {
        if (typeof args[i] !== 'string')
            return false;
    }
    send(name, Array.prototype.slice.call(args));
    return true;
}
var api = {};
Object.keys(signatures).forEach(function (name) {
    api[name] = function () { return call(name, arguments) ? 'success' : undefined; };
});
%4
// The AMap host page is ours, and the map API the AMap scripts call lives in
// its own world: there, and only there, `app` calls of that world come over as
// events (see hostPageRelay). No remote page can have a file address.
if (location.protocol === 'file:' && /\/%2$/.test(location.pathname)) {
    document.addEventListener(%3, function (event) {
        var message;
        try { message = JSON.parse(String(event.detail)); } catch (e) { return; }
        if (Array.isArray(message) && message.length === 2 && Array.isArray(message[1]) &&
            call(String(message[0]), message[1]))
            event.preventDefault();
    });
}
connect();
)JS";

// The host page's own `app`, written into the page ahead of its scripts: each
// call goes to the program's world as a synchronous event, which that world
// accepts by cancelling it.
const char hostPageRelay[] = R"JS(<script>(function () {
var names = Object.keys(%3);
var api = {};
names.forEach(function (name) {
    api[name] = function () {
        var message = JSON.stringify([name, Array.prototype.slice.call(arguments)]);
        var event = new CustomEvent(%1, { detail: message, cancelable: true });
        return document.dispatchEvent(event) ? undefined : 'success';
    };
});
%2
})();</script>
)JS";

// Gives the world its `app`. Like a getter and setter pair: a script that
// assigns its own `app` keeps ours. Not configurable: it can neither be
// redefined nor deleted.
const char exposeApp[] = R"JS(Object.freeze(api);
Object.defineProperty(window, 'app', {
    get: function () { return api; },
    set: function () {},
    enumerable: true,
    configurable: false
});)JS";

QString quoted(const QString &text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

const QString relayEvent = QStringLiteral("quorvant-app-call");

} // namespace

QString AppBridge::channelName() {
    return QStringLiteral("quorvantApp");
}

void AppBridge::post(const QString &name, const QVariantList &args) {
    // Only the program's world reaches the channel, and it keeps the calling
    // rules; they are checked here again all the same.
    if (AppMessageHandler::argumentCount(name) != args.size())
        return;
    QStringList texts;
    for (const QVariant &arg : args) {
        if (arg.metaType().id() != QMetaType::QString)
            return;
        texts.append(arg.toString());
    }
    Q_EMIT messageReceived(name, texts);
}

QWebEngineScript appBridgeScript() {
    const QString body =
        QString::fromUtf8(bridgeScript)
            .arg(quoted(AppBridge::channelName()),
                 QRegularExpression::escape(QLatin1String(amapHostPageName)), quoted(relayEvent),
                 QString::fromUtf8(exposeApp), AppMessageHandler::signaturesJson());
    QWebEngineScript script;
    script.setName(QStringLiteral("quorvant-app"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    // Only the top document is driven; the scripts of sub-frames (advertisements
    // and the like) have no way into this world anyway.
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function () {\n") + webChannelClient() + QLatin1Char('\n') + body +
                         QStringLiteral("})();\n"));
    return script;
}

QString withHostPageRelay(const QString &html) {
    const QString relay =
        QString::fromUtf8(hostPageRelay)
            .arg(quoted(relayEvent), QString::fromUtf8(exposeApp), AppMessageHandler::signaturesJson());
    // Ahead of the page's first script: right after <head>, or at the very start.
    static const QRegularExpression head(QStringLiteral("<head(\\s[^>]*)?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(html);
    QString page = html;
    page.insert(match.hasMatch() ? match.capturedEnd() : 0, relay);
    return page;
}
