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

  function labelText(el) {
    const parts = [];
    if (el.labels) for (const label of el.labels) parts.push(textOf(label));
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
      if (s) return s.length > 120 ? s.slice(s.length - 120) : s;
      node = node.parentElement;
      if (node.matches('form, fieldset, body')) break;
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

  function isVisible(el) {
    const win = el.ownerDocument.defaultView;
    const r = el.getBoundingClientRect();
    if (r.width < 2 || r.height < 2) return false;
    if (r.right + win.scrollX <= 0 || r.bottom + win.scrollY <= 0) return false;
    const own = win.getComputedStyle(el);
    if (own.visibility !== 'visible') return false;
    for (let e = el; e; e = e.parentElement) {
      const style = win.getComputedStyle(e);
      if (style.display === 'none' || parseFloat(style.opacity) === 0) return false;
    }
    return true;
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

  function describe(el, i) {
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
      form: formHint(el),
      disabled: el.matches(':disabled'),
      readOnly: kind !== 'select' && el.readOnly,
      visible: isVisible(el),
      options: kind === 'select' ? optionsOf(el) : [],
      userChose: chosen.has(el),
    };
  }

  // A box may be filled while it is empty, while it holds what an earlier fill put there, or
  // while it holds only the bare "http://" the page put there as a hint.
  function mayWrite(el) {
    const value = el.value;
    if (value === '') return true;
    if (written.has(el) && written.get(el) === value) return true;
    return value === el.defaultValue && /^(https?:\/\/)?(www\.)?$/i.test(value);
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
      el.addEventListener('change', (e) => { if (e.isTrusted) unmark(el); });
    }
    el.style.setProperty('background-color', MARK, 'important');
  }

  // The page's controls, described; `request` is the one a later fill() must name.
  function report(request) {
    scan = request;
    controls = [];
    const list = [];
    if (isWeb(document)) {
      const groups = new Map();
      for (const doc of documents(document, document.location.origin, [])) {
        follow(doc);
        for (const el of doc.querySelectorAll('input, textarea, select')) {
          const d = describe(el, controls.length);
          const group = groupOf(el);
          if (!groups.has(group)) groups.set(group, groups.size);
          d.formIndex = groups.get(group);
          d.formPath = pathOf(el);
          list.push(d);
          controls.push(el);
        }
      }
    }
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

  function follow(doc) {
    if (!doc || hooked.has(doc)) return;
    hooked.add(doc);
    doc.addEventListener('input', edited, true);
    doc.addEventListener('change', edited, true);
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
  // what the page or an earlier fill chose.
  function choose(el, want) {
    const option = el.options[want.option];
    if (typeof want.option !== 'number' || !option || option.disabled) return false;
    const d = describe(el, 0);
    if (d.disabled || !d.visible || chosen.has(el)) return false;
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

  // fills: {index: {value, secret}}, for a list {option}. Returns how many boxes got a new value.
  function fill(request, fills) {
    if (request !== scan) return 0;
    let count = 0;
    for (const key of Object.keys(fills)) {
      const el = controls[Number(key)];
      const want = fills[key];
      if (!el || !el.isConnected || !isWeb(el.ownerDocument)) continue;
      if (el.ownerDocument.location.origin !== document.location.origin) continue;
      if (el.tagName === 'SELECT') {
        if (choose(el, want)) count++;
        continue;
      }
      // Looked at again: the page may have changed the box since it was reported.
      const password = el.tagName === 'INPUT' && el.type === 'password';
      if (password !== (want.secret === 1)) continue;
      const d = describe(el, 0);
      if (d.disabled || d.readOnly || !d.visible) continue;
      if (!mayWrite(el) || el.value === want.value) continue;
      el.value = want.value;
      written.set(el, want.value);
      mark(el);
      el.dispatchEvent(new Event('input', {bubbles: true}));
      el.dispatchEvent(new Event('change', {bubbles: true}));
      count++;
    }
    return count;
  }

  follow(document);
  window.tarvikForms = {report: report, fill: fill, forms: forms};
})();
