#pragma once

class SourceProfile;

// Tianditu (天地图, 数据源G): the keyless search city by city, or with keys the documented search district by
// district.
const SourceProfile &tiandituProfile();
