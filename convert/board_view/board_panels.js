// The board view's panels: what is selected, the nets, the findings, the search and the layers.
'use strict';

const BoardPanels = (() => {
  let P = null;  // what the view hands over: data, model, helpers
  const findings = [];
  const LISTED = 300;  // the most nets or suggestions listed at once

  const element = (tag, attributes = {}, ...children) => {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes)) {
      if (k === 'onclick') e.addEventListener('click', v); else e.setAttribute(k, v);
    }
    for (const c of children) e.append(c);
    return e;
  };
  const link = (text, onclick) => element('a', { onclick }, text);
  const row = (label, ...value) => element('tr', {}, element('th', {}, label), element('td', {}, ...value));
  const sideName = (k) => (P.M.partSide[k] === 2 ? 'bottom' : 'top');
  const partLink = (k) => link(P.show(P.D.parts.names[k]), () => P.select({ part: k }, true));
  const netLink = (n) => (n >= 0 ? link(P.show(P.netName(n)), () => P.select({ net: n }, true)) : element('span', { class: 'hint' }, 'no net'));

  function start(parts) {
    P = parts;
    const { D, M, $ } = P;
    for (const f of D.findings) {
      const names = f.names || {};
      const part = 'component' in names && M.partByName.has(names.component) ? M.partByName.get(names.component) : -1;
      const netKey = 'signal' in names ? names.signal : names.net;
      const net = netKey !== undefined && M.netByName.has(netKey) ? M.netByName.get(netKey) : -1;
      findings.push({ ...f, part, net });
    }
    $('finding-count').textContent = findings.length ? `(${findings.length})` : '';
    const list = $('findings');
    if (!D.checked) list.append(element('li', { class: 'hint' }, 'The check did not run to its end: findings may be missing.'));
    if (!findings.length) list.append(element('li', { class: 'hint' }, 'No findings.'));
    if (D.unlistedFindings) list.append(element('li', { class: 'hint' }, `${D.unlistedFindings} more findings are left out of this page: more text than a page of a design of this size holds.`));
    // A few hundred at a time: a damaged design can have tens of thousands.
    const more = element('li', { class: 'hint' });
    const listFrom = (from) => {
      more.remove();
      findings.slice(from, from + LISTED).forEach((f, k) => list.append(findingItem(f, from + k)));
      if (from + LISTED < findings.length) {
        more.textContent = `${findings.length - from - LISTED} more: click to list them`;
        more.onclick = () => listFrom(from + LISTED);
        list.append(more);
      }
    };
    listFrom(0);
    for (const b of document.querySelectorAll('#tabs button')) b.addEventListener('click', () => tab(b.dataset.tab));
    $('net-filter').addEventListener('input', listNets);
    listNets();
    startSearch();
  }

  function findingItem(f, i) {
    const placed = f.part >= 0 || f.net >= 0;
    const li = element('li', { 'data-finding': i, title: placed ? 'Show it on the board' : 'It has no place on the board' },
      element('span', { class: `sev sev-${f.severity}` }, f.severity), P.show(f.message));
    li.addEventListener('click', () => {
      if (f.part >= 0) P.select({ part: f.part }, true);
      else if (f.net >= 0) P.select({ net: f.net }, true);
    });
    return li;
  }

  function tab(name) {
    for (const b of document.querySelectorAll('#tabs button')) b.classList.toggle('on', b.dataset.tab === name);
    for (const s of document.querySelectorAll('.tab')) s.classList.toggle('on', s.id === 'tab-' + name);
  }

  function listNets() {
    const { D, $ } = P;
    const filter = $('net-filter').value.toLowerCase();
    const list = $('net-list');
    list.textContent = '';
    let shown = 0, matched = 0;
    const names = D.nets.names;
    for (let n = 0; n < names.length; ++n) {
      if (filter && !names[n].toLowerCase().includes(filter)) continue;
      ++matched;
      if (shown >= LISTED) continue;
      ++shown;
      list.append(element('li', { 'data-net': names[n], onclick: () => P.select({ net: n }, true) },
        element('span', { class: 'count' }, String(D.nets.nodes[n])), P.show(names[n])));
    }
    $('net-more').textContent = matched > shown ? `${matched - shown} more: filter to find them` : '';
  }

  // The selection's details.
  function showInfo() {
    const { D, M, $, mm, thou } = P;
    const info = $('info');
    const s = P.getSelection();
    info.textContent = '';
    if (!s) {
      info.append(element('p', { class: 'hint' }, 'Nothing selected.'));
      return;
    }
    tab('info');
    if ('part' in s) {
      const k = s.part, pl = D.parts.places, device = D.devices[D.parts.devices[k]];
      const shape = D.shapes[D.parts.shapes[k]];
      const table = element('table', {},
        row('Value', P.show(device ? device[1] : '')),
        row('Package', P.show(device ? device[2] : '')),
        row('Device', P.show(device ? device[0] : '')),
        row('Shape', shape ? P.show(shape[0]) : element('span', { class: 'hint' }, 'missing')),
        row('Side', sideName(k)),
        row('Place', `${mm(pl[6 * k])}, ${mm(pl[6 * k + 1])} mm (${thou(pl[6 * k])}, ${thou(pl[6 * k + 1])} thou)`),
        row('Rotation', `${pl[6 * k + 3]}°${pl[6 * k + 4] ? ' mirrored' : ''}`));
      const pins = element('table', { class: 'pins' }, element('tr', {}, element('th', {}, 'Pin'), element('th', {}, 'Net')));
      for (let id = M.pinStart[k]; id < M.pinStart[k + 1]; ++id) {
        pins.append(element('tr', {}, element('td', {}, P.show(shape[2][id - M.pinStart[k]])), element('td', {}, netLink(M.pinNet[id]))));
      }
      if (!shape) pins.append(element('tr', {}, element('td', { class: 'hint', colspan: 2 }, 'Without its shape its pins are not known.')));
      else if (k >= M.pinned) pins.append(element('tr', {}, element('td', { class: 'hint', colspan: 2 }, 'Its outline, pins and pads are left out of this page: more than a page of a design of this size holds.')));
      info.append(element('h2', { id: 'info-title' }, 'Part ', P.show(D.parts.names[k])), table, pins);
    } else {
      const n = s.net;
      const ids = P.items(M.netPins, n);
      const table = element('table', {},
        row('Pins', String(D.nets.nodes[n])),
        row('Pads shown', String(ids.length)),
        row('Runs', String(P.items(M.netRuns, n).length)),
        row('Vias', String(P.items(M.netVias, n).length)),
        row('Areas', String(P.items(M.netAreas, n).length)));
      const pins = element('table', { class: 'pins' });
      for (const id of ids.subarray(0, LISTED)) {
        const k = M.pinPart[id];
        pins.append(element('tr', {}, element('td', {}, partLink(k), '.', P.show(D.shapes[D.parts.shapes[k]][2][id - M.pinStart[k]]))));
      }
      if (ids.length > LISTED) pins.append(element('tr', {}, element('td', { class: 'hint' }, `and ${ids.length - LISTED} more`)));
      info.append(element('h2', { id: 'info-title' }, 'Net ', P.show(P.netName(n))), table, pins);
    }
  }

  function tip(k, X, Y) {
    const t = P.$('tip');
    if (k < 0) { t.hidden = true; return; }
    const device = P.D.devices[P.D.parts.devices[k]];
    t.textContent = `${P.show(P.D.parts.names[k])}  ${P.show(device ? device[1] : '')}  ${P.show(device ? device[2] : '')}  (${sideName(k)})`;
    t.style.left = `${X + 14}px`;
    t.style.top = `${Y + 14}px`;
    t.hidden = false;
  }

  // The search: a part or a net by name, exact first, then names beginning with the text, then
  // names holding it; Enter takes the first.
  function startSearch() {
    const { D, $ } = P;
    const input = $('search'), box = $('suggestions');
    let found = [];
    const find = (text) => {
      const q = text.toLowerCase(), exact = [], starts = [], holds = [];
      const look = (names, kind) => {
        for (let i = 0; i < names.length && starts.length + exact.length < LISTED; ++i) {
          const l = names[i].toLowerCase();
          if (names[i] === text) exact.push({ kind, i });
          else if (l.startsWith(q)) starts.push({ kind, i });
          else if (holds.length < LISTED && l.includes(q)) holds.push({ kind, i });
        }
      };
      look(D.parts.names, 'part');
      look(D.nets.names, 'net');
      return [...exact, ...starts, ...holds].slice(0, 12);
    };
    const choose = (f) => {
      box.hidden = true;
      if (f) P.select(f.kind === 'part' ? { part: f.i } : { net: f.i }, true);
    };
    input.addEventListener('input', () => {
      found = input.value ? find(input.value) : [];
      box.textContent = '';
      found.forEach((f, j) => {
        const name = f.kind === 'part' ? D.parts.names[f.i] : D.nets.names[f.i];
        box.append(element('li', { class: j === 0 ? 'on' : '', onclick: () => choose(f) },
          P.show(name), element('span', { class: 'kind' }, f.kind)));
      });
      box.hidden = !found.length;
    });
    input.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        const first = input.value ? find(input.value)[0] : null;
        choose(first);
        if (!first && input.value) {
          box.textContent = '';
          box.append(element('li', { class: 'hint' }, 'No part or net named ', P.show(input.value)));
          box.hidden = false;
        }
      } else if (e.key === 'Escape') {
        box.hidden = true;
        input.blur();
      }
    });
    input.addEventListener('blur', () => setTimeout(() => { box.hidden = true; }, 200));
  }

  function layerToggles(hidden, changed) {
    const bar = P.$('layers');
    const order = { copper: 0, silk: 1 };
    const layers = [...P.M.layers.list].filter((l) => l.drawn > 0)
      .sort((a, b) => order[a.kind] - order[b.kind] || a.index - b.index);
    const toggle = (key, name, colour) => {
      const box = element('input', { type: 'checkbox', 'data-layer': String(key) });
      box.checked = true;
      box.addEventListener('change', () => {
        if (box.checked) hidden.delete(key); else hidden.add(key);
        changed();
      });
      bar.append(element('label', {}, box, element('span', { class: 'swatch', style: `background:${colour}` }), name));
    };
    for (const l of layers) toggle(l.key, l.name, l.colour);
    toggle('board', 'Board', '#0c3a22');
  }

  return { start, showInfo, tip, layerToggles, findings };
})();
