#include "BaiduHomePage.h"

namespace {

const char page[] = R"HTML(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>百度地图</title>
</head>
<body>
<div>
  <input id="sole-input" type="text" autocomplete="off" placeholder="搜地点、查公交、找路线">
  <button id="search-button" type="button">搜索</button>
</div>
<ul></ul>
<div></div>
<script>
(function () {
  var input = document.getElementById('sole-input');
  // The list and the pager have no names of ours: only the search box, its
  // button and the next-page link are known on the real page.
  var results = document.body.querySelector('ul');
  var pager = results.nextElementSibling;
  var current = '';

  // The search request as the map sends it; the capture knows it by this start.
  function searchUrl(text, pageNumber) {
    var url = '/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&pcevaname=pc4.1&qt=s';
    if (pageNumber === 0)
      url += '&da_src=searchBox.button&wd=' + encodeURIComponent(text) + '&c=1&src=0&pn=0&sug=0&l=12';
    else
      url += '&da_src=pcmappg.poi.page&wd=' + encodeURIComponent(text) + '&c=1&src=0&pn=' + pageNumber + '&sug=0&l=12';
    url += '&from=webmap&tn=B_NORMAL_MAP&nn=' + (pageNumber * 10) + '&ie=utf-8&t=' + Date.now();
    return url;
  }

  function show(answer, pageNumber) {
    results.innerHTML = '';
    pager.innerHTML = '';
    var content = (answer && answer.content) || [];
    content.forEach(function (poi) {
      var item = document.createElement('li');
      item.textContent = poi.name + ' ' + poi.addr + ' ' + poi.tel;
      results.appendChild(item);
    });
    var total = (answer && answer.result && answer.result.total) || 0;
    if ((pageNumber + 1) * 10 < total) {
      var next = document.createElement('a');
      next.setAttribute('tid', 'toNextPage');
      next.href = 'javascript:void(0)';
      next.textContent = '下一页';
      next.addEventListener('click', function () { load(current, pageNumber + 1); });
      pager.appendChild(next);
    }
  }

  function load(text, pageNumber) {
    var request = new XMLHttpRequest();
    request.open('GET', searchUrl(text, pageNumber));
    request.onload = function () {
      try { show(JSON.parse(request.responseText), pageNumber); } catch (e) { show(null, pageNumber); }
    };
    request.send();
  }

  document.getElementById('search-button').addEventListener('click', function () {
    current = input.value;
    load(current, 0);
  });
})();
</script>
</body>
</html>
)HTML";

} // namespace

QByteArray baiduHomePage() {
    return QByteArray(page);
}
