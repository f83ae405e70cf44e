#include "sources/SourceFactory.h"

#include "sources/TOBJ360.h"
#include "sources/TOBJBaidu.h"
#include "sources/TOBJGaode.h"
#include "sources/TOBJSogou.h"
#include "sources/TOBJTengxunAPI.h"
#include "sources/TOBJTian.h"
#include "sources/TOBJTuba.h"

std::unique_ptr<SourceDriver> makeSourceDriver(SourceId source, RunContext &run) {
    switch (source) {
    case SourceId::Amap:
        return std::make_unique<TOBJGaode>(run);
    case SourceId::So360:
        return std::make_unique<TOBJ360>(run);
    case SourceId::Baidu:
        return std::make_unique<TOBJBaidu>(run);
    case SourceId::Sogou:
        return std::make_unique<TOBJSogou>(run);
    case SourceId::Tencent:
        return std::make_unique<TOBJTengxunAPI>(run);
    case SourceId::Mapbar:
        return std::make_unique<TOBJTuba>(run);
    case SourceId::Tianditu:
        return std::make_unique<TOBJTian>(run);
    }
    return nullptr;
}
