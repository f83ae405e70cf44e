#pragma once

#include <QString>

// The scripts the Baidu driver runs in the Baidu map page. They go through
// `$j`, the jqlite library, so that the page keeps its own `$`.

// Takes the library as $j once it is there and gives the page back its own $,
// saved in aaa at load end.
QString baiduAliasScript();
// Reports step 20 when the library is missing and must be injected.
QString baiduLibraryCheckScript();
// Types searchText into the search box, sends it and reports step 15. The text
// is pasted escaped, so a quote in it cannot break the script.
QString baiduSearchScript(const QString &searchText);
// Clicks the first next-page link, when there is one.
QString baiduNextPageScript();
