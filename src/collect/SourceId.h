#pragma once

#include <optional>

// The seven map services, by the source number the run state (dituType), the
// work list and the window's radio buttons use. See docs/glossary.md.
enum class SourceId : int {
    Amap = 1,     // 高德地图, "数据源A"
    So360 = 2,    // 360地图, "数据源B"
    Baidu = 3,    // 百度地图, "数据源C"
    Sogou = 4,    // 搜狗地图, "数据源D"
    Tencent = 5,  // 腾讯地图 WebService, "数据源E"
    Mapbar = 6,   // 图吧, "数据源F"
    Tianditu = 7, // 天地图, "数据源G"
};

inline constexpr SourceId allSources[] = {SourceId::Amap,    SourceId::So360,   SourceId::Baidu,
                                          SourceId::Sogou,   SourceId::Tencent, SourceId::Mapbar,
                                          SourceId::Tianditu};

constexpr int sourceNumber(SourceId id) {
    return static_cast<int>(id);
}

// The source of a number 1..7; nothing for any other number.
constexpr std::optional<SourceId> sourceFromNumber(int number) {
    if (number < sourceNumber(SourceId::Amap) || number > sourceNumber(SourceId::Tianditu))
        return std::nullopt;
    return static_cast<SourceId>(number);
}
