#pragma once

#include <QString>
#include <QUrl>

// The AMap host page "cef_300_percent.pak": despite its name an HTML page
// that loads the AMap JavaScript API. The file holds three fields the program
// fills in before the page is shown: {{AMAP_API}} (the amapApi base address),
// {{AMAP_KEY}} and {{AMAP_SECURITY_CODE}}.

inline constexpr char amapHostPageName[] = "cef_300_percent.pak";

// True for a local file address whose file is the host page.
bool isAmapHostPage(const QUrl &url);

// The page text with the fields filled in: the address and key as URL parts,
// the security code as script string content, so none of them can change the
// page beyond its own field.
QString fillAmapHostPage(const QString &pageText, const QString &apiBase, const QString &key,
                         const QString &securityCode);

// The page at that file address, filled in from the service endpoints and the
// AMap settings; empty when the file cannot be read.
QString amapHostPageHtml(const QUrl &url);
