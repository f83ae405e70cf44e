#pragma once

#include <QString>

// The scripts the Baidu driver runs in the Baidu map page, beside `app` in the
// program's own script world. They go through `$j`, the jqlite library
// injected there.

// Takes the library as $j once it is there.
QString baiduAliasScript();
// Reports step 20 when the library is missing and must be injected.
QString baiduLibraryCheckScript();
// Types searchText into the search box, sends it and reports step 15. The text
// is pasted escaped, so a quote in it cannot break the script.
QString baiduSearchScript(const QString &searchText);
// Clicks the first next-page link, when there is one.
QString baiduNextPageScript();
