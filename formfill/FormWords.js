  // The words a person reads by a control: its label, the words in front of it, the hint after
  // it, what its form is called. Put in front of FormScript.js, in the one function both run in.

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
      const e = id && el.getRootNode().getElementById(id);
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
