  // Whether a person sees a box: where it lies on the page, what covers it, how far it scrolls.
  // Follows FormStyle.js, in the one function the filler's scripts run in.

  // The least opacity that still shows a box; a cover lets less than this of what lies under it
  // show through.
  const FAINT = 0.1;
  const OPAQUE = 0.8;
  // Further right than this past the window's edge, nobody scrolls to find a box.
  const FAR_RIGHT = 1200;

  // A frame a person cannot scroll: `scrolling="no"`, or a document that hides its overflow.
  function fixedView(doc) {
    const frame = doc.defaultView.frameElement;
    if (!frame) return false;
    if (/^(no|off|noscroll)$/i.test(frame.getAttribute('scrolling') || '')) return true;
    const root = doc.documentElement;
    const s = styleOf(root);
    const which = s.overflowX === 'visible' && s.overflowY === 'visible' && doc.body ? styleOf(doc.body) : s;
    return /hidden|clip/.test(which.overflowX) && /hidden|clip/.test(which.overflowY);
  }

  // Hidden as a page hides things from people while keeping them in the form: an attribute, a
  // closed <details>, styles that take the box away, fade it out, clip, mask or shrink it to
  // nothing. Gives the part of the box left on screen, in the viewport's coordinates, or null.
  function shownPart(el) {
    for (let e = el; e; e = up(e)) {
      if (e.matches('[hidden], [inert]')) return null;
      if (e.tagName === 'DETAILS' && !e.open && e !== el) {
        const summary = e.querySelector(':scope > summary');
        if (!(summary && summary.contains(el))) return null;
      }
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
    for (let e = el; e; e = up(e)) {
      const s = e === el ? first : factsOf(e);
      if (s.display === 'none' || s.masked) return null;
      opacity *= s.opacity;
      if (opacity < FAINT) return null;
      if (s.clipPath !== 'none') {
        const r = e.getBoundingClientRect();
        const clipped = clipPathRect(e, s.clipPath, {left: r.left, top: r.top, right: r.right, bottom: r.bottom});
        if (clipped === null) return null;
        shown = cut(shown, clipped);
      }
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
    // Where the page can be scrolled to: never above or left of its start, nor far right; a
    // frame that does not scroll shows only what is in its view.
    const doc = el.ownerDocument;
    const win = doc.defaultView;
    const root = doc.scrollingElement || doc.documentElement;
    const stuck = fixedView(doc);
    const page = stuck ? {left: 0, top: 0, right: root.clientWidth, bottom: root.clientHeight} : {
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

  // The part of a form's box a person sees, or null: shown, and its text readable.
  const boxPart = (el) => {
    const part = shownPart(el);
    return part && readable(el) ? part : null;
  };

  // Elements that clicks go through (pointer-events: none) and that paint over what lies under
  // them: placed boxes and what they hold. Found once for each look at a document.
  let ghostsOf = null;
  function ghosts(doc) {
    if (ghostsOf.has(doc)) return ghostsOf.get(doc);
    const found = [];
    const placed = new Set();
    const walk = (root) => {
      for (const e of root.querySelectorAll('*')) {
        // Most elements take clicks: only their one property is read.
        if (styleOf(e).pointerEvents === 'none') {
          const s = factsOf(e);
          if (s.display !== 'none' && (s.position !== 'static' || placed.has(e.parentElement))) {
            placed.add(e);
            if (paints(e)) found.push(e);
          }
        }
        const inner = shadowOf(e);
        if (inner) walk(inner);
      }
    };
    walk(doc);
    ghostsOf.set(doc, found);
    return found;
  }

  // Whether an element hides what lies under it: an opaque background or picture.
  function paints(e) {
    const s = styleOf(e);
    if (s.visibility !== 'visible') return false;
    let opacity = 1;
    for (let a = e; a; a = up(a)) opacity *= factsOf(a).opacity;
    if (opacity < OPAQUE) return false;
    if (/^(IMG|CANVAS|VIDEO|SVG|OBJECT|EMBED|IFRAME|PICTURE)$/i.test(e.tagName)) return true;
    if (s.backgroundImage !== 'none') return true;
    const colour = colourOf(s.backgroundColor);
    return colour !== null && colour[3] * opacity >= OPAQUE;
  }

  // The stacking level an element paints at, as far as it matters here: the z-index of its
  // outermost placed ancestor that has one, and whether it is placed at all.
  function levelOf(e) {
    let z = 0;
    let placed = false;
    for (let a = e; a; a = up(a)) {
      const s = factsOf(a);
      if (s.position === 'static') continue;
      placed = true;
      if (s.zIndex !== 'auto') z = parseInt(s.zIndex, 10) || 0;
    }
    return {z: z, placed: placed};
  }

  // Whether `cover` paints over `el`.
  function above(cover, el) {
    const a = levelOf(cover);
    const b = levelOf(el);
    if (a.z !== b.z) return a.z > b.z;
    if (!b.placed) return true;
    return !(cover.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING);
  }

  // Whether something clicks go through hides the point (x, y) of `el`.
  function veiled(el, x, y) {
    for (const g of ghosts(el.ownerDocument)) {
      if (g === el || g.contains(el) || el.contains(g)) continue;
      const part = shownPart(g);
      if (!part || x < part.left || x >= part.right || y < part.top || y >= part.bottom) continue;
      if (above(g, el)) return true;
    }
    return false;
  }

  // The points of the box a click would reach, in its view's coordinates: nothing covers it
  // there, not even what lets clicks through. `points` are the ones to try, by default three
  // along the box's middle line.
  function hitPoints(el, part, points) {
    const doc = el.ownerDocument;
    const root = doc.documentElement;
    const scope = el.getRootNode();
    const finder = typeof scope.elementFromPoint === 'function' ? scope : doc;
    const y = (part.top + part.bottom) / 2;
    const tried = points ||
        [0.5, 0.25, 0.75].map((share) => ({x: part.left + (part.right - part.left) * share, y: y}));
    const seen = [];
    for (const p of tried) {
      if (p.x < 0 || p.y < 0 || p.x >= root.clientWidth || p.y >= root.clientHeight) continue;
      if (p.x < part.left || p.x >= part.right || p.y < part.top || p.y >= part.bottom) continue;
      const found = finder.elementFromPoint(p.x, p.y);
      if (!found) continue;
      let reached = found === el || el.contains(found);
      const label = !reached && found.closest('label');
      if (label && el.labels && Array.prototype.includes.call(el.labels, label)) reached = true;
      if (reached && !veiled(el, p.x, p.y)) seen.push(p);
    }
    return seen;
  }
  const hits = (el, part) => hitPoints(el, part).length > 0;

  // The boxes that scroll on the way to `el`, the page's own included, and those of the frames
  // it is in, and where they stand.
  function scrollPlaces(el) {
    const places = [];
    for (let e = up(el); e; e = up(e)) {
      if (e.scrollTop || e.scrollLeft || factsOf(e).scrolls) {
        places.push([e, e.scrollLeft, e.scrollTop]);
      }
    }
    const root = el.ownerDocument.scrollingElement;
    if (root && !places.some((p) => p[0] === root)) places.push([root, root.scrollLeft, root.scrollTop]);
    const frame = el.ownerDocument.defaultView.frameElement;
    return frame ? places.concat(scrollPlaces(frame)) : places;
  }

  function putBack(places) {
    for (const [e, left, top] of places) e.scrollTo({left: left, top: top, behavior: 'instant'});
  }

  // Whether a person sees any of `points` (in the view of `win`) through the frames around it:
  // inside each frame's view, and not covered where the frame stands in its parent. A frame out
  // of its parent's view is tested scrolled to, and put back.
  function throughFrames(win, points) {
    const frame = win.frameElement;
    if (!frame || !points.length) return points.length > 0;
    const inner = win.document.documentElement;
    const inView = points.filter((p) => p.x >= 0 && p.y >= 0 && p.x < inner.clientWidth &&
                                        p.y < inner.clientHeight);
    if (!inView.length) return false;
    const s = styleOf(frame);
    const mapped = () => {
      const r = frame.getBoundingClientRect();
      const x = r.left + frame.clientLeft + parseFloat(s.paddingLeft);
      const y = r.top + frame.clientTop + parseFloat(s.paddingTop);
      return inView.map((p) => ({x: p.x + x, y: p.y + y}));
    };
    const part = shownPart(frame);
    if (!part) return false;
    let seen = hitPoints(frame, part, mapped());
    if (seen.length) return throughFrames(frame.ownerDocument.defaultView, seen);
    if (part.fixed) return false;
    const places = scrollPlaces(frame);
    try {
      const outer = frame.ownerDocument.defaultView;
      frame.scrollIntoView({block: 'center', inline: 'center', behavior: 'instant'});
      const first = mapped()[0];
      const view = frame.ownerDocument.documentElement;
      outer.scrollBy({left: first.x - view.clientWidth / 2, top: first.y - view.clientHeight / 2,
                      behavior: 'instant'});
      const again = shownPart(frame);
      seen = again ? hitPoints(frame, again, mapped()) : [];
      return seen.length > 0 && throughFrames(outer, seen);
    } finally {
      putBack(places);
    }
  }

  // One box, brought into view for the test when it is out of view or inside a box scrolled
  // elsewhere; every scroll is put back before anything is painted. A frame that does not
  // scroll is never scrolled: the boxes in it scroll within it only.
  function isVisible(el) {
    const doc = el.ownerDocument;
    const win = doc.defaultView;
    const part = boxPart(el);
    if (!part) return false;
    const seen = hitPoints(el, part);
    if (seen.length && throughFrames(win, seen)) return true;
    if (part.fixed) return false;
    const places = scrollPlaces(el);
    try {
      el.scrollIntoView({block: 'center', inline: 'center', behavior: 'instant'});
      if (fixedView(doc)) {
        const root = doc.scrollingElement;
        const kept = places.find((p) => p[0] === root);
        if (root && kept) root.scrollTo({left: kept[1], top: kept[2], behavior: 'instant'});
      }
      const again = boxPart(el);
      return again !== null && throughFrames(win, hitPoints(el, again));
    } finally {
      putBack(places);
    }
  }

  // Which of `els` a person can see (a Map from each to true or false). Boxes below or beside
  // the view are tested with the page scrolled to them a window's height at a time; what fails
  // there (under a sticky bar, say) is tested once more on its own, in the middle of the view.
  function visibility(els) {
    facts = new Map();
    ghostsOf = new Map();
    try {
      return look(els);
    } finally {
      facts = null;
      ghostsOf = null;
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
      const part = boxPart(el);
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
