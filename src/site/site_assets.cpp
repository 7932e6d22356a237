#include "site/site_assets.h"

namespace site {

const char kSiteStyle[] = R"(:root{--bg:#fdfdfb;--fg:#1d1d1b;--dim:#8a8a84;--kw:#1d3f8f;
--lit:#8a3b00;--com:#4f7a3a;--dir:#6b3f8f;--link:#1d3f8f;--hit:#fff1a8;--rule:#ddd}
@media (prefers-color-scheme:dark){:root{--bg:#1b1c1e;--fg:#dcdcd6;--dim:#7d7d78;
--kw:#8fb4ff;--lit:#f0a35e;--com:#8fc27a;--dir:#c9a0f0;--link:#8fb4ff;--hit:#4a4222;--rule:#333}}
body{background:var(--bg);color:var(--fg);font:15px/1.45 system-ui,sans-serif;margin:0 1.5em 2em}
a{color:var(--link);text-decoration:none}a:hover{text-decoration:underline}
nav{padding:.6em 0;border-bottom:1px solid var(--rule);margin-bottom:.8em;position:relative}
nav>a{margin-right:1.2em}
.search{display:inline-block;position:relative}
.search input{font:inherit;padding:.1em .4em;width:18em}
#hits{position:absolute;z-index:1;left:0;top:1.8em;margin:0;padding:.3em .6em;list-style:none;
background:var(--bg);border:1px solid var(--rule);min-width:28em;max-height:70vh;overflow:auto}
#hits:empty{display:none}#hits li{white-space:nowrap}
#hits .kind{color:var(--dim);display:inline-block;width:6em}#hits .where{color:var(--dim);margin-left:1em}
h1{font-size:1.35em;margin:.6em 0 .2em}h2{font-size:1.1em;margin:1.2em 0 .4em}
table{border-collapse:collapse}td,th{padding:.1em .9em .1em 0;text-align:left;vertical-align:top}
th{color:var(--dim);font-weight:normal}td.n{text-align:right;font-variant-numeric:tabular-nums}
.dim{color:var(--dim)}
pre{font:13px/1.4 ui-monospace,"DejaVu Sans Mono",monospace;margin:0}
.l{display:block}.l:target{background:var(--hit)}
.g{display:inline-block;width:5em;padding-right:1em;text-align:right;color:var(--dim);
user-select:none;-webkit-user-select:none}
pre b{color:var(--kw)}.c{color:var(--com);font-style:italic}.s{color:var(--lit)}.u{color:var(--lit)}
.p{color:var(--dir)}.m,.o{color:var(--dim)}
pre a{color:inherit}pre a:hover{text-decoration:underline dotted}
pre a.k{color:var(--link);text-decoration:underline}pre a.d{font-weight:bold}
.entry{margin:.2em 0}.entry:target{background:var(--hit)}.entry .v{font-weight:bold;margin-right:1em}
tr:target{background:var(--hit)}.letters a{margin-right:.5em}
@media print{nav{display:none}body{background:#fff;color:#000;margin:0}a{color:#000}}
)";

const char kSiteScript[] = R"((function () {
  "use strict";
  var box = document.getElementById("q");
  var list = document.getElementById("hits");
  if (!box || !list) return;
  var root = document.body.getAttribute("data-root") || "";
  var index = window.QUILLON_SEARCH || [];
  var rank = { procedure: 0, "function": 0, file: 1, name: 2 };
  var most = 50;

  function item(text, className) {
    var span = document.createElement("span");
    span.className = className;
    span.textContent = text;
    return span;
  }

  function show(query) {
    while (list.firstChild) list.removeChild(list.firstChild);
    var wanted = query.trim().toUpperCase();
    if (!wanted) return;
    var hits = [];
    for (var i = 0; i < index.length; i++) {
      var at = index[i][1].toUpperCase().indexOf(wanted);
      if (at >= 0) hits.push([at === 0 ? 0 : 1, rank[index[i][0]], index[i][1].length, i]);
    }
    hits.sort(function (a, b) {
      return a[0] - b[0] || a[1] - b[1] || a[2] - b[2] || a[3] - b[3];
    });
    for (var j = 0; j < hits.length && j < most; j++) {
      var entry = index[hits[j][3]];
      var li = document.createElement("li");
      var link = document.createElement("a");
      link.href = root + entry[2];
      link.textContent = entry[1];
      li.appendChild(item(entry[0], "kind"));
      li.appendChild(link);
      li.appendChild(item(entry[3], "where"));
      list.appendChild(li);
    }
    if (hits.length === 0 || hits.length > most) {
      var note = document.createElement("li");
      note.appendChild(item(hits.length === 0 ? "nothing found"
                            : (hits.length - most) + " more: type more of the name", "where"));
      list.appendChild(note);
    }
  }

  box.addEventListener("input", function () { show(box.value); });
  box.form.addEventListener("submit", function (event) {
    var first = list.querySelector("a");
    if (first) {
      event.preventDefault();
      window.location.href = first.href;
    }
  });
  var given = /[?&]q=([^&#]*)/.exec(window.location.search);
  if (given) {
    try {
      box.value = decodeURIComponent(given[1].replace(/\+/g, " "));
    } catch (e) {
      box.value = given[1];
    }
    show(box.value);
  }
})();
)";

}  // namespace site
