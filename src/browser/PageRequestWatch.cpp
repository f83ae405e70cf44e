#include "browser/PageRequestWatch.h"

namespace {
// The attribute the watch writes: "answered|failed in a row|last failure".
const char attribute[] = "data-quorvant-requests";

// Runs in the page's own world: it has to see the page's requests. It only
// counts; the page cannot reach the program through it.
const char watchSource[] = R"js((function () {
  var answered = 0, failedInRow = 0, lastFailure = "";
  function sameSite(address) {
    try { return new URL(address, location.href).origin === location.origin; } catch (e) { return false; }
  }
  function note(ok, address, why) {
    answered += 1;
    if (ok) { failedInRow = 0; }
    else if (sameSite(address)) { failedInRow += 1; lastFailure = why; }
    var root = document.documentElement;
    if (root) root.setAttribute("ATTRIBUTE", answered + "|" + failedInRow + "|" + lastFailure);
  }
  function statusText(status) { return status ? "HTTP " + status : "无法连接服务器"; }
  var open = XMLHttpRequest.prototype.open, send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (method, address) {
    this.quorvantAddress = String(address);
    return open.apply(this, arguments);
  };
  XMLHttpRequest.prototype.send = function () {
    var request = this;
    request.addEventListener("loadend", function () {
      note(request.status >= 200 && request.status < 400, request.quorvantAddress, statusText(request.status));
    });
    return send.apply(this, arguments);
  };
  if (window.fetch) {
    var fetch = window.fetch;
    window.fetch = function (input) {
      var address = typeof input === "string" ? input : (input && input.url) || "";
      return fetch.apply(this, arguments).then(function (response) {
        note(response.ok, address, statusText(response.status));
        return response;
      }, function (error) {
        note(false, address, statusText(0));
        throw error;
      });
    };
  }
  // Scripts loaded for their data (JSONP) count as answers too.
  document.addEventListener("load", function (event) {
    if (event.target && event.target.tagName === "SCRIPT") note(true, event.target.src, "");
  }, true);
  document.addEventListener("error", function (event) {
    if (event.target && event.target.tagName === "SCRIPT") note(false, event.target.src, statusText(0));
  }, true);
})();)js";
} // namespace

QWebEngineScript pageRequestWatchScript() {
    QWebEngineScript script;
    script.setName(QStringLiteral("quorvant-request-watch"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(
        QString::fromUtf8(watchSource).replace(QStringLiteral("ATTRIBUTE"), QString::fromLatin1(attribute)));
    return script;
}

QString pageRequestsExpression() {
    return QStringLiteral("document.documentElement?document.documentElement.getAttribute(\"%1\"):null")
        .arg(QString::fromLatin1(attribute));
}

PageRequests readPageRequests(const QString &figures) {
    PageRequests requests;
    const QStringList parts = figures.split(u'|');
    if (parts.size() < 3)
        return requests;
    requests.answered = parts.at(0).toInt();
    requests.failedInRow = parts.at(1).toInt();
    // The page could write anything here: a short line of text at most.
    requests.lastFailure = parts.mid(2).join(u'|').left(80).simplified();
    return requests;
}
