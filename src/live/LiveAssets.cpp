// The style sheet and script of the results pages, served by the program
// itself: the arena network may have no way out.
#include "live/LivePages.h"

namespace vantrell::LivePages {

// Both assets are fixed literals, so every call gives the same bytes.
QByteArray styleSheet()
{
    // Two layouts share the sheet. On phone pages, each .ranking summary and the head row share
    // one four-column grid so their columns line up; below 30em the grid drops to three columns
    // and the club moves to a second line. body.screen fills the viewport without scrolling and
    // scales its font with min(2vw,2.9vh). It makes main display:contents, so the board section
    // and the latest-readings aside sit directly in its 3fr/2fr grid, between a header and footer
    // that span both columns.
    return QByteArrayLiteral(R"css(
*{box-sizing:border-box}
body{font-family:"Noto Sans CJK JP","Hiragino Sans","Yu Gothic",sans-serif;margin:0 auto;
max-width:52em;padding:0 .6em;line-height:1.4;color:#111;background:#fff;overflow-wrap:anywhere}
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
nav.pages{margin:.4em 0;word-spacing:.3em}nav.pages strong,nav.pages a{padding:.2em .4em}
.ranking .head,.ranking summary{display:grid;grid-template-columns:3.4em minmax(0,1fr) minmax(0,1fr) 5.5em;
gap:.4em;padding:.45em .3em}
.ranking .head{background:#c0e0c0;font-weight:bold}
.ranking details{border-bottom:1px solid #ddd}.ranking summary{cursor:pointer;list-style:none}
.ranking summary::-webkit-details-marker{display:none}
.ranking details[open] summary{background:#f3f3f3}
.place,.result{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
.club{color:#555}
.splits{font-size:.9em;margin:.2em 0 .6em}
footer{color:#777;font-size:.85em;padding:1em 0}
@media (max-width:30em){.ranking .head,.ranking summary{grid-template-columns:3.4em minmax(0,1fr) 4.8em}
.ranking .head .club{display:none}
.ranking summary .club{grid-row:2;grid-column:2/4;font-size:.85em}}
body.screen{max-width:none;height:100vh;overflow:hidden;font-size:min(2vw,2.9vh);display:grid;
grid-template-columns:3fr 2fr;gap:0 1em;grid-template-rows:auto minmax(0,1fr) auto}
body.screen header,body.screen footer{grid-column:1/3}
body.screen footer{padding:.3em 0}
body.screen main{display:contents}
body.screen section,body.screen aside{min-height:0;overflow:hidden}
body.screen h1{font-size:1.5em;margin:.3em 0}body.screen aside{font-size:.7em}
body.screen aside h2{font-size:1.3em}
body.screen table{table-layout:fixed}
body.screen td,body.screen th{white-space:nowrap;overflow:hidden;text-overflow:ellipsis;padding:.2em .4em}
body.screen .board td.n{width:4.5em}body.screen .board td.name{width:45%}
)css");
}

// The script reads what pageStart writes into body: data-class and data-version on class pages,
// data-serial on the others, and data-next with data-seconds on the screen.
QByteArray script()
{
    // Only one fetch runs at a time. A change heard meanwhile sets again and is fetched once the
    // running one settles; a screen move heard meanwhile is dropped until the next tick. A
    // refetched page replaces #live only if its stamp differs, or always when moving on. Open
    // details stay open by id, and the footer, title and body data are copied over. A closed
    // socket reconnects after 2 s and refetches on open. The screen moves to data-next every
    // data-seconds (default 10), and replaceState makes a reload resume there.
    return QByteArrayLiteral(R"js('use strict';
// Keeps the page current. The server names the classes that changed; a class
// page fetches itself again only when its own class is named, the other
// pages when the serial moved. An unchanged page costs a 304.
(function () {
  const body = document.body;
  let busy = false;
  let again = false;

  function stamp(element) {
    const data = element.dataset;
    return data.version !== undefined ? 'v' + data.version : 's' + data.serial;
  }

  function swap(url, moveOn) {
    if (busy) {
      // Heard while fetching: fetched again once this one is in.
      if (!moveOn) again = true;
      return;
    }
    busy = true;
    fetch(url, { cache: 'no-cache' })
      .then((response) => {
        if (!response.ok) throw new Error(response.status);
        return response.text();
      })
      .then((text) => {
        const page = new DOMParser().parseFromString(text, 'text/html');
        const main = page.getElementById('live');
        if (!main || (!moveOn && stamp(page.body) === stamp(body))) return;
        for (const open of document.querySelectorAll('#live details[open]')) {
          const same = open.id && page.getElementById(open.id);
          if (same) same.open = true;
        }
        document.getElementById('live').replaceWith(document.adoptNode(main));
        document.querySelector('footer').textContent = page.querySelector('footer').textContent;
        document.title = page.title;
        for (const key of ['serial', 'version', 'class', 'next']) {
          if (page.body.dataset[key] !== undefined) body.dataset[key] = page.body.dataset[key];
        }
        if (moveOn) history.replaceState(null, '', url);
      })
      .catch(() => {})
      .finally(() => {
        busy = false;
        if (again) {
          again = false;
          swap(location.href, false);
        }
      });
  }

  function heard(message) {
    if (body.dataset.class !== undefined) {
      const classes = message.classes;
      if (classes === null || (Array.isArray(classes) && classes.includes(body.dataset.class)))
        swap(location.href, false);
    } else if (String(message.serial) !== body.dataset.serial) {
      swap(location.href, false);
    }
  }

  function connect() {
    const socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') +
                                 location.host + '/live');
    socket.onopen = () => swap(location.href, false); // whatever changed while away
    socket.onmessage = (message) => {
      try { heard(JSON.parse(message.data)); } catch (e) { /* not ours */ }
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
