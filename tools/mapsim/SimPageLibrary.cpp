#include "SimPageLibrary.h"

QString simDollarLibrary() {
    return QStringLiteral(R"js(
(function () {
  var previous = window.$;
  function Selection(elements) {
    this.length = elements.length;
    for (var i = 0; i < elements.length; ++i) this[i] = elements[i];
  }
  Selection.prototype.each = function (callback) {
    for (var i = 0; i < this.length; ++i) {
      if (callback.call(this[i], i, this[i]) === false) break;
    }
    return this;
  };
  Selection.prototype.find = function (selector) {
    var found = [];
    this.each(function () {
      var inner = this.querySelectorAll(selector);
      for (var i = 0; i < inner.length; ++i) {
        if (found.indexOf(inner[i]) < 0) found.push(inner[i]);
      }
    });
    return new Selection(found);
  };
  Selection.prototype.val = function (value) {
    if (value === undefined) return this.length ? this[0].value : undefined;
    return this.each(function () { this.value = value; });
  };
  Selection.prototype.click = function () {
    return this.each(function () { this.click(); });
  };
  Selection.prototype.text = function () {
    var text = "";
    this.each(function () { text += this.textContent; });
    return text;
  };
  Selection.prototype.html = function (markup) {
    if (markup === undefined) return this.length ? this[0].innerHTML : undefined;
    return this.each(function () { this.innerHTML = markup; });
  };
  function dollar(what) {
    if (typeof what === "string") return new Selection(document.querySelectorAll(what));
    if (what && what.nodeType) return new Selection([what]);
    return new Selection([]);
  }
  dollar.noConflict = function () {
    if (window.$ === dollar) window.$ = previous;
    return dollar;
  };
  window.$ = dollar;
})();
)js");
}

QString inlineScript(const QString &script) {
    return QStringLiteral("<script>") + script + QStringLiteral("</script>\n");
}
