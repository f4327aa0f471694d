// Runs in a script world of Tarvik's own: the page's scripts see none of these functions. It
// reports the page's form controls and writes the values it is given; the values come only at
// fill time, only for the controls the program chose.
(function () {
  'use strict';
  const MARK = '#fff6bf';  // as browsers mark what they filled
  const written = new WeakMap();  // control -> the value the last fill put there
  const marked = new WeakMap();   // control -> its own inline background, to give back
  const chosen = new WeakSet();   // lists whose choice the user made
  const hooked = new WeakSet();   // documents whose user edits are followed
  const pending = new WeakMap();  // box -> the timer of its edit not yet told
  let controls = [];
  let scan = 0;

  const isWeb = (doc) => /^https?:$/.test(doc.location.protocol);

  // The page and every frame in it of the same origin, however deep.
  function documents(doc, origin, out) {
    if (!doc || !doc.location || !isWeb(doc) || doc.location.origin !== origin) return out;
    out.push(doc);
    for (const frame of doc.querySelectorAll('iframe, frame')) {
      let inner = null;
      try { inner = frame.contentDocument; } catch (e) { inner = null; }
      documents(inner, origin, out);
    }
    return out;
  }

  const squeeze = (s) => (s || '').replace(/\s+/g, ' ').trim();

  // What a person reads in `node`: its text without that of controls, scripts and styles in it.
  function textOf(node) {
    if (node.nodeType === Node.TEXT_NODE) return node.data;
    if (node.nodeType !== Node.ELEMENT_NODE) return '';
    if (node.matches('select, textarea, script, style, button, option')) return '';
    let s = '';
    for (const child of node.childNodes) s += ' ' + textOf(child);
    return s;
  }

  const CONTROL_ONLY = 'input:not([type=hidden]), select, textarea';

  // The control a label stands in front of, as a person pairs them: the first one after it on its
  // line or in the next cell; null when none follows closely.
  function controlAfter(label) {
    let node = label;
    for (let depth = 0; depth < 3 && node && node.parentElement; depth++) {
      for (let sib = node.nextElementSibling; sib; sib = sib.nextElementSibling) {
        if (sib.matches(CONTROL_ONLY)) return sib;
        const inner = sib.querySelector(CONTROL_ONLY);
        if (inner) return inner;
        if (!INLINE.test(sib.tagName) && sib.tagName !== 'BR' && squeeze(textOf(sib))) return null;
      }
      node = node.parentElement;
      if (node.matches('form, fieldset, body, tr')) break;
    }
    return null;
  }

  // Right after the control on its own line: a check box's label, say.
  function controlJustBefore(label) {
    for (let sib = label.previousElementSibling; sib; sib = sib.previousElementSibling) {
      if (sib.matches(CONTROL_ONLY)) return sib;
      if (sib.querySelector(CONTROL_ONLY) || squeeze(textOf(sib))) return null;
    }
    return null;
  }

  // A label tied by for= to a control it does not stand beside says nothing about that control:
  // pages renumber ids and keep the labels; the words in front of the box are what a person reads.
  function tiedElsewhere(label, el) {
    if (label.contains(el)) return false;
    const after = controlAfter(label);
    return after !== null && after !== el && controlJustBefore(label) !== el;
  }

  function labelText(el) {
    const parts = [];
    if (el.labels) {
      for (const label of el.labels) if (!tiedElsewhere(label, el)) parts.push(textOf(label));
    }
    const ids = (el.getAttribute('aria-labelledby') || '').split(/\s+/);
    for (const id of ids) {
      const e = id && el.ownerDocument.getElementById(id);
      if (e) parts.push(textOf(e));
    }
    return squeeze(parts.join(' '));
  }

  const CONTROL = 'input, select, textarea, button';
  const INLINE = /^(B|I|U|EM|STRONG|SMALL|SPAN|FONT|A|SUP|SUB|LABEL|ABBR|CODE|Q)$/;
  const hasControl = (e) => e.matches(CONTROL) || e.querySelector(CONTROL) !== null;

  // The words just in front of the control: the cell to its left, the text before it on its
  // line, the heading of its own group; never past another control.
  function textBefore(el) {
    let node = el;
    for (let depth = 0; depth < 4 && node && node.parentElement; depth++) {
      let s = '';
      for (let sib = node.previousSibling; sib; sib = sib.previousSibling) {
        if (sib.nodeType === Node.TEXT_NODE) {
          s = sib.data + ' ' + s;
          continue;
        }
        if (sib.nodeType !== Node.ELEMENT_NODE || sib.matches('script, style')) continue;
        if (sib.tagName === 'BR') {
          if (squeeze(s)) break;
          continue;
        }
        if (hasControl(sib)) break;
        const inline = INLINE.test(sib.tagName);
        if (!inline && squeeze(s)) break;
        s = textOf(sib) + ' ' + s;
        if (!inline) break;
      }
      s = squeeze(s);
      // A row's number says nothing of what the box wants.
      if (/^[\d\s.#№:)(-]*$/.test(s)) s = '';
      if (s) return s.length > 120 ? s.slice(s.length - 120) : s;
      // Nothing to its left in the row: the heading of its column, as in a table of rows.
      if (node.tagName === 'TD' || node.tagName === 'TH') return columnHeading(node);
      node = node.parentElement;
      if (node.matches('form, fieldset, body')) break;
    }
    return '';
  }

  // The hint just after the control on its line or in its cell ("через пробел", "до 150 знаков"),
  // up to the next control.
  function textAfter(el) {
    let s = '';
    for (let sib = el.nextSibling; sib && s.length < 160; sib = sib.nextSibling) {
      if (sib.nodeType === Node.TEXT_NODE) {
        s += ' ' + sib.data;
      } else if (sib.nodeType === Node.ELEMENT_NODE && !sib.matches('script, style')) {
        if (hasControl(sib)) break;
        s += ' ' + textOf(sib);
      }
    }
    s = squeeze(s);
    return s.length > 160 ? s.slice(0, 160) : s;
  }

  // The text of the nearest row above without controls, in the same column.
  function columnHeading(cell) {
    const index = cell.cellIndex;
    for (let row = cell.parentElement.previousElementSibling || null; row; ) {
      if (!hasControl(row) && row.cells && row.cells.length > index) {
        return squeeze(textOf(row.cells[index]));
      }
      row = row.previousElementSibling ||
          (row.parentElement && row.parentElement.previousElementSibling &&
           row.parentElement.previousElementSibling.lastElementChild) || null;
    }
    return '';
  }

  function formHint(el) {
    const parts = [];
    if (el.closest('[role=search]')) parts.push('search');
    const form = el.form;
    if (form) {
      for (const a of ['role', 'name', 'id', 'class', 'action']) parts.push(form.getAttribute(a) || '');
    }
    return squeeze(parts.join(' '));
  }

  // What a person must see of a box to use it, in CSS pixels, and the least opacity that still
  // shows it.
  const USABLE = 4;
  const FAINT = 0.1;
  // Further right than this past the window's edge, nobody scrolls to find a box.
  const FAR_RIGHT = 1200;

  const styleOf = (e) => e.ownerDocument.defaultView.getComputedStyle(e);

  // What the walk up from a box reads of an element's style; kept for one look at many boxes,
  // since they share most of their parents.
  let facts = null;
  function factsOf(e) {
    let f = facts && facts.get(e);
    if (f) return f;
    const s = styleOf(e);
    f = {
      display: s.display,
      visibility: s.visibility,
      opacity: parseFloat(s.opacity),
      contentVisibility: s.contentVisibility,
      clips: s.overflowX !== 'visible' || s.overflowY !== 'visible',
      scrolls: /auto|scroll/.test(s.overflowX + s.overflowY),
      position: s.position,
      clip: s.clip,
    };
    if (facts) facts.set(e, f);
    return f;
  }

  function cut(a, b) {
    return {
      left: Math.max(a.left, b.left),
      top: Math.max(a.top, b.top),
      right: Math.min(a.right, b.right),
      bottom: Math.min(a.bottom, b.bottom),
    };
  }
  const usable = (r) => r.right - r.left >= USABLE && r.bottom - r.top >= USABLE;

  // The rectangle an absolutely placed element's `clip: rect(...)` leaves of its box.
  function clipRect(s, box) {
    const m = /^rect\((.*)\)$/.exec(s.clip || '');
    if (!m) return null;
    const side = m[1].split(/[\s,]+/).map((v) => (v === 'auto' ? null : parseFloat(v)));
    if (side.length !== 4) return null;
    return {
      left: box.left + (side[3] === null ? 0 : side[3]),
      top: box.top + (side[0] === null ? 0 : side[0]),
      right: side[1] === null ? box.right : box.left + side[1],
      bottom: side[2] === null ? box.bottom : box.top + side[2],
    };
  }

  // Hidden as a page hides things from people while keeping them in the form: an attribute, a
  // closed <details>, styles that take the box away, fade it out or shrink it to nothing. Gives
  // the part of the box left on screen, in the viewport's coordinates, or null.
  function shownPart(el) {
    if (el.closest('[hidden], [inert]')) return null;
    for (let d = el.closest('details'); d; d = d.parentElement && d.parentElement.closest('details')) {
      const summary = d.open ? null : d.querySelector(':scope > summary');
      if (!d.open && !(summary && summary.contains(el))) return null;
    }
    if (el.checkVisibility && !el.checkVisibility()) return null;
    const own = el.getBoundingClientRect();
    let shown = {left: own.left, top: own.top, right: own.right, bottom: own.bottom};
    if (!usable(shown)) return null;
    const first = factsOf(el);
    if (first.visibility !== 'visible') return null;
    let opacity = 1;
    let nested = false;  // inside a box that scrolls, other than the page
    let escapes = '';  // how the boxes walked so far get out of their parents' clipping
    for (let e = el; e; e = e.parentElement) {
      const s = e === el ? first : factsOf(e);
      if (s.display === 'none') return null;
      opacity *= s.opacity;
      if (opacity < FAINT) return null;
      if (e !== el) {
        if (s.contentVisibility === 'hidden') return null;
        const contains = escapes === '' || (escapes === 'absolute' && s.position !== 'static');
        if (contains && s.clips) {
          const r = e.getBoundingClientRect();
          // A box that scrolls shows what it holds when scrolled to; an empty one shows nothing.
          if (s.scrolls && e !== e.ownerDocument.scrollingElement) {
            if (r.width < USABLE || r.height < USABLE) return null;
            nested = true;
          } else if (e !== e.ownerDocument.documentElement && e !== e.ownerDocument.body) {
            shown = cut(shown, r);
          }
        }
        if (escapes === 'absolute' && s.position !== 'static') escapes = '';
      }
      if (s.position === 'absolute' || s.position === 'fixed') {
        const clip = clipRect(s, e.getBoundingClientRect());
        if (clip) shown = cut(shown, clip);
        if (s.position === 'fixed') escapes = 'fixed';
        else if (escapes === '') escapes = 'absolute';
      }
      if (!usable(shown)) return null;
    }
    // Where the page can be scrolled to: never above or left of its start, nor far right.
    const doc = el.ownerDocument;
    const win = doc.defaultView;
    const root = doc.scrollingElement || doc.documentElement;
    const page = {
      left: -win.scrollX,
      top: -win.scrollY,
      right: Math.min(Math.max(root.scrollWidth, root.clientWidth), root.clientWidth + FAR_RIGHT) -
          win.scrollX,
      bottom: Math.max(root.scrollHeight, root.clientHeight) - win.scrollY,
    };
    shown = cut(shown, page);
    if (!usable(shown)) return null;
    shown.fixed = escapes === 'fixed';
    shown.nested = nested;
    return shown;
  }

  // Whether a click at a point of the box would reach it: nothing covers it there.
  function hits(el, part) {
    const doc = el.ownerDocument;
    const root = doc.documentElement;
    const ys = (part.top + part.bottom) / 2;
    for (const share of [0.5, 0.25, 0.75]) {
      const x = part.left + (part.right - part.left) * share;
      if (x < 0 || ys < 0 || x >= root.clientWidth || ys >= root.clientHeight) continue;
      const found = doc.elementFromPoint(x, ys);
      if (!found) continue;
      if (found === el || el.contains(found)) return true;
      const label = found.closest('label');
      if (label && el.labels && Array.prototype.includes.call(el.labels, label)) return true;
    }
    return false;
  }

  // The boxes that scroll on the way to `el`, the page's own included, and where they stand.
  function scrollPlaces(el) {
    const places = [];
    for (let e = el.parentElement; e; e = e.parentElement) {
      if (e.scrollTop || e.scrollLeft || factsOf(e).scrolls) {
        places.push([e, e.scrollLeft, e.scrollTop]);
      }
    }
    const root = el.ownerDocument.scrollingElement;
    if (root && !places.some((p) => p[0] === root)) places.push([root, root.scrollLeft, root.scrollTop]);
    return places;
  }

  // One box, brought into view for the test when it is out of view or inside a box scrolled
  // elsewhere; every scroll is put back before anything is painted.
  function isVisible(el) {
    const win = el.ownerDocument.defaultView;
    // A frame's box shows only as much as the frame itself.
    if (win.frameElement && !isVisible(win.frameElement)) return false;
    const part = shownPart(el);
    if (!part) return false;
    if (hits(el, part)) return true;
    if (part.fixed) return false;
    const places = scrollPlaces(el);
    let seen = false;
    try {
      el.scrollIntoView({block: 'center', inline: 'center', behavior: 'instant'});
      const again = shownPart(el);
      seen = again !== null && hits(el, again);
    } finally {
      for (const [e, left, top] of places) e.scrollTo({left: left, top: top, behavior: 'instant'});
    }
    return seen;
  }

  // Which of `els` a person can see (a Map from each to true or false). Boxes below or beside
  // the view are tested with the page scrolled to them a window's height at a time; what fails
  // there (under a sticky bar, say) is tested once more on its own, in the middle of the view.
  function visibility(els) {
    facts = new Map();
    try {
      return look(els);
    } finally {
      facts = null;
    }
  }

  function look(els) {
    const seen = new Map();
    const away = new Map();  // document -> [{el, x, y}] in the document's coordinates
    for (const el of els) {
      const doc = el.ownerDocument;
      const win = doc.defaultView;
      if (win.frameElement || doc.scrollingElement === null) {
        seen.set(el, isVisible(el));
        continue;
      }
      const part = shownPart(el);
      if (!part || hits(el, part)) {
        seen.set(el, part !== null);
        continue;
      }
      if (part.fixed || part.nested) {
        seen.set(el, !part.fixed && isVisible(el));
        continue;
      }
      if (!away.has(doc)) away.set(doc, []);
      away.get(doc).push({
        el: el,
        part: part,
        x: (part.left + part.right) / 2 + win.scrollX,
        y: (part.top + part.bottom) / 2 + win.scrollY,
      });
    }
    for (const [doc, boxes] of away) {
      const win = doc.defaultView;
      const root = doc.documentElement;
      const x0 = win.scrollX, y0 = win.scrollY;
      boxes.sort((a, b) => a.y - b.y);
      try {
        for (let i = 0; i < boxes.length; i++) {
          const first = boxes[i];
          if (seen.has(first.el)) continue;
          const width = root.clientWidth, height = root.clientHeight;
          const left = first.x - x0 >= 0 && first.x - x0 < width ? x0 : first.x - width / 2;
          win.scrollTo({left: Math.max(0, left), top: Math.max(0, first.y - height / 4),
                        behavior: 'instant'});
          const sx = win.scrollX, sy = win.scrollY;
          for (let j = i; j < boxes.length && boxes[j].y - sy < height; j++) {
            const b = boxes[j];
            if (seen.has(b.el) || b.x - sx < 0 || b.x - sx >= width || b.y - sy < 0) continue;
            // Only the page moved: the box's part moved with it.
            const dx = sx - x0, dy = sy - y0;
            const part = {left: b.part.left - dx, top: b.part.top - dy, right: b.part.right - dx,
                          bottom: b.part.bottom - dy};
            if (hits(b.el, part)) seen.set(b.el, true);
          }
          if (!seen.has(first.el)) seen.set(first.el, null);
        }
      } finally {
        win.scrollTo({left: x0, top: y0, behavior: 'instant'});
      }
      for (const b of boxes) {
        if (seen.get(b.el) !== true) seen.set(b.el, isVisible(b.el));
      }
    }
    return seen;
  }

  // Read through the prototype: a control named "action" would stand in for the property.
  const formAction = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'action').get;
  const formElements = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'elements').get;
  const buttonAction = Object.getOwnPropertyDescriptor(HTMLButtonElement.prototype, 'formAction').get;
  const inputAction = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'formAction').get;

  // Where the control's form sends it: the form's own address, or that of a submit button of it
  // that sends elsewhere; resolved.
  let sending = new WeakMap();  // form -> where it sends, for one scan or fill
  function sendsTo(el) {
    const form = el.form;
    if (!form) return '';
    if (!sending.has(form)) sending.set(form, formSendsTo(form));
    return sending.get(form);
  }
  function formSendsTo(form) {
    const own = formAction.call(form);
    for (const b of formElements.call(form)) {
      if (!b.hasAttribute('formaction') || !/^(BUTTON|INPUT)$/.test(b.tagName)) continue;
      const to = b.tagName === 'BUTTON' ? buttonAction.call(b) : inputAction.call(b);
      try {
        if (new URL(to).origin !== new URL(own).origin) return to;
      } catch (e) {
        // Not an address a form can go to.
      }
    }
    return own;
  }

  // The form a control belongs to, or its document for the controls outside any form.
  const groupOf = (el) => el.form || el.ownerDocument;

  // The path the control's form sends to (the page's own when it names none).
  function pathOf(el) {
    const doc = el.ownerDocument;
    try {
      return new URL((el.form && el.form.getAttribute('action')) || '', doc.baseURI).pathname;
    } catch (e) {
      return '';
    }
  }

  const partOf = (el) => {
    const kind = el.tagName.toLowerCase();
    return {kind: kind, type: kind === 'input' ? el.type : kind, name: el.getAttribute('name') || ''};
  };

  // A list's options as a person reads them; placeholders and disabled options as ''.
  const optionsOf = (el) => Array.from(el.options, (o) =>
      o.disabled || o.value === '' ? '' : squeeze(o.text));

  function describe(el, i, visible) {
    const kind = el.tagName.toLowerCase();
    return {
      i: i,
      kind: kind,
      type: kind === 'input' ? el.type : kind,
      name: el.getAttribute('name') || '',
      id: el.id || '',
      autocomplete: el.getAttribute('autocomplete') || '',
      placeholder: el.getAttribute('placeholder') || '',
      title: el.getAttribute('title') || '',
      ariaLabel: el.getAttribute('aria-label') || '',
      maxLength: kind === 'select' ? -1 : el.maxLength,
      label: labelText(el),
      before: textBefore(el),
      after: textAfter(el),
      form: formHint(el),
      action: sendsTo(el),
      disabled: el.matches(':disabled'),
      readOnly: kind !== 'select' && el.readOnly,
      visible: visible,
      options: kind === 'select' ? optionsOf(el) : [],
      userChose: chosen.has(el),
    };
  }

  // What pages put into a box as a sample for the user to replace: "http://www.", "Enter a
  // description...", "you@example.com", "keyword1, keyword2".
  const SAMPLE = new RegExp(
      '^(https?://)?(www\\.)?$|^(enter|type|your|введите|укажите|ваш|ваше|ваша)\\s|' +
          '(\\.\\.\\.|…)$|@example\\.|\\bkeyword\\s*\\d|ключевое слово\\s*\\d',
      'i');

  // A box may be filled while it is empty, while it holds what an earlier fill put there, or
  // while it holds only the sample the page put there.
  function mayWrite(el) {
    const value = el.value;
    if (value === '') return true;
    if (written.has(el) && written.get(el) === value) return true;
    return value === el.defaultValue && SAMPLE.test(value.trim());
  }

  function unmark(el) {
    if (!marked.has(el)) return;
    const own = marked.get(el);
    marked.delete(el);
    el.style.removeProperty('background-color');
    if (own.value) el.style.setProperty('background-color', own.value, own.priority);
  }

  function mark(el) {
    if (!marked.has(el)) {
      marked.set(el, {
        value: el.style.getPropertyValue('background-color'),
        priority: el.style.getPropertyPriority('background-color'),
      });
      // The user's own typing ends the mark; the events this script sends are not trusted.
      el.addEventListener('input', (e) => { if (e.isTrusted) unmark(el); });
    }
    el.style.setProperty('background-color', MARK, 'important');
  }

  // The page's controls, described; `request` is the one a later fill() must name.
  function report(request) {
    scan = request;
    controls = [];
    sending = new WeakMap();
    const list = [];
    if (isWeb(document)) {
      for (const doc of documents(document, document.location.origin, [])) {
        follow(doc);
        for (const el of doc.querySelectorAll('input, textarea, select')) controls.push(el);
      }
    }
    const shown = visibility(controls);
    const groups = new Map();
    controls.forEach((el, i) => {
      const d = describe(el, i, shown.get(el));
      const group = groupOf(el);
      if (!groups.has(group)) groups.set(group, groups.size);
      d.formIndex = groups.get(group);
      d.formPath = pathOf(el);
      list.push(d);
    });
    return list;
  }

  // The controls of one form (or of one document outside its forms), in document order, as its
  // signature counts them.
  const membersOf = (el) => Array.from(el.ownerDocument.querySelectorAll('input, textarea, select'))
      .filter((c) => groupOf(c) === groupOf(el));

  // Every form of the page, for the program to know them by their signatures.
  function forms() {
    const out = [];
    if (!isWeb(document)) return out;
    for (const doc of documents(document, document.location.origin, [])) {
      const seen = new Set();
      for (const el of doc.querySelectorAll('input, textarea, select')) {
        if (seen.has(groupOf(el))) continue;
        seen.add(groupOf(el));
        out.push({path: pathOf(el), controls: membersOf(el).map(partOf)});
      }
    }
    return out;
  }

  // What the user typed, pasted or emptied in a text box is told to the program, which learns
  // from it which profile field the box takes. Password boxes are never told.
  const learnable = (el) => el.tagName === 'TEXTAREA' ||
      (el.tagName === 'INPUT' && /^(text|email|url|search|tel|)$/.test(el.type));

  function tell(el) {
    pending.delete(el);
    if (!el.isConnected || !isWeb(el.ownerDocument)) return;
    if (el.ownerDocument.location.origin !== document.location.origin) return;
    const ours = written.has(el);
    if (ours && written.get(el) === el.value) return;  // as the fill left it
    if (!ours && el.value === '') return;              // nothing to learn from
    const members = membersOf(el);
    window.webkit.messageHandlers.tarvikForms.postMessage({
      kind: 'edit',
      path: pathOf(el),
      controls: members.map(partOf),
      at: members.indexOf(el),
      value: el.value,
      filled: ours,
      maxLength: el.maxLength,
    });
  }

  function edited(e) {
    const el = e.target;
    if (!e.isTrusted || !el || !el.tagName) return;
    if (el.tagName === 'SELECT') {
      chosen.add(el);
      return;
    }
    if (!learnable(el)) return;
    // Told once the user pauses or leaves the box, not at every key.
    clearTimeout(pending.get(el));
    if (e.type === 'change') return tell(el);
    pending.set(el, setTimeout(() => tell(el), 400));
  }

  // A form of the page itself (never of a frame) with a password box, as the user sends it:
  // its controls described, with what its text, e-mail and password boxes hold, so that the
  // program keeps the account used at the catalogue. A page's own dispatched event sends
  // nothing, and neither does it here.
  const keepable = (el) => el.tagName === 'INPUT' && /^(text|email|password|tel|)$/.test(el.type);

  function sent(e) {
    const form = e.target;
    if (!e.isTrusted || !form || form.tagName !== 'FORM' || form.ownerDocument !== document) return;
    if (!isWeb(document)) return;
    const members = Array.from(formElements.call(form))
        .filter((el) => /^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName));
    if (!members.some((el) => el.tagName === 'INPUT' && el.type === 'password')) return;
    sending = new WeakMap();
    const list = members.map((el, i) => {
      // Whether a person sees it matters not here: what is sent is what counts.
      const d = describe(el, i, true);
      d.formIndex = 0;
      d.formPath = pathOf(el);
      d.value = keepable(el) ? el.value : '';
      return d;
    });
    window.webkit.messageHandlers.tarvikForms.postMessage({kind: 'sent', controls: list});
  }

  function follow(doc) {
    if (!doc || hooked.has(doc)) return;
    hooked.add(doc);
    doc.addEventListener('input', edited, true);
    doc.addEventListener('change', edited, true);
    if (doc === document) doc.addEventListener('submit', sent, true);
    // Frames of the page's origin load after it: followed as they come.
    doc.addEventListener('load', (e) => {
      const frame = e.target;
      if (!frame || !/^I?FRAME$/.test(frame.tagName || '')) return;
      let inner = null;
      try { inner = frame.contentDocument; } catch (err) { inner = null; }
      if (inner && isWeb(inner) && inner.location.origin === document.location.origin) {
        follow(inner);
      }
    }, true);
  }

  // A list takes the option chosen for it while the user has not chosen, and while it shows
  // what the page or an earlier fill chose; whether it is seen is asked beforehand.
  function choose(el, want) {
    const option = el.options[want.option];
    if (typeof want.option !== 'number' || !option || option.disabled) return false;
    if (el.matches(':disabled') || chosen.has(el)) return false;
    if (el.selectedIndex === want.option) return false;
    const pageChoice = Array.from(el.options).findIndex((o) => o.defaultSelected);
    const untouched = el.selectedIndex === (pageChoice < 0 ? 0 : pageChoice) ||
        (written.has(el) && written.get(el) === el.value);
    if (!untouched) return false;
    el.selectedIndex = want.option;
    written.set(el, el.value);
    mark(el);
    el.dispatchEvent(new Event('input', {bubbles: true}));
    el.dispatchEvent(new Event('change', {bubbles: true}));
    return true;
  }

  // fills: {index: {value, secret}}, for a list {option}. Returns how many boxes got a new value,
  // and how many of them got the password.
  function fill(request, fills) {
    if (request !== scan) return {count: 0, secrets: 0};
    let count = 0;
    let secrets = 0;
    // Looked at again, all before any is written: the page may have changed a box since it was
    // reported, and a write in between would make the next look lay the page out anew.
    const picked = [];
    for (const key of Object.keys(fills)) {
      const el = controls[Number(key)];
      const want = fills[key];
      if (!el || !el.isConnected || !isWeb(el.ownerDocument)) continue;
      if (el.ownerDocument.location.origin !== document.location.origin) continue;
      const password = el.tagName === 'INPUT' && el.type === 'password';
      if (password !== (want.secret === 1)) continue;
      if (el.matches(':disabled') || (el.tagName !== 'SELECT' && el.readOnly)) continue;
      picked.push([el, want, password]);
    }
    const shown = visibility(picked.map((c) => c[0]));
    for (const [el, want, password] of picked) {
      if (!shown.get(el)) continue;
      if (el.tagName === 'SELECT') {
        if (choose(el, want)) count++;
        continue;
      }
      if (!mayWrite(el) || el.value === want.value) continue;
      el.value = want.value;
      written.set(el, want.value);
      mark(el);
      el.dispatchEvent(new Event('input', {bubbles: true}));
      el.dispatchEvent(new Event('change', {bubbles: true}));
      count++;
      if (password) secrets++;
    }
    return {count: count, secrets: secrets};
  }

  follow(document);
  window.tarvikForms = {report: report, fill: fill, forms: forms};
})();
