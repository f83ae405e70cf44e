#include "collect/PageCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Words and address parts of the verification pages the services show instead
// of results: sliders, picture captchas, "unusual traffic" checks, login walls.
const char verificationCheck[] = R"JS(
(function (required) {
  var text = (document.title || '') + ' ' +
             (document.body ? (document.body.innerText || '').slice(0, 4000) : '');
  var words = /安全验证|人机验证|验证码|拖动滑块|滑块验证|完成验证|请先登录|访问过于频繁|异常访问|captcha|verify you are human/i;
  var addresses = /captcha|verify|wappass\.baidu\.com|antispider|passport\./i;
  var widgets = document.querySelector('[class*="captcha"], [id*="captcha"], [class*="slider-verify"], [class*="verify-slider"]');
  var verification = words.test(text) || addresses.test(location.href) || !!widgets;
  var missing = [];
  required.forEach(function (selector) {
    if (!document.querySelector(selector))
      missing.push(selector);
  });
  return JSON.stringify({ verification: verification, missing: missing });
})
)JS";

} // namespace

QString pageCheckScript(const QStringList &requiredSelectors) {
    const QString selectors = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(requiredSelectors)).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(verificationCheck).trimmed() + QLatin1Char('(') + selectors + QLatin1Char(')');
}

void readPageCheck(const QString &answer, PageCheck &check) {
    const QJsonObject object = QJsonDocument::fromJson(answer.toUtf8()).object();
    check.verification = object.value(QStringLiteral("verification")).toBool();
    check.missing.clear();
    for (const QJsonValue &selector : object.value(QStringLiteral("missing")).toArray())
        check.missing.append(selector.toString());
}
