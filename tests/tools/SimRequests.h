#pragma once

#include "util/UrlEncode.h"

#include <QString>

// Request paths the way the program's sources build them.
namespace SimRequests {

inline QString tiandituQuery(const QString &searchText, int start, int count) {
    const QString json =
        QStringLiteral("{\"yingjiType\":0,\"sourceType\":0,\"keyWord\":\"%1\",\"level\":10,"
                       "\"mapBound\":\"110.87265,21.82071,114.38828,22.27131\",\"queryType\":1,"
                       "\"start\":%2,\"count\":%3,\"queryTerminal\":10000}")
            .arg(searchText)
            .arg(start)
            .arg(count);
    return urlEncode(QStringLiteral("/data/qpoi?postStr=") + json + QStringLiteral("&type=query"));
}

inline QString tencentSearch(const QString &keyword, const QString &region, const QString &key, int pageSize,
                             int pageIndex) {
    return urlEncode(QStringLiteral("/ws/place/v1/search?keyword=%1&boundary=region(%2,0)&key=%3"
                                    "&page_size=%4&page_index=%5&orderby=_distance")
                         .arg(keyword, region, key)
                         .arg(pageSize)
                         .arg(pageIndex));
}

inline const QString tencentKey = QStringLiteral("MAPSIM-TENCENT-KEY-0001");

} // namespace SimRequests
