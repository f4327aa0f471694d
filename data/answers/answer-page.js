// Reads the visible text of a catalogue's result page for the walk, in the program's own script
// world. It only reports what a person sees and where it stands; the program decides what it
// means. Blocks of text come in document order with where each stands: the site's chrome (header,
// footer, menus, sidebars), a form, a message box, a heading, or a control's own words.
(function () {
  'use strict';
  const MAX_BLOCKS = 400;
  const MAX_TEXT = 2000;
  const SKIPPED = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'SVG', 'CANVAS', 'IFRAME',
    'OBJECT', 'HEAD', 'TEXTAREA', 'SELECT']);
  const CHROME_TAGS = new Set(['HEADER', 'FOOTER', 'NAV', 'ASIDE', 'MENU']);
  const CHROME_ROLES = new Set(['banner', 'contentinfo', 'navigation', 'complementary', 'menu',
    'menubar', 'search']);
  const CHROME_PARTS = /(^|[^a-z])(header|footer|foot|nav|navbar|navigation|menu|sidebar|sidebox|aside|widgets?|copyright|breadcrumbs?|banner|topbar|bottombar|counters?|adv|ads|social)([^a-z]|$)/i;
  const CHROME_WHOLE = new Set(['top', 'bottom', 'left', 'right', 'side', 'copy']);
  const MESSAGE_PARTS = /(^|[^a-z])(alert|error|errors|err|success|message|messages|msg|notice|notification|warning|warn|result|status|flash|callout|toast|ok|fail|failed)([^a-z]|$)/i;
  const MESSAGE_ROLES = new Set(['alert', 'status', 'alertdialog']);
  const CONTROL_TAGS = new Set(['LABEL', 'BUTTON', 'OPTION', 'LEGEND', 'A', 'SUMMARY']);
  const HEADINGS = new Set(['H1', 'H2', 'H3']);
  const INLINE = new Set(['inline', 'contents']);

  function names(el) {
    const cls = typeof el.className === 'string' ? el.className : '';
    return (el.id || '') + ' ' + cls;
  }
  function chromeByName(el) {
    const text = names(el);
    if (CHROME_PARTS.test(text)) return true;
    for (const token of text.toLowerCase().split(/\s+/))
      if (CHROME_WHOLE.has(token)) return true;
    return false;
  }

  function reader() {
    const styles = new Map();
    const flags = new Map();
    const style = (el) => {
      let s = styles.get(el);
      if (!s) { s = getComputedStyle(el); styles.set(el, s); }
      return s;
    };
    // Where an element stands, from its own tag, role and names and its parent's.
    const flagsOf = (el) => {
      if (!el || el === document.body || el === document.documentElement)
        return {chrome: false, form: false, message: false, heading: false, control: false,
                opacity: 1};
      let f = flags.get(el);
      if (f) return f;
      const up = flagsOf(el.parentElement);
      const role = (el.getAttribute('role') || '').toLowerCase();
      const s = style(el);
      f = {
        chrome: up.chrome || CHROME_TAGS.has(el.tagName) || CHROME_ROLES.has(role) ||
                chromeByName(el),
        form: up.form || el.tagName === 'FORM',
        message: up.message || MESSAGE_ROLES.has(role) || MESSAGE_PARTS.test(names(el)),
        heading: up.heading || HEADINGS.has(el.tagName),
        control: up.control || CONTROL_TAGS.has(el.tagName),
        opacity: up.opacity * (parseFloat(s.opacity) || 0),
      };
      flags.set(el, f);
      return f;
    };
    const visible = (el) => {
      const s = style(el);
      if (s.visibility !== 'visible' || flagsOf(el).opacity < 0.1) return false;
      if (parseFloat(s.fontSize) < 6) return false;
      const rects = el.getClientRects();
      if (!rects.length) return false;
      const r = rects[0];
      return r.right > 0 && r.bottom > 0 && (r.width > 1 || r.height > 1);
    };
    // Red or green text of its own is a message, whatever its box is called.
    const coloured = (el) => {
      const m = /rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(style(el).color);
      if (!m) return false;
      const [r, g, b] = [+m[1], +m[2], +m[3]];
      return (r >= 150 && g < 110 && b < 110) || (g >= 100 && r < 90 && b < 110);
    };
    const blockOf = (el) => {
      while (el.parentElement && el !== document.body && INLINE.has(style(el).display))
        el = el.parentElement;
      return el;
    };

    const blocks = [];
    const byElement = new Map();
    const add = (key, text, f, message) => {
      let b = byElement.get(key);
      if (!b) {
        if (blocks.length >= MAX_BLOCKS) return;
        b = {t: '', c: f.chrome, f: f.form, m: false, h: f.heading, k: f.control};
        byElement.set(key, b);
        blocks.push(b);
      }
      if (b.t.length < MAX_TEXT) b.t += text;
      b.m = b.m || message;
    };
    if (!document.body) return blocks;
    const walker = document.createTreeWalker(document.body,
        NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
          acceptNode: (n) => n.nodeType === Node.ELEMENT_NODE && SKIPPED.has(n.tagName)
              ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT,
        });
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (n.nodeType === Node.ELEMENT_NODE) {
        if (n.tagName === 'BR') {
          const b = byElement.get(blockOf(n.parentElement));
          if (b) b.t += '\n';
        }
        continue;
      }
      if (!/\S/.test(n.data)) continue;
      const el = n.parentElement;
      if (!el || !visible(el)) continue;
      const f = flagsOf(el);
      const message = f.message || coloured(el);
      // A control's words stand apart from the text around them.
      const key = f.control ? n : blockOf(el);
      add(key, n.data.replace(/\s+/g, ' '), f, message);
    }
    return blocks;
  }

  // Resolves when the page's text changed (and stood still for a moment), or after `ms` with
  // false: a message a script writes after the load.
  function watch(ms) {
    return new Promise((resolve) => {
      // Written between the posting and this watch.
      if (posted !== null && JSON.stringify(reader()) !== posted) return resolve(true);
      let quiet = 0;
      const end = (changed) => {
        observer.disconnect();
        clearTimeout(quiet);
        clearTimeout(limit);
        resolve(changed);
      };
      const observer = new MutationObserver(() => {
        clearTimeout(quiet);
        quiet = setTimeout(() => end(true), 150);
      });
      const limit = setTimeout(() => end(false), ms);
      observer.observe(document, {subtree: true, childList: true, characterData: true,
                                  attributes: true, attributeFilter: ['style', 'class', 'hidden']});
    });
  }

  window.tarvikAnswer = {read: reader, watch: watch};

  // The reading goes to the program as soon as the page has loaded (after its own load
  // handlers), so that the answer is known when the program hears of the load, with no call
  // across to the page then.
  let posted = null;
  const post = () => {
    try {
      const blocks = reader();
      posted = JSON.stringify(blocks);
      window.webkit.messageHandlers.tarvikAnswer.postMessage(
          {kind: 'read', url: location.href, blocks: blocks});
    } catch (e) {
    }
  };
  if (document.readyState === 'complete') setTimeout(post, 0);
  else window.addEventListener('load', () => setTimeout(post, 0));
})();
