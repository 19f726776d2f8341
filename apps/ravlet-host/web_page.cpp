/*
 * Serves one fixed page to the web server: an HTML shell, its stylesheet and its script, each
 * built once as a function-local static string and returned by reference, plus a helper that
 * builds a small message page on each call. The shell loads app.css and app.js by relative name,
 * so the server must answer on exactly those paths. The script fetches the current state once and
 * then follows the event stream. It redraws the desktop from each newer version and posts every
 * key, click, menu choice and lookup answer as a JSON command, one at a time.
 */
#include "web_page.h"

#include "platform/vcl/html_view.h"

namespace ravlet::host {

// The script looks up desktop, status, keys, hint, picker, ended, menu and end by id when it
// starts, so an id changed here must change there too. The keys textarea is the one element meant
// to hold keyboard focus: the stylesheet moves it off screen and makes it transparent, so typing
// reaches it while the person sees only the desktop.
const std::string& WebPageHtml() {
  // The hint, menu, picker and ended boxes start hidden and only the script fills and shows them.
  // In the menu box, an ampersand before a character is dropped from each caption, disabled rows
  // and rows without a path are greyed, and only enabled rows with no sub-items send a menu
  // command. The row picker clamps startRow into the row range, so 7 with five rows starts on row
  // 4, and it sends the chosen rows sorted. Ctrl-click toggles a row and Shift with an arrow
  // extends the choice, both only when multiSelect is set. The script tag comes last so every box
  // exists when it runs.
  static const std::string kPage = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<title>RavletC</title>
<link rel="stylesheet" href="app.css">
</head><body>
<header id="bar"><b>RavletC</b><span id="status">connecting…</span>
<button id="end" type="button">End the session</button></header>
<div id="desktop" tabindex="-1"></div>
<textarea id="keys" aria-label="keyboard" autocomplete="off" spellcheck="false"></textarea>
<div id="hint" hidden></div>
<div id="menu" hidden></div>
<div id="picker" hidden></div>
<div id="ended" hidden></div>
<script src="app.js"></script>
</body></html>
)";
  // The reference stays valid for the whole run because the static lives until the program exits;
  // the language makes its first-call initialisation thread-safe, which matters because the server
  // answers requests on its own threads.
  return kPage;
}

// Styles both the page's own parts, by id, and the HTML the window model renders, by the qv- class
// names that renderer's output must carry; a class renamed on either side silently loses its look.
const std::string& WebPageCss() {
  // The desktop is 1024 by 768 pixels and sits 24 pixels down, under the 24-pixel status bar, and
  // the shade overlay has the same size; the script adds the same 24 to a pop-up menu's y so the
  // menu lines up with the desktop. Raised and sunken edges come from inset box shadows rather
  // than borders, and states such as down, checked, selected or disabled are extra classes the
  // renderer adds. The display:none rule for hidden picker, ended, hint and menu is needed because
  // their own display:flex or position rules would otherwise override the hidden attribute.
  static const std::string kCss = R"(
body{margin:0;background:#3a6ea5;font-family:'WenQuanYi Zen Hei',sans-serif;font-size:12px}
#bar{position:fixed;left:0;right:0;top:0;height:24px;background:#20252b;color:#eee;
 display:flex;gap:12px;align-items:center;padding:0 8px;z-index:100}
#bar #status{flex:1;color:#ffd27f;overflow:hidden;white-space:nowrap;text-overflow:ellipsis}
#desktop{position:absolute;left:0;top:24px;width:1024px;height:768px;outline:none}
#keys{position:fixed;left:-200px;top:0;width:100px;height:20px;opacity:0}
.qv{position:absolute;box-sizing:border-box;overflow:hidden;white-space:nowrap;line-height:1.25}
.qv-disabled{color:#808080 !important}
.qv-form{box-shadow:inset -1px -1px #404040,inset 1px 1px #fff,2px 2px 6px rgba(0,0,0,.4);background:#c0c0c0}
.qv-title{position:absolute;background:linear-gradient(90deg,#000080,#1084d0);color:#fff;font-weight:bold;
 display:flex;align-items:center;padding-left:4px;box-sizing:border-box}
.qv-title-text{flex:1;overflow:hidden}
.qv-closebox{width:16px;height:14px;margin-right:2px;background:#c0c0c0;color:#000;font-size:10px;
 text-align:center;line-height:14px;cursor:default;box-shadow:inset -1px -1px #404040,inset 1px 1px #fff}
.qv-client{position:absolute;overflow:hidden}
.qv-shade{position:absolute;left:0;top:0;width:1024px;height:768px;background:rgba(0,0,0,.18)}
.qv-button{box-shadow:inset -1px -1px #404040,inset 1px 1px #fff,inset -2px -2px #808080;
 display:flex;align-items:center;justify-content:center;cursor:default}
.qv-button.qv-flat{box-shadow:none}
.qv-button.qv-down{box-shadow:inset 1px 1px #404040,inset -1px -1px #fff}
.qv-default{outline:1px solid #000;outline-offset:-1px}
.qv-button-text{display:flex;align-items:center;gap:3px}
.qv-layout-2 .qv-button-text,.qv-layout-3 .qv-button-text{flex-direction:column}
.qv-glyph{display:inline-block;background-repeat:no-repeat;flex:none}
.qv-focus.qv-button .qv-button-text,.qv-focus.qv-check .qv-check-text{outline:1px dotted #000}
.qv-edit,.qv-combo,.qv-list,.qv-listview,.qv-grid{box-shadow:inset 1px 1px #808080,inset -1px -1px #fff,
 inset 2px 2px #404040;padding:2px 3px}
.qv-edit-text{white-space:pre}
.qv-memo .qv-line{white-space:pre}
.qv-selection{background:#000080;color:#fff}
.qv-caret{display:inline-block;width:1px;height:1.1em;background:#000;vertical-align:text-bottom;
 margin-right:-1px;animation:qv-blink 1s steps(1) infinite}
@keyframes qv-blink{50%{opacity:0}}
.qv-combo .qv-drop{position:absolute;right:2px;top:2px;bottom:2px;width:15px;background:#c0c0c0;
 text-align:center;box-shadow:inset -1px -1px #404040,inset 1px 1px #fff}
.qv-combo.qv-dropped{overflow:visible;z-index:20}
.qv-combo .qv-items{position:absolute;left:0;right:0;top:100%;background:#fff;border:1px solid #000}
.qv-item{white-space:nowrap;cursor:default}
.qv-selected{background:#000080;color:#fff}
.qv-check,.qv-radio{display:flex;align-items:center;gap:4px}
.qv-mark-right{flex-direction:row-reverse;justify-content:flex-end}
.qv-mark{width:13px;height:13px;flex:none;background:#fff;box-sizing:border-box;
 box-shadow:inset 1px 1px #808080,inset -1px -1px #fff,inset 2px 2px #404040;position:relative}
.qv-radio .qv-mark{border-radius:50%}
.qv-check.qv-checked .qv-mark::after{content:"\2713";position:absolute;left:2px;top:-2px;font-size:11px}
.qv-check.qv-grayed .qv-mark{background:#c0c0c0}
.qv-radio.qv-checked .qv-mark::after{content:"";position:absolute;left:4px;top:4px;width:5px;height:5px;
 border-radius:50%;background:#000}
.qv-label.qv-right{text-align:right}.qv-label.qv-center{text-align:center}
.qv-label.qv-wrap{white-space:normal}
.qv-panel.qv-raised{box-shadow:inset -1px -1px #808080,inset 1px 1px #fff}
.qv-panel.qv-lowered{box-shadow:inset 1px 1px #808080,inset -1px -1px #fff}
.qv-panel-text{position:absolute;left:0;right:0;top:50%;transform:translateY(-50%);text-align:center}
.qv-group-frame{position:absolute;left:0;right:0;top:7px;bottom:0;border:1px solid #808080;
 box-shadow:1px 1px #fff inset}
.qv-group-text{position:absolute;left:8px;top:0;padding:0 2px;background:inherit;line-height:14px}
.qv-pages{overflow:visible}
.qv-page-frame{position:absolute;box-shadow:inset -1px -1px #404040,inset 1px 1px #fff}
.qv-tab{position:absolute;box-sizing:border-box;text-align:center;cursor:default;border-radius:3px 3px 0 0;
 box-shadow:inset 1px 1px #fff,inset -1px 0 #404040;background:#c0c0c0;padding-top:2px}
.qv-tab.qv-selected{z-index:2;color:inherit;background:#d4d0c8;margin-top:-2px;height:auto}
.qv-listview .qv-item{position:absolute;display:flex;align-items:center;gap:3px}
.qv-listview .qv-header{display:flex;position:relative;background:#c0c0c0}
.qv-listview .qv-header .qv-cell{box-shadow:inset -1px -1px #404040,inset 1px 1px #fff;padding-left:3px}
.qv-cell{display:inline-block;box-sizing:border-box;overflow:hidden;padding:0 3px;flex:none}
.qv-cell.qv-right{text-align:right}.qv-cell.qv-center{text-align:center}
.qv-gridlines .qv-item .qv-cell{border-right:1px solid #c0c0c0;border-bottom:1px solid #c0c0c0}
.qv-icon .qv-item{flex-direction:column;justify-content:flex-start}
.qv-gcell{position:absolute;box-sizing:border-box;overflow:hidden;padding:1px 2px;
 border-right:1px solid #c0c0c0;border-bottom:1px solid #c0c0c0}
.qv-gcell.qv-fixed{box-shadow:inset -1px -1px #404040,inset 1px 1px #fff}
.qv-gcell.qv-current{outline:1px dotted #000;outline-offset:-2px}
.qv-gmark{position:absolute;left:2px;top:2px;width:12px;height:12px;box-sizing:border-box;
 background:#fff;box-shadow:inset 1px 1px #808080,inset -1px -1px #dfdfdf}
.qv-gmark.qv-checked::after{content:"\2713";position:absolute;left:1px;top:-3px;font-size:11px}
.qv-gbutton{position:absolute;right:0;top:0;bottom:0;width:16px;background:#c0c0c0;text-align:center;
 box-shadow:inset -1px -1px #404040,inset 1px 1px #fff}
.qv-gdrop{position:absolute;right:2px;top:50%;border:4px solid transparent;border-top-color:#000}
.qv-status{box-shadow:inset 0 1px #fff}
.qv-status-panel{position:absolute;top:2px;bottom:0;padding:0 3px;
 box-shadow:inset 1px 1px #808080,inset -1px -1px #fff}
.qv-toolbar .qv-separator{opacity:.3}
.qv-error{position:absolute;left:20px;top:20px;background:#fff;color:#a00;padding:8px}
#hint{position:fixed;background:#ffffe1;border:1px solid #000;padding:2px 4px;z-index:150;pointer-events:none}
#picker{position:fixed;inset:0;background:rgba(0,0,0,.25);z-index:120;display:flex;align-items:center;
 justify-content:center}
#picker[hidden],#ended[hidden],#hint[hidden],#menu[hidden]{display:none}
#menu{position:absolute;z-index:110;background:#c0c0c0;padding:2px;min-width:120px;
 box-shadow:inset -1px -1px #404040,inset 1px 1px #fff,2px 2px 4px rgba(0,0,0,.4)}
#menu div{padding:2px 16px;cursor:default;white-space:nowrap}
#menu div:hover{background:#000080;color:#fff}
#menu div.off{color:#808080;background:none}
#menu div.sub{padding-left:28px}
.pk{background:#c0c0c0;min-width:320px;max-width:90vw;max-height:80vh;display:flex;flex-direction:column;
 box-shadow:inset -1px -1px #404040,inset 1px 1px #fff,2px 2px 8px rgba(0,0,0,.5)}
.pk h1{font-size:12px;margin:0;padding:4px;color:#fff;background:linear-gradient(90deg,#000080,#1084d0)}
.pk .rows{overflow:auto;background:#fff;margin:6px;max-height:55vh}
.pk table{border-collapse:collapse;width:100%}
.pk th{background:#c0c0c0;text-align:left;padding:2px 6px;position:sticky;top:0}
.pk td{padding:2px 6px;white-space:nowrap;cursor:default}
.pk tr.sel td{background:#000080;color:#fff}
.pk .buttons{display:flex;gap:8px;justify-content:flex-end;padding:6px}
.pk button{min-width:72px}
.pk .cal{margin:6px;background:#fff;padding:4px}
.pk .cal table td{text-align:center;padding:3px}
.pk .cal .nav{display:flex;justify-content:space-between;align-items:center;padding:2px}
#ended{position:fixed;inset:0;background:rgba(0,0,0,.5);color:#fff;z-index:130;display:flex;
 align-items:center;justify-content:center;font-size:16px;white-space:pre-wrap;text-align:center}
)";
  // Built once like the shell and served as app.css.
  return kCss;
}

// Served as app.js. The whole script sits in one closure that exposes only window.ravlet, whose
// version, replies, errors and pending let a person debugging, or a check, see what the page sent
// and heard back. On start it fetches the state once, ignoring a failure, then opens the events
// stream; EventSource reconnects by itself, so onerror only changes the status line. Focus goes
// back to the keys textarea after each redraw, each desktop click and each key that lands on the
// body, but never while the picker is open, because the picker box takes its own keys.
const std::string& WebPageScript() {
  // send queues a command and pump posts only one at a time, so the host gets them in the order
  // the person acted; pending counts queued plus in-flight commands and drops after each reply or
  // failure. A reply with ok false shows its error, one with exceptions shows the first message,
  // any other clears the status. show ignores a state whose version is not above the last shown,
  // so the first fetch and the stream may overlap. Lookup and popup are compared as JSON text so
  // an unchanged one is not redrawn, and popupShown starts as 'null' so an opening state without a
  // popup opens no menu.
  static const std::string kScript = R"JS('use strict';
(function () {
  const desktop = document.getElementById('desktop');
  const statusLine = document.getElementById('status');
  const keys = document.getElementById('keys');
  const hint = document.getElementById('hint');
  const picker = document.getElementById('picker');
  const ended = document.getElementById('ended');
  let shown = 0;
  let lookupShown = '';
  let popupShown = 'null';
  const menu = document.getElementById('menu');
  let queue = [];
  let sending = false;
  // What the page has sent and been told, for a person debugging and for checks.
  window.ravlet = {version: 0, replies: [], errors: [], pending: 0};

  function say(text) { statusLine.textContent = text; }

  // One command at a time, in the order the person gave them.
  function send(command) {
    queue.push(command);
    window.ravlet.pending++;
    pump();
  }
  async function pump() {
    if (sending || queue.length === 0) return;
    sending = true;
    const command = queue.shift();
    try {
      const response = await fetch('input', {method: 'POST', headers: {'Content-Type': 'application/json'},
                                             body: JSON.stringify(command), credentials: 'same-origin'});
      const reply = await response.json();
      window.ravlet.replies.push(reply);
      if (reply.ok === false) { window.ravlet.errors.push(reply.error); say(reply.error); }
      else if (reply.exceptions && reply.exceptions.length) say(reply.exceptions[0].message);
      else say('');
    } catch (e) {
      say('The host does not answer: ' + e);
    }
    sending = false;
    window.ravlet.pending--;
    pump();
  }

  function show(state) {
    if (state.version <= shown) return;
    shown = state.version;
    desktop.innerHTML = state.html ||
        (state.ended ? '' : '<div class="qv-error">No window is open now. ' +
                            '"End the session" finishes the run.</div>');
    window.ravlet.version = shown;
    const lookup = JSON.stringify(state.lookup);
    if (lookup !== lookupShown) { lookupShown = lookup; showPicker(state.lookup); }
    const popup = JSON.stringify(state.popup);
    if (popup !== popupShown) { popupShown = popup; showMenu(state.popup); }
    if (state.ended) {
      ended.hidden = false;
      ended.textContent = 'The session has ended.\n' + JSON.stringify(state.outcome);
    }
    if (picker.hidden) keys.focus();
  }

  function follow() {
    const events = new EventSource('events');
    events.onopen = () => say('');
    events.onmessage = (e) => show(JSON.parse(e.data));
    events.onerror = () => {
      say('The connection to the host is lost; trying again…');
    };
  }

  // ---- mouse ----
  function controlOf(node) {
    while (node && node !== desktop) {
      if (node.dataset && node.dataset.path !== undefined) return node;
      node = node.parentNode;
    }
    return null;
  }
  function pointIn(element, e) {
    const r = element.getBoundingClientRect();
    return {x: Math.max(0, Math.floor(e.clientX - r.left)), y: Math.max(0, Math.floor(e.clientY - r.top))};
  }
  function shiftOf(e) {
    const shift = [];
    if (e.shiftKey) shift.push('Shift');
    if (e.ctrlKey) shift.push('Ctrl');
    if (e.altKey) shift.push('Alt');
    return shift;
  }
  desktop.addEventListener('click', (e) => {
    keys.focus();
    if (e.detail > 1) return;
    if (e.target.dataset && e.target.dataset.close) {
      const form = controlOf(e.target);
      send(form && form.dataset.path ? {cmd: 'close', path: form.dataset.path} : {cmd: 'close'});
      return;
    }
    const control = controlOf(e.target);
    if (!control || control.classList.contains('qv-form')) return;
    const item = e.target.closest('.qv-combo .qv-item');
    if (item && control.classList.contains('qv-combo')) {
      // An item of a dropped-down list: the keys that select it, as the
      // list itself moves its selection, then Enter to close it.
      const selected = control.querySelector('.qv-item.qv-selected');
      const from = selected ? Number(selected.dataset.index) : -1;
      const to = Number(item.dataset.index);
      for (let i = 0; i < Math.abs(to - from); i++)
        send({cmd: 'key', key: to > from ? 'Down' : 'Up', path: control.dataset.path});
      send({cmd: 'key', key: 'Enter', path: control.dataset.path});
      return;
    }
    const p = pointIn(control, e);
    send({cmd: 'click', path: control.dataset.path, x: p.x, y: p.y, shift: shiftOf(e)});
  });
  desktop.addEventListener('dblclick', (e) => {
    const control = controlOf(e.target);
    if (!control || control.classList.contains('qv-form')) return;
    const p = pointIn(control, e);
    send({cmd: 'dblclick', path: control.dataset.path, x: p.x, y: p.y});
  });
  let hintTimer = 0;
  desktop.addEventListener('mouseover', (e) => {
    let node = e.target;
    while (node && node !== desktop && !(node.dataset && node.dataset.hint)) node = node.parentNode;
    clearTimeout(hintTimer);
    hint.hidden = true;
    if (!node || node === desktop) return;
    hintTimer = setTimeout(() => {
      hint.textContent = node.dataset.hint;
      hint.style.left = (e.clientX + 8) + 'px';
      hint.style.top = (e.clientY + 18) + 'px';
      hint.hidden = false;
    }, 500);
  });
  desktop.addEventListener('mouseleave', () => { clearTimeout(hintTimer); hint.hidden = true; });

  // ---- keyboard ----
  const named = {F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6', F7: 'F7', F8: 'F8', F9: 'F9',
                 F10: 'F10', F11: 'F11', F12: 'F12', Enter: 'Enter', Escape: 'Esc', Tab: 'Tab',
                 Backspace: 'Backspace', Delete: 'Delete', Insert: 'Insert', Home: 'Home', End: 'End',
                 ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down',
                 PageUp: 'PageUp', PageDown: 'PageDown', ' ': 'Space'};
  keys.addEventListener('keydown', (e) => {
    if (e.isComposing || e.keyCode === 229) return;
    if (!picker.hidden) return;
    if (!menu.hidden && e.key === 'Escape') { menu.hidden = true; e.preventDefault(); return; }
    const shift = shiftOf(e);
    if (named[e.key]) {
      e.preventDefault();
      send({cmd: 'key', key: named[e.key], shift: shift});
      return;
    }
    const single = [...e.key].length === 1;
    if (single && (e.ctrlKey || e.altKey)) {
      e.preventDefault();
      const code = /^Key([A-Z])$/.exec(e.code) || /^Digit([0-9])$/.exec(e.code);
      send({cmd: 'key', key: code ? code[1] : e.key.toUpperCase(), shift: shift});
      return;
    }
    if (single) {
      e.preventDefault();
      send({cmd: 'press', char: e.key});
    }
  });
  // Text from an input method arrives whole, once it is composed.
  keys.addEventListener('compositionend', (e) => {
    if (e.data) send({cmd: 'type', text: e.data});
    keys.value = '';
  });
  keys.addEventListener('input', (e) => { if (!e.isComposing) keys.value = ''; });
  document.addEventListener('keydown', (e) => {
    if (document.activeElement !== keys && picker.hidden && e.target === document.body) {
      keys.focus();
    }
  });

  // ---- the pop-up menu a button opened ----
  function showMenu(popup) {
    menu.innerHTML = '';
    menu.hidden = !popup;
    if (!popup) return;
    const add = (items, depth) => {
      for (const item of items) {
        const row = document.createElement('div');
        row.textContent = (item.checked ? '\u2713 ' : '') + item.caption.replace(/&(.)/g, '$1');
        if (depth) row.className = 'sub';
        if (!item.enabled || !item.path) row.classList.add('off');
        else if (!item.items.length) {
          row.dataset.item = item.path;
          row.addEventListener('click', (e) => {
            e.stopPropagation();
            menu.hidden = true;
            send({cmd: 'menu', path: item.path});
          });
        }
        menu.appendChild(row);
        add(item.items, depth + 1);
      }
    };
    add(popup.items, 0);
    menu.style.left = popup.x + 'px';
    menu.style.top = (popup.y + 24) + 'px';
  }
  document.addEventListener('mousedown', (e) => {
    if (!menu.hidden && !menu.contains(e.target)) menu.hidden = true;
  }, true);

  // ---- the lookup window and the date picker ----
  function button(text, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.addEventListener('click', action);
    return b;
  }
  function showPicker(lookup) {
    picker.innerHTML = '';
    if (!lookup) { picker.hidden = true; keys.focus(); return; }
    const box = document.createElement('div');
    box.className = 'pk';
    const title = document.createElement('h1');
    box.appendChild(title);
    if (lookup.kind === 'date') datePicker(box, title, lookup); else rowPicker(box, title, lookup);
    picker.appendChild(box);
    picker.hidden = false;
  }
  function rowPicker(box, title, lookup) {
    title.textContent = lookup.title || lookup.table || 'Choose';
    const rows = Array.isArray(lookup.rows) ? lookup.rows : [];
    const captions = Array.isArray(lookup.captions) ? lookup.captions : [];
    const chosen = new Set();
    let current = Math.min(Math.max(0, lookup.startRow | 0), Math.max(0, rows.length - 1));
    const wrap = document.createElement('div');
    wrap.className = 'rows';
    const table = document.createElement('table');
    const head = table.createTHead().insertRow();
    for (const c of captions) { const th = document.createElement('th'); th.textContent = c; head.appendChild(th); }
    const body = table.createTBody();
    rows.forEach((row, i) => {
      const tr = body.insertRow();
      tr.dataset.row = i;
      for (const cell of (Array.isArray(row) ? row : [row])) {
        tr.insertCell().textContent = cell === null || typeof cell === 'object' ? '' : String(cell);
      }
      tr.addEventListener('click', (e) => {
        current = i;
        if (lookup.multiSelect && e.ctrlKey) { chosen.has(i) ? chosen.delete(i) : chosen.add(i); }
        else { chosen.clear(); chosen.add(i); }
        mark();
      });
      tr.addEventListener('dblclick', () => { chosen.clear(); chosen.add(i); choose(); });
    });
    if (rows.length) chosen.add(current);
    function mark() {
      [...body.rows].forEach((tr, i) => tr.classList.toggle('sel', chosen.has(i)));
      const tr = body.rows[current];
      if (tr) tr.scrollIntoView({block: 'nearest'});
    }
    function choose() {
      send({cmd: 'choose', rows: [...chosen].sort((a, b) => a - b)});
    }
    wrap.appendChild(table);
    box.appendChild(wrap);
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    const ok = button('OK', choose);
    ok.disabled = rows.length === 0;
    if (rows.length === 0) ok.title = 'Nothing to choose from';
    buttons.append(ok, button('Cancel', () => send({cmd: 'cancel_lookup'})));
    box.appendChild(buttons);
    box.tabIndex = 0;
    box.addEventListener('keydown', (e) => {
      if (e.key === 'ArrowDown' && current + 1 < rows.length) current++;
      else if (e.key === 'ArrowUp' && current > 0) current--;
      else if (e.key === 'Enter') { if (rows.length) choose(); e.preventDefault(); return; }
      else if (e.key === 'Escape') { send({cmd: 'cancel_lookup'}); return; }
      else return;
      e.preventDefault();
      if (!lookup.multiSelect || !e.shiftKey) chosen.clear();
      chosen.add(current);
      mark();
    });
    setTimeout(() => { mark(); box.focus(); }, 0);
  }
  function parseDate(text) {
    const m = /^(\d{4})[-\/]?(\d{1,2})[-\/]?(\d{1,2})/.exec(String(text || ''));
    if (m) return new Date(+m[1], +m[2] - 1, +m[3]);
    return new Date();
  }
  function ymd(d) {
    return String(d.getFullYear()).padStart(4, '0') + String(d.getMonth() + 1).padStart(2, '0') +
           String(d.getDate()).padStart(2, '0');
  }
  function datePicker(box, title, lookup) {
    title.textContent = 'Choose a date';
    let day = parseDate(lookup.initialDate);
    const cal = document.createElement('div');
    cal.className = 'cal';
    box.appendChild(cal);
    function draw() {
      cal.innerHTML = '';
      const nav = document.createElement('div');
      nav.className = 'nav';
      const label = document.createElement('b');
      label.textContent = day.getFullYear() + '-' + String(day.getMonth() + 1).padStart(2, '0');
      nav.append(button('◀', () => { day = new Date(day.getFullYear(), day.getMonth() - 1, 1); draw(); }),
                 label,
                 button('▶', () => { day = new Date(day.getFullYear(), day.getMonth() + 1, 1); draw(); }));
      cal.appendChild(nav);
      const table = document.createElement('table');
      const head = table.insertRow();
      for (const d of ['Su', 'Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa']) head.insertCell().textContent = d;
      const first = new Date(day.getFullYear(), day.getMonth(), 1);
      let row = table.insertRow();
      for (let i = 0; i < first.getDay(); i++) row.insertCell();
      const last = new Date(day.getFullYear(), day.getMonth() + 1, 0).getDate();
      for (let d = 1; d <= last; d++) {
        if (row.cells.length === 7) row = table.insertRow();
        const cell = row.insertCell();
        cell.textContent = d;
        cell.dataset.date = ymd(new Date(day.getFullYear(), day.getMonth(), d));
        if (d === day.getDate()) cell.parentNode.cells[cell.cellIndex].className = 'sel';
        cell.addEventListener('click', () => { day = new Date(day.getFullYear(), day.getMonth(), d); draw(); });
        cell.addEventListener('dblclick', () => send({cmd: 'choose_date', date: cell.dataset.date}));
      }
      table.querySelectorAll('td.sel').forEach((td) => { td.style.background = '#000080'; td.style.color = '#fff'; });
      cal.appendChild(table);
    }
    draw();
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    buttons.append(button('OK', () => send({cmd: 'choose_date', date: ymd(day)})),
                   button('No date', () => send({cmd: 'choose_date', date: ''})),
                   button('Cancel', () => send({cmd: 'cancel_lookup'})));
    box.appendChild(buttons);
  }

  document.getElementById('end').addEventListener('click', () => {
    if (confirm('End the session? Open windows close as cancelled.')) send({cmd: 'quit'});
  });

  fetch('state', {credentials: 'same-origin'}).then((r) => r.json()).then(show).catch(() => {});
  follow();
  keys.focus();
})();
)JS";
  // A click acts on the nearest ancestor with a data-path, skips forms themselves, and leaves the
  // second click of a double click to dblclick. A click on an item of a dropped-down combo becomes
  // arrow keys from the selected index, then Enter: with item 1 selected, clicking item 4 sends
  // three Downs; with none selected, from is -1, so item 0 takes one Down. Named keys map to the
  // driver's names, a single character with Ctrl or Alt is sent as its letter or digit key, a
  // plain character as press, and composed input-method text as type. Dates go back as eight
  // digits with no separators.
  return kScript;
}

// Builds a complete page around a title and one paragraph, for answers the server gives in place
// of the shell, such as a missing token or windows in use elsewhere; unlike the three fixed texts
// it returns a new string on each call.
std::string WebMessagePage(std::string_view title, std::string_view text) {
  std::string page = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
  // The title is written twice, as the tab title and as the heading, and each piece passes through
  // qv::AppendHtmlEscaped before it joins the literal markup around it.
  qv::AppendHtmlEscaped(page, title);
  page += "</title></head><body style=\"font-family:sans-serif;margin:3em\"><h1>";
  qv::AppendHtmlEscaped(page, title);
  page += "</h1><p>";
  // The text becomes the only paragraph; the body is styled inline because this page loads no
  // stylesheet.
  qv::AppendHtmlEscaped(page, text);
  page += "</p></body></html>";
  return page;
}

}  // namespace ravlet::host
