#pragma once

class SourceProfile;

// Sogou Maps (搜狗地图, 数据源D): its web page, district by district.
const SourceProfile &sogouProfile();
