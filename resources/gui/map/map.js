// The map view of the stored listings. The program drives it through
// window.quorvantMap: it sets the tiles and the sources' colours, then hands the
// points over in chunks (begin, add …, finish); the cluster group draws them in
// slices of its own so that the page stays responsive at tens of thousands.
// A point is [latitude, longitude, source label, name, mobile, landline,
// address, datum known (1/0)], already in the tiles' datum.
(function () {
    'use strict';

    var map = null;
    var tiles = null;
    var legend = null;
    var sources = {}; // label -> {colour, name}
    var icons = {};
    var generation = 0;
    var drawing = 0; // the set whose points the cluster group is taking in
    var busy = false; // the cluster group is still taking in a set
    var next = null; // the set that waits for it: {number, markers}
    var pending = [];
    var given = 0;
    var loading = false;
    var fitted = false;
    var markers = null;

    function clusterIcon(cluster) {
        var count = cluster.getChildCount();
        var size = count < 100 ? 30 : count < 1000 ? 38 : count < 10000 ? 46 : 54;
        var inner = size - 10;
        var box = 'width:' + inner + 'px;height:' + inner + 'px;border-radius:' + inner / 2 + 'px';
        return L.divIcon({
            html: '<div style="' + box + '"><span style="line-height:' + inner + 'px">' + count + '</span></div>',
            className: 'marker-cluster listing-cluster',
            iconSize: L.point(size, size)
        });
    }

    function iconFor(label) {
        if (!icons[label]) {
            var colour = (sources[label] && sources[label].colour) || '#777777';
            icons[label] = L.divIcon({
                className: '',
                html: '<div class="listing-dot" style="background:' + colour + ';width:8px;height:8px"></div>',
                iconSize: [12, 12],
                iconAnchor: [6, 6],
                popupAnchor: [0, -6]
            });
        }
        return icons[label];
    }

    function row(table, caption, text) {
        if (!text)
            return;
        var tr = table.insertRow();
        tr.insertCell().textContent = caption;
        tr.insertCell().textContent = text;
    }

    function popupContent(point) {
        var box = document.createElement('div');
        box.className = 'listing-popup';
        var name = document.createElement('b');
        name.textContent = point[3] || '（无名称）';
        box.appendChild(name);
        var table = document.createElement('table');
        row(table, '手机', point[4]);
        row(table, '座机', point[5]);
        row(table, '地址', point[6]);
        var source = sources[point[2]];
        row(table, '数据源', source ? point[2] + ' ' + source.name : point[2]);
        box.appendChild(table);
        if (!point[7]) {
            var note = document.createElement('div');
            note.className = 'note';
            note.textContent = '坐标系未知，按采集时的坐标显示，位置可能有偏差';
            box.appendChild(note);
        }
        return box;
    }

    function showLegend(counts) {
        if (legend)
            legend.remove();
        legend = L.control({position: 'bottomright'});
        legend.onAdd = function () {
            var box = L.DomUtil.create('div', 'map-legend');
            Object.keys(counts).sort().forEach(function (label) {
                var line = L.DomUtil.create('div', '', box);
                var dot = L.DomUtil.create('i', '', line);
                dot.style.background = (sources[label] && sources[label].colour) || '#777777';
                line.appendChild(document.createTextNode(
                    label + (sources[label] ? ' ' + sources[label].name : '') + '：' + counts[label]));
            });
            return box;
        };
        legend.addTo(map);
    }

    function makeGroup() {
        var group = L.markerClusterGroup({
            chunkedLoading: true,
            chunkInterval: 100,
            chunkDelay: 20,
            // The last slice of a set frees the group for the one that waits.
            chunkProgress: function (processed, total) {
                if (processed < total)
                    return;
                busy = false;
                if (drawing === generation)
                    loading = false;
                drawNext();
            },
            showCoverageOnHover: false,
            maxClusterRadius: 60,
            iconCreateFunction: clusterIcon
        });
        group.on('click', function (event) {
            L.popup({maxWidth: 360}).setLatLng(event.layer.getLatLng())
                .setContent(popupContent(event.layer.listing)).openOn(map);
        });
        return group;
    }

    // A chunked load cannot be called off, and clearing the group under it
    // would let its remaining slices land on top of the next set: the next set
    // waits until the group has taken in the last one, then replaces it.
    function drawNext() {
        if (busy || !next)
            return;
        var set = next;
        next = null;
        markers.clearLayers();
        drawing = set.number;
        if (set.markers.length === 0) {
            loading = false;
            return;
        }
        busy = true;
        markers.addLayers(set.markers);
    }

    window.quorvantMap = {
        setTiles: function (url, subdomains, attribution) {
            if (tiles)
                tiles.remove();
            var options = {maxZoom: 18, minZoom: 3, attribution: attribution || ''};
            if (subdomains)
                options.subdomains = subdomains;
            tiles = L.tileLayer(url, options).addTo(map);
        },
        setSources: function (table) {
            sources = table;
            icons = {};
        },
        // A new set of points replaces the old one; chunks of an older set are ignored.
        begin: function (number) {
            generation = number;
            pending = [];
            given = 0;
            loading = true;
            next = null;
            map.closePopup();
            if (!busy)
                markers.clearLayers();
        },
        add: function (number, points) {
            if (number !== generation)
                return;
            for (var i = 0; i < points.length; ++i) {
                var p = points[i];
                var marker = L.marker([p[0], p[1]], {icon: iconFor(p[2]), title: p[3]});
                marker.listing = p;
                pending.push(marker);
            }
            given += points.length;
        },
        // extent: [south, west, north, east] around the points, looked at the
        // first time and whenever refit is true (another filter); null for none.
        finish: function (number, extent, refit) {
            if (number !== generation)
                return;
            var counts = {};
            pending.forEach(function (m) { counts[m.listing[2]] = (counts[m.listing[2]] || 0) + 1; });
            showLegend(counts);
            if (extent && (!fitted || refit)) {
                fitted = true;
                map.fitBounds([[extent[0], extent[1]], [extent[2], extent[3]]], {padding: [20, 20], maxZoom: 15, animate: false});
            }
            next = {number: number, markers: pending};
            pending = [];
            drawNext();
        },
        state: function () {
            return {generation: generation, given: given, shown: markers.getLayers().length, loading: loading};
        },
        bounds: function () {
            var b = map.getBounds();
            return [b.getSouth(), b.getWest(), b.getNorth(), b.getEast()];
        },
        view: function (south, west, north, east) {
            fitted = true;
            map.fitBounds([[south, west], [north, east]], {animate: false});
        },
        // Brings the point of that name into sight and opens its popup; false when there is none.
        showListing: function (name) {
            var found = markers.getLayers().filter(function (m) { return m.listing[3] === name; })[0];
            if (!found)
                return false;
            // Close enough that its cluster has come apart; no animation, so
            // that the popup opens at once on any page.
            map.setView(found.getLatLng(), 17, {animate: false});
            L.popup({maxWidth: 360}).setLatLng(found.getLatLng()).setContent(popupContent(found.listing))
                .openOn(map);
            return true;
        },
        // What the cluster group holds: [name, latitude, longitude] of each point.
        points: function () {
            return markers.getLayers().map(function (m) {
                var at = m.getLatLng();
                return [m.listing[3], at.lat, at.lng];
            });
        }
    };

    document.addEventListener('DOMContentLoaded', function () {
        map = L.map('map', {preferCanvas: true, zoomControl: true, minZoom: 3, maxZoom: 18}).setView([35.0, 105.0], 4);
        L.control.scale({imperial: false}).addTo(map);
        markers = makeGroup();
        map.addLayer(markers);
        window.quorvantMapReady = true;
    });
})();
