#include "sources/PageAnswerScripts.h"

#include "util/JsEscape.h"

namespace {
// The attribute asked-for elements carry; the texts asked for are kept in our
// own script world's window, per area.
const QString askedAttribute = QStringLiteral("data-quorvant-asked");

QString quoted(const QString &text) {
    return u'"' + jsStringContent(text) + u'"';
}
} // namespace

QString markAskedScript(const QString &areaSelector) {
    const QString selector = quoted(areaSelector);
    return QStringLiteral("(function(){var a=document.querySelector(%1);"
                          "window.quorvantAsked=window.quorvantAsked||{};"
                          "if(!a){delete window.quorvantAsked[%1];return;}"
                          "window.quorvantAsked[%1]=a.textContent;"
                          "for(var n=a.firstElementChild;n;n=n.nextElementSibling)n.setAttribute(%2,\"\");"
                          "})();")
        .arg(selector, quoted(askedAttribute));
}

QString answeredExpression(const QString &areaSelector, const QString &loadingText) {
    const QString loadingCheck =
        loadingText.isEmpty() ? QString()
                              : QStringLiteral("if(t.indexOf(%1)>=0)return false;").arg(quoted(loadingText));
    return QStringLiteral("(function(){var a=document.querySelector(%1);if(!a)return false;"
                          "var t=a.textContent.trim();if(!t)return false;%3"
                          "var asked=window.quorvantAsked&&window.quorvantAsked[%1];"
                          "if(asked===undefined||a.textContent!==asked)return true;"
                          "for(var n=a.firstElementChild;n;n=n.nextElementSibling)"
                          "if(!n.hasAttribute(%2))return true;"
                          "return false;})()")
        .arg(quoted(areaSelector), quoted(askedAttribute), loadingCheck);
}

namespace {
// The ask after the mark, kept in the page so that askAgainScript can repeat both.
QString askAfterMark(const QString &mark, const QString &ask, const QString &element) {
    return QStringLiteral("(function(el){window.quorvantAskAgain=function(){") + mark + ask +
           QStringLiteral("};window.quorvantAskAgain();})(") +
           (element.isEmpty() ? QStringLiteral("null") : element) + QStringLiteral(");");
}
} // namespace

QString askScript(const QString &areaSelector, const QString &ask, const QString &element) {
    return askAfterMark(markAskedScript(areaSelector), ask, element);
}

QString markItemsAskedScript(const QString &itemsSelector) {
    return QStringLiteral(
               "(function(){var l=document.querySelectorAll(%1),t=\"\";"
               "for(var i=0;i<l.length;i++){t+=l[i].textContent+\"\\u0001\";l[i].setAttribute(%2,\"\");}"
               "window.quorvantAsked=window.quorvantAsked||{};window.quorvantAsked[%1]=t;})();")
        .arg(quoted(itemsSelector), quoted(askedAttribute));
}

QString itemsAnsweredExpression(const QString &itemsSelector) {
    return QStringLiteral("(function(){var l=document.querySelectorAll(%1);if(!l.length)return false;"
                          "var t=\"\",fresh=false;"
                          "for(var i=0;i<l.length;i++){t+=l[i].textContent+\"\\u0001\";"
                          "if(!l[i].hasAttribute(%2))fresh=true;}"
                          "var asked=window.quorvantAsked&&window.quorvantAsked[%1];"
                          "return asked===undefined||fresh||t!==asked;})()")
        .arg(quoted(itemsSelector), quoted(askedAttribute));
}

QString askItemsScript(const QString &itemsSelector, const QString &ask, const QString &element) {
    return askAfterMark(markItemsAskedScript(itemsSelector), ask, element);
}

QString askAgainScript() {
    return QStringLiteral("if(window.quorvantAskAgain){window.quorvantAskAgain();}");
}
