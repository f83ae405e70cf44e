#include "sources/baidu/BaiduScripts.h"

#include "sources/baidu/BaiduSteps.h"
#include "util/JsEscape.h"

QString baiduAliasScript() {
    return QStringLiteral("if(!$j){var $j=$.noConflict();};");
}

QString baiduLibraryCheckScript() {
    return QStringLiteral("if(!$j){") + appUpdateStep(BaiduStep::LibraryMissing) + QStringLiteral(";}");
}

QString baiduSearchScript(const QString &searchText) {
    return QStringLiteral("$j(\"#sole-input\").val(\"") + jsStringContent(searchText) +
           QStringLiteral("\");$j(\"#search-button\").click();") + appUpdateStep(BaiduStep::SearchSent) +
           QStringLiteral(";");
}

QString baiduNextPageScript() {
    return QStringLiteral("if($j(\"a[tid=toNextPage]\").length>0){$j(\"a[tid=toNextPage]\")[0].click();}");
}
