#pragma once

class SourceProfile;

// 360 Maps (360地图, 数据源B): its web page, district by district.
const SourceProfile &so360Profile();
