// The style sheet and script of the results pages, served by the program
// itself: the arena network may have no way out.
#include "live/LivePages.h"

namespace vantrell::LivePages {

QByteArray styleSheet()
{
    return QByteArrayLiteral(R"css(
*{box-sizing:border-box}
body{font-family:"Noto Sans CJK JP","Hiragino Sans","Yu Gothic",sans-serif;margin:0 auto;
max-width:52em;padding:0 .6em;line-height:1.4;color:#111;background:#fff}
header{padding:.4em 0;border-bottom:2px solid #2a7a2a}
header a{color:#2a7a2a;font-weight:bold;text-decoration:none}
h1{font-size:1.5em;margin:.4em 0}h2{font-size:1.15em;margin:.8em 0 .3em}
table{border-collapse:collapse;width:100%;margin:.3em 0}
th,td{border-bottom:1px solid #ddd;padding:.3em .4em;text-align:left}
th{background:#c0e0c0}td.n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
td.best{font-weight:bold;color:#a00}
ul.classes{list-style:none;padding:0;display:grid;grid-template-columns:repeat(auto-fill,minmax(9em,1fr));gap:.4em}
ul.classes a{display:block;padding:.6em;background:#eef6ee;border-radius:.3em;text-decoration:none;color:#111;font-weight:bold}
ul.classes li{position:relative}.count{position:absolute;right:.6em;top:.6em;color:#555;font-size:.9em}
.ranking .head,.ranking summary{display:grid;grid-template-columns:3em 1fr 1fr 5.5em;gap:.4em;padding:.45em .3em}
.ranking .head{background:#c0e0c0;font-weight:bold}
.ranking details{border-bottom:1px solid #ddd}.ranking summary{cursor:pointer;list-style:none}
.ranking summary::-webkit-details-marker{display:none}
.ranking details[open] summary{background:#f3f3f3}
.place,.result{text-align:right;font-variant-numeric:tabular-nums}
.club{color:#555;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.splits{font-size:.9em;margin:.2em 0 .6em}
footer{color:#777;font-size:.85em;padding:1em 0}
@media (max-width:30em){.ranking .head,.ranking summary{grid-template-columns:2.2em 1fr 4.8em}
.ranking .club{display:none}}
body.screen{max-width:none;font-size:min(2.4vw,3.6vh);display:grid;grid-template-columns:3fr 2fr;gap:1em;
grid-template-rows:auto 1fr auto;min-height:100vh}
body.screen header,body.screen footer{grid-column:1/3}
body.screen main{display:contents}
body.screen h1{font-size:1.6em}body.screen aside{font-size:.7em}
body.screen aside h2{font-size:1.3em}
body.screen th{white-space:nowrap}
)css");
}

QByteArray script()
{
    return QByteArrayLiteral(R"js('use strict';
// Keeps the page current: the server says when the results changed, and the
// page fetches itself again and swaps its content in place.
(function () {
  const body = document.body;
  let busy = false;

  function swap(url, moveOn) {
    if (busy) return;
    busy = true;
    fetch(url, { cache: 'no-store' })
      .then((response) => {
        if (!response.ok) throw new Error(response.status);
        return response.text();
      })
      .then((text) => {
        const page = new DOMParser().parseFromString(text, 'text/html');
        const main = page.getElementById('live');
        if (!main) return;
        for (const open of document.querySelectorAll('#live details[open]')) {
          const same = open.id && page.getElementById(open.id);
          if (same) same.open = true;
        }
        document.getElementById('live').replaceWith(document.adoptNode(main));
        document.querySelector('footer').textContent = page.querySelector('footer').textContent;
        document.title = page.title;
        body.dataset.serial = page.body.dataset.serial;
        if (page.body.dataset.next) body.dataset.next = page.body.dataset.next;
        if (moveOn) history.replaceState(null, '', url);
      })
      .catch(() => {})
      .finally(() => { busy = false; });
  }

  function changed(serial) {
    if (String(serial) !== body.dataset.serial) swap(location.href, false);
  }

  function check() {
    fetch('/api/status', { cache: 'no-store' })
      .then((response) => response.json())
      .then((status) => changed(status.serial))
      .catch(() => {});
  }

  function connect() {
    const socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') +
                                 location.host + '/live');
    socket.onopen = check; // whatever changed while away
    socket.onmessage = (message) => {
      try { changed(JSON.parse(message.data).serial); } catch (e) { /* not ours */ }
    };
    socket.onclose = () => setTimeout(connect, 2000);
  }
  connect();

  if (body.classList.contains('screen')) {
    setInterval(() => {
      if (body.dataset.next) swap(new URL(body.dataset.next, location.href).href, true);
    }, (Number(body.dataset.seconds) || 10) * 1000);
  }
})();
)js");
}

} // namespace vantrell::LivePages
