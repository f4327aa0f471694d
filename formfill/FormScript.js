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
  const seen = new WeakMap();     // box -> its value as the fill or the user's last change left it
  const doubted = new WeakSet();  // boxes changed by anything but the user: they teach nothing
  const ids = new WeakMap();      // box -> its number in this document, for the program
  let nextId = 0;
  let expected = null;            // the change the user's last key, paste or drop is to make
  // This document's, so that the program never takes a box of one page for that of another.
  const pageToken = String(crypto.getRandomValues(new Uint32Array(2)).join('-'));
  let controls = [];
  let scan = 0;

  const isWeb = (doc) => /^https?:$/.test(doc.location.protocol);

  // The key the page's own world hands its closed shadow roots over with (ClosedRoots.js).
  const ROOTS_KEY = 'TARVIK-CLOSED-ROOTS';

  // Asks the page's world of `doc` for the shadow roots it closed. What comes back is checked
  // here: a range starts only in a real node, and only a shadow root has a host.
  function learnClosedRoots(doc) {
    const win = doc.defaultView;
    let registry = null;
    try {
      registry = win.CSS && win.CSS.highlights;
    } catch (e) {
      registry = null;
    }
    if (!registry) return;
    win.dispatchEvent(new CustomEvent(ROOTS_KEY, {detail: ROOTS_KEY}));
    const handed = registry.get(ROOTS_KEY);
    registry.delete(ROOTS_KEY);
    if (!handed) return;
    for (const range of handed) {
      const root = range.startContainer;
      if (!root || root.nodeType !== Node.DOCUMENT_FRAGMENT_NODE || !root.host) continue;
      if (root.host.shadowRoot === root || root.host.ownerDocument !== doc) continue;
      closedRoots.set(root.host, root);
    }
  }

  // Every element of a document or shadow root, and those of the shadow roots in it, in the
  // order a person reads them: a host's shadow content in the host's place.
  function everyElement(root, out) {
    for (const e of root.querySelectorAll('*')) {
      out.push(e);
      const inner = shadowOf(e);
      if (inner) everyElement(inner, out);
    }
    return out;
  }

  // The page and every frame in it of the same origin, however deep, shadow roots included.
  function documents(doc, origin, out) {
    if (!doc || !doc.location || !isWeb(doc) || doc.location.origin !== origin) return out;
    out.push(doc);
    learnClosedRoots(doc);
    for (const frame of everyElement(doc, [])) {
      if (frame.tagName !== 'IFRAME' && frame.tagName !== 'FRAME') continue;
      let inner = null;
      try { inner = frame.contentDocument; } catch (e) { inner = null; }
      documents(inner, origin, out);
    }
    return out;
  }

  const BOX = 'input, textarea, select';
  // The form controls of a document, those in its shadow roots included.
  const boxesOf = (doc) => everyElement(doc, []).filter((e) => e.matches(BOX));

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

  // The form a control belongs to, or its document (or shadow root) for the controls outside
  // any form.
  const groupOf = (el) => el.form || el.getRootNode();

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
        for (const el of boxesOf(doc)) {
          controls.push(el);
          if (!seen.has(el)) seen.set(el, el.value);
        }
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
  const membersOf = (el) => Array.from(el.getRootNode().querySelectorAll(BOX))
      .filter((c) => groupOf(c) === groupOf(el));

  // Every form of the page, for the program to know them by their signatures.
  function forms() {
    const out = [];
    if (!isWeb(document)) return out;
    for (const doc of documents(document, document.location.origin, [])) {
      const seen = new Set();
      for (const el of boxesOf(doc)) {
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

  const idOf = (el) => {
    if (!ids.has(el)) ids.set(el, ++nextId);
    return ids.get(el);
  };

  function tell(el) {
    pending.delete(el);
    if (!el.isConnected || !isWeb(el.ownerDocument)) return;
    if (el.ownerDocument.location.origin !== document.location.origin) return;
    // The page changed the box after the user did: what it holds is not the user's.
    if (seen.get(el) !== el.value) doubted.add(el);
    if (doubted.has(el)) return;
    const ours = written.has(el);
    if (ours && written.get(el) === el.value) return;  // as the fill left it
    if (!ours && el.value === '') return;              // nothing to learn from
    const members = membersOf(el);
    window.webkit.messageHandlers.tarvikForms.postMessage({
      kind: 'edit',
      page: pageToken,
      box: idOf(el),
      path: pathOf(el),
      controls: members.map(partOf),
      at: members.indexOf(el),
      value: el.value,
      filled: ours,
      was: ours ? written.get(el) : '',
      label: labelText(el) || textBefore(el) || el.getAttribute('placeholder') ||
          el.getAttribute('aria-label') || el.getAttribute('name') || '',
      maxLength: el.maxLength,
    });
  }

  // The change a real key, paste or drop of the user's makes: the kinds of input it brings, and
  // the text it puts in where that is known. Null for what changes no text (arrows, Tab, Shift).
  function expectFrom(e) {
    const target = e.composedPath()[0];
    const want = (types, data) => ({target: target, types: types, data: data});
    if (e.type === 'paste') {
      const text = e.clipboardData ? e.clipboardData.getData('text/plain') : null;
      return want(['insertFromPaste'], text || null);
    }
    if (e.type === 'drop') return want(['insertFromDrop'], null);
    if (e.type === 'mousedown') return e.button === 1 ? want(['insertFromPaste'], null) : null;
    if (e.isComposing) return want(['insertCompositionText', 'insertFromComposition', 'insertText']);
    const other = e.altKey || e.metaKey;
    if (e.ctrlKey && !other) {
      if (e.code === 'KeyV') return want(['insertFromPaste'], null);
      if (e.code === 'KeyX') return want(['deleteByCut'], '');
      if (e.key === 'Backspace') return want(['deleteWordBackward', 'deleteContentBackward'], '');
      if (e.key === 'Delete') return want(['deleteWordForward', 'deleteContentForward'], '');
      return null;
    }
    if (other) return null;
    if (e.key === 'Backspace') return want(['deleteContentBackward', 'deleteWordBackward'], '');
    if (e.key === 'Delete') {
      return e.shiftKey ? want(['deleteByCut'], '') : want(['deleteContentForward'], '');
    }
    if (e.key === 'Insert' && e.shiftKey) return want(['insertFromPaste'], null);
    if (e.key === 'Enter') return want(['insertLineBreak', 'insertParagraph'], '\n');
    if (Array.from(e.key).length === 1) return want(['insertText'], e.key);
    return null;
  }

  function userActed(e) {
    if (!e.isTrusted) return;
    // A paste that follows its key keeps the key's expectation, now with the text it brings.
    expected = expectFrom(e) || (e.type === 'keydown' ? null : expected);
  }

  // Whether `now` is `old` with one stretch replaced by `put` (what one key, paste or drop does;
  // `put` empty for a deletion, null when its text is not known).
  function spliced(old, now, put) {
    if (put === null) return true;
    let prefix = 0;
    while (prefix < old.length && prefix < now.length && old[prefix] === now[prefix]) prefix++;
    let suffix = 0;
    while (suffix < old.length && suffix < now.length &&
           old[old.length - 1 - suffix] === now[now.length - 1 - suffix]) {
      suffix++;
    }
    for (let a = 0; a <= prefix && a + put.length <= now.length; a++) {
      const tail = now.length - a - put.length;
      if (tail <= suffix && a + tail <= old.length && now.startsWith(put, a)) return true;
    }
    return false;
  }

  // Whether this input is the change the user's own key, paste or drop made in this very box:
  // execCommand and the page's own handlers make trusted input events too, but none of them
  // follows a key of the user's into the box it went to with just that change.
  function byUser(e, el) {
    const want = expected;
    expected = null;  // one key, one change
    if (!want || want.target !== el || !want.types.includes(e.inputType)) return false;
    if (!seen.has(el)) return false;
    const put = e.inputType === 'insertText' || e.inputType.startsWith('delete') ||
            e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph' ?
        want.data : (typeof e.data === 'string' ? e.data : want.data);
    return spliced(seen.get(el), el.value, put === undefined ? null : put);
  }

  function edited(e) {
    const el = e.composedPath()[0] || e.target;
    if (!e.isTrusted || !el || !el.tagName) return;
    if (el.tagName === 'SELECT') {
      chosen.add(el);
      return;
    }
    if (!learnable(el)) return;
    if (e.type === 'input') {
      const user = byUser(e, el);
      if (user) seen.set(el, el.value);
      else doubted.add(el);
      // The program holds this against the keys and clicks it got itself.
      window.webkit.messageHandlers.tarvikForms.postMessage(
          {kind: 'input', page: pageToken, box: idOf(el), user: user});
    }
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
    for (const type of ['keydown', 'paste', 'drop', 'mousedown']) {
      doc.addEventListener(type, userActed, true);
    }
    doc.addEventListener('input', edited, true);
    doc.addEventListener('change', edited, true);
    // What a box holds before the user comes to it, for its first change to be held against.
    const note = (el) => { if (!seen.has(el)) seen.set(el, el.value); };
    doc.querySelectorAll('input, textarea').forEach(note);
    doc.addEventListener('focusin', (e) => {
      const el = e.composedPath()[0];
      if (el && /^(INPUT|TEXTAREA)$/.test(el.tagName || '')) note(el);
    }, true);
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
      seen.set(el, el.value);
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
