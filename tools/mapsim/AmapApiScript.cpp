#include "AmapApiScript.h"

namespace {

const char script[] = R"JS((function () {
    var me = document.currentScript ? document.currentScript.src : '';
    var base = me.replace(/\/maps(\?.*)?$/, '');
    var keyMatch = /[?&]key=([^&]*)/.exec(me);
    var key = keyMatch ? decodeURIComponent(keyMatch[1]) : '';
    var serial = 0;

    function jsonp(path, params, done) {
        var name = '__amapsim' + (++serial);
        var query = [];
        for (var k in params)
            query.push(encodeURIComponent(k) + '=' + encodeURIComponent(params[k]));
        query.push('key=' + encodeURIComponent(key));
        query.push('callback=' + name);
        var tag = document.createElement('script');
        function finish(data) {
            delete window[name];
            if (tag.parentNode)
                tag.parentNode.removeChild(tag);
            done(data);
        }
        window[name] = finish;
        tag.onerror = function () { finish(null); };
        tag.src = base + path + '?' + query.join('&');
        (document.head || document.documentElement).appendChild(tag);
    }

    function LngLat(lng, lat) {
        this.lng = +lng;
        this.lat = +lat;
    }
    LngLat.prototype.getLng = function () { return this.lng; };
    LngLat.prototype.getLat = function () { return this.lat; };
    LngLat.prototype.toString = function () { return this.lng + ',' + this.lat; };

    function lngLatOf(text) {
        var parts = String(text || '').split(',');
        return new LngLat(parts[0], parts[1]);
    }

    // The callback gets (status, result) as the real API gives them.
    function placeAnswer(data, callback) {
        if (!data || data.status !== '1') {
            callback('error', data ? data.info : 'NETWORK_ERROR');
            return;
        }
        var count = +data.count;
        if (count === 0) {
            callback('no_data', 0);
            return;
        }
        var pois = data.pois.map(function (p) {
            return { id: p.id, name: p.name, tel: p.tel, adname: p.adname, address: p.address,
                     cityname: p.cityname, type: p.type, location: lngLatOf(p.location) };
        });
        callback('complete', { info: 'OK', poiList: { count: count, pageIndex: data.page,
                                                      pageSize: data.offset, pois: pois } });
    }

    function PlaceSearch(options) {
        options = options || {};
        this.pageSize = options.pageSize || 10;
        this.pageIndex = options.pageIndex || 1;
        this.city = options.city || '';
        this.citylimit = !!options.citylimit;
        this.extensions = options.extensions || 'base';
    }
    PlaceSearch.prototype.setPageIndex = function (index) { this.pageIndex = index; };
    PlaceSearch.prototype.setCity = function (city) { this.city = city; };
    PlaceSearch.prototype.search = function (keyword, callback) {
        jsonp('/v3/place/text', { keywords: keyword, city: this.city, citylimit: this.citylimit, page: this.pageIndex,
                                   offset: this.pageSize, extensions: this.extensions },
              function (data) { placeAnswer(data, callback); });
    };
    PlaceSearch.prototype.searchNearBy = function (keyword, center, radius, callback) {
        jsonp('/v3/place/around', { keywords: keyword, location: center.lng + ',' + center.lat,
                                     radius: radius, page: this.pageIndex, offset: this.pageSize,
                                     extensions: this.extensions },
              function (data) { placeAnswer(data, callback); });
    };

    function districtOf(d) {
        var entry = { name: d.name, level: d.level, adcode: d.adcode, center: lngLatOf(d.center) };
        if (d.districts && d.districts.length)
            entry.districtList = d.districts.map(districtOf);
        return entry;
    }

    function DistrictSearch(options) {
        options = options || {};
        this.level = options.level || 'country';
        this.subdistrict = options.subdistrict === undefined ? 1 : options.subdistrict;
    }
    DistrictSearch.prototype.search = function (keyword, callback) {
        jsonp('/v3/config/district', { keywords: keyword, level: this.level, subdistrict: this.subdistrict },
              function (data) {
                  if (!data || data.status !== '1') {
                      callback('error', data ? data.info : 'NETWORK_ERROR');
                      return;
                  }
                  if (!data.districts.length) {
                      callback('no_data', { info: 'OK', districtList: [] });
                      return;
                  }
                  callback('complete', { info: 'OK', districtList: data.districts.map(districtOf) });
              });
    };

    var plugins = { 'AMap.PlaceSearch': PlaceSearch, 'AMap.DistrictSearch': DistrictSearch };
    // Plugins are built in; the callback still comes later, as after a load.
    function load(names, callback) {
        setTimeout(function () { if (callback) callback(); }, 0);
    }

    window.AMap = { version: 'mapsim', LngLat: LngLat, PlaceSearch: PlaceSearch, DistrictSearch: DistrictSearch,
                    service: load, plugin: load, plugins: plugins };
})();
)JS";

} // namespace

QByteArray amapApiScript() {
    return QByteArray(script);
}
