// Runs in a script world of Tarvik's own: the page's scripts see none of these functions. It
// reports the page's form controls and writes the values it is given; the values come only at
// fill time, only for the controls the program chose.
(function () {
  'use strict';
  const MARK = '#fff6bf';  // as browsers mark what they filled
  const written = new WeakMap();  // control -> the value the last fill put there
  const marked = new WeakMap();   // control -> its own inline background, to give back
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
    }
    el.style.setProperty('background-color', MARK, 'important');
  }

  // The page's controls, described; `request` is the one a later fill() must name.
  function report(request) {
    scan = request;
    controls = [];
    const list = [];
    if (isWeb(document)) {
      for (const doc of documents(document, document.location.origin, [])) {
        for (const el of doc.querySelectorAll('input, textarea, select')) {
          list.push(describe(el, controls.length));
          controls.push(el);
        }
      }
    }
    return list;
  }

  // fills: {index: {value, secret}}. Returns how many boxes got a new value.
  function fill(request, fills) {
    if (request !== scan) return 0;
    let count = 0;
    for (const key of Object.keys(fills)) {
      const el = controls[Number(key)];
      const want = fills[key];
      if (!el || !el.isConnected || !isWeb(el.ownerDocument)) continue;
      if (el.ownerDocument.location.origin !== document.location.origin) continue;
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

  window.tarvikForms = {report: report, fill: fill};
})();
