#include "browser/AppBridge.h"

#include "browser/AppMessageHandler.h"

#include <QFile>
#include <QWebEngineScript>

namespace {

// Qt's web channel client, shipped inside the QtWebChannel library.
QString webChannelClient() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("qwebchannel.js is missing from the QtWebChannel resources");
    return QString::fromUtf8(file.readAll());
}

// Everything lives inside one function: the page sees `app` and nothing else of
// ours. Calls made before the channel is up wait in `pending`, in order.
const char bridgeScript[] = R"JS(
var signatures = { updateStep: 1, setListId: 1, setDataRow: 6, checkPageEnd: 1, setSearchArea: 5, reportRefusal: 2 };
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
var api = {};
Object.keys(signatures).forEach(function (name) {
    api[name] = function () {
        if (arguments.length !== signatures[name])
            return undefined;
        var args = [];
        for (var i = 0; i < arguments.length; ++i) {
            if (typeof arguments[i] !== 'string')
                return undefined;
            args.push(arguments[i]);
        }
        send(name, args);
        return 'success';
    };
});
Object.freeze(api);
// Like a getter and setter pair: a page that assigns its own `app` keeps ours.
// Not configurable: a page can neither redefine nor delete it, so the scripts
// we inject always call these functions.
Object.defineProperty(window, 'app', {
    get: function () { return api; },
    set: function () {},
    enumerable: true,
    configurable: false
});
connect();
)JS";

} // namespace

QString AppBridge::channelName() {
    return QStringLiteral("quorvantApp");
}

void AppBridge::post(const QString &name, const QVariantList &args) {
    // The page's own scripts could reach the channel directly: the calling rules
    // are checked here again.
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
        QString::fromUtf8(bridgeScript).arg(QLatin1Char('\'') + AppBridge::channelName() + QLatin1Char('\''));
    QWebEngineScript script;
    script.setName(QStringLiteral("quorvant-app"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // Sub-frames (advertisements and the like) must not reach the run.
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function () {\n") + webChannelClient() + QLatin1Char('\n') + body +
                         QStringLiteral("})();\n"));
    return script;
}
