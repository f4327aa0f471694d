  // Whether a person sees a box: put in front of FormScript.js, in the one function both run in.

  // What a person must see of a box to use it, in CSS pixels, and the least opacity that still
  // shows it; a cover lets less than this of what lies under it show through.
  const USABLE = 4;
  const FAINT = 0.1;
  const OPAQUE = 0.8;
  // Further right than this past the window's edge, nobody scrolls to find a box.
  const FAR_RIGHT = 1200;
  // Colours closer than this in every channel (of 255) read as one.
  const SAME_COLOUR = 12;

  const styleOf = (e) => e.ownerDocument.defaultView.getComputedStyle(e);

  // The shadow roots a page closed, by their hosts, as its own world handed them over.
  const closedRoots = new WeakMap();
  const shadowOf = (e) => e.shadowRoot || closedRoots.get(e) || null;

  // Where an element is laid out: in the slot it is shown in, at the top of a shadow root in its
  // host, otherwise in its parent.
  function up(e) {
    const parent = e.parentElement;
    const root = parent && shadowOf(parent);
    if (root) {
      for (const slot of root.querySelectorAll('slot')) {
        if (slot.assignedElements().includes(e)) return slot;
      }
      return null;  // in no slot: not shown at all
    }
    if (parent) return parent;
    const node = e.parentNode;
    return node && node.nodeType === Node.DOCUMENT_FRAGMENT_NODE && node.host ? node.host : null;
  }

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
      opacity: parseFloat(s.opacity) * filterOpacity(s.filter),
      contentVisibility: s.contentVisibility,
      clips: s.overflowX !== 'visible' || s.overflowY !== 'visible',
      scrolls: /auto|scroll/.test(s.overflowX + s.overflowY),
      position: s.position,
      zIndex: s.zIndex,
      clip: s.clip,
      clipPath: s.clipPath,
      masked: maskHides(s),
      pointerEvents: s.pointerEvents,
      background: s.backgroundColor,
      picture: s.backgroundImage !== 'none',
    };
    if (facts) facts.set(e, f);
    return f;
  }

  // What `filter: opacity(...)` leaves of an element's own opacity.
  function filterOpacity(filter) {
    let kept = 1;
    const re = /opacity\(\s*([\d.]+)(%?)\s*\)/g;
    for (let m = re.exec(filter || ''); m; m = re.exec(filter)) {
      kept *= parseFloat(m[1]) / (m[2] ? 100 : 1);
    }
    return kept;
  }

  const COLOUR = /rgba?\(([^)]*)\)|transparent/g;

  // Mask pictures by address: loaded at the first look, read once loaded (the fill comes after
  // the scan that first saw them). True for a picture with nothing opaque in it.
  const pictures = new Map();
  function emptyPicture(address) {
    if (!pictures.has(address)) {
      const img = new Image();
      img.src = address;
      pictures.set(address, {img: img, empty: null});
    }
    const p = pictures.get(address);
    if (p.empty !== null || !p.img.complete || !p.img.naturalWidth) return p.empty === true;
    try {
      const canvas = document.createElement('canvas');
      canvas.width = 16;
      canvas.height = 16;
      const context = canvas.getContext('2d');
      context.drawImage(p.img, 0, 0, 16, 16);
      const data = context.getImageData(0, 0, 16, 16).data;
      p.empty = true;
      for (let i = 3; i < data.length; i += 4) if (data[i] > 4) p.empty = false;
    } catch (e) {
      p.empty = false;  // a picture of another site: it may show anything
    }
    return p.empty;
  }

  // A mask whose every layer is a gradient of transparent colours, or a picture with nothing
  // opaque in it, lets nothing show.
  function maskHides(s) {
    const image = [s.maskImage, s.webkitMaskImage].find((v) => v && v !== 'none');
    if (!image) return false;
    return layersOf(image).every((layer) => {
      const address = /^\s*url\(\s*"?([^")]*)"?\s*\)\s*$/.exec(layer);
      if (address) return emptyPicture(address[1]);
      if (!/gradient\(/.test(layer)) return false;
      const colours = layer.match(COLOUR) || [];
      return colours.length > 0 && colours.every((c) => {
        const rgba = colourOf(c);
        return rgba !== null && rgba[3] < 0.02;
      });
    });
  }

  // The layers of a computed list of images: split at the commas outside brackets.
  function layersOf(list) {
    const layers = [];
    let depth = 0;
    let from = 0;
    for (let i = 0; i < list.length; i++) {
      if (list[i] === '(') depth++;
      else if (list[i] === ')') depth--;
      else if (list[i] === ',' && depth === 0) {
        layers.push(list.slice(from, i));
        from = i + 1;
      }
    }
    layers.push(list.slice(from));
    return layers;
  }

  // [r, g, b, a] of a computed colour, or null for one written otherwise.
  function colourOf(text) {
    if (text === 'transparent') return [0, 0, 0, 0];
    const m = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)(?:[\s,/]+([\d.]+)(%?))?\s*\)$/.exec(
        text || '');
    if (!m) return null;
    const a = m[4] === undefined ? 1 : parseFloat(m[4]) / (m[5] ? 100 : 1);
    return [parseFloat(m[1]), parseFloat(m[2]), parseFloat(m[3]), a];
  }

  // `top` laid over `under`, both [r, g, b, a] with straight alpha.
  function over(top, under) {
    const a = top[3] + under[3] * (1 - top[3]);
    if (a === 0) return [0, 0, 0, 0];
    const mix = (i) => (top[i] * top[3] + under[i] * under[3] * (1 - top[3])) / a;
    return [mix(0), mix(1), mix(2), a];
  }

  // The colour a box's text is read against: its own background and those behind it, up to the
  // white of the window; null where an image lies behind it, which may be anything.
  function backdropOf(el) {
    let colour = [0, 0, 0, 0];
    for (let e = el; e && colour[3] < 0.99;) {
      const s = factsOf(e);
      if (s.picture) return null;
      const own = colourOf(s.background);
      if (own === null) return null;
      colour = over(colour, own);
      const next = up(e);
      e = next || e.ownerDocument.defaultView.frameElement;
    }
    return over(colour, [255, 255, 255, 1]);
  }

  // Text the colour of what lies behind it says nothing to a person: a box so written is a trap.
  function readable(el) {
    if (el.tagName === 'INPUT' && /^(checkbox|radio|range|color|file|image|button|submit|reset)$/.test(el.type)) {
      return true;
    }
    const s = styleOf(el);
    const fill = colourOf(s.webkitTextFillColor || s.color);
    const back = backdropOf(el);
    if (fill === null || back === null) return true;
    const text = over(fill, back);
    return [0, 1, 2].some((i) => Math.abs(text[i] - back[i]) > SAME_COLOUR);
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

  // A length of a computed shape: pixels, or a share of `whole`; NaN for what cannot be told.
  function lengthOf(v, whole) {
    const POSITION = {left: 0, top: 0, center: 50, right: 100, bottom: 100};
    if (v in POSITION) return (POSITION[v] / 100) * whole;
    if (!/^-?[\d.]+(px|%)?$/.test(v)) return NaN;
    return v.endsWith('%') ? (parseFloat(v) / 100) * whole : parseFloat(v);
  }

  // The rectangle around what an element's clip-path leaves of its box; null where it leaves
  // nothing, the box itself where the shape is not one this reads (the hit test judges those).
  function clipPathRect(e, value, box) {
    if (!value || value === 'none') return box;
    const w = box.right - box.left;
    const h = box.bottom - box.top;
    const m = /^(inset|circle|ellipse|polygon|rect|xywh|url)\((.*)\)/.exec(value);
    if (!m) return box;
    const args = m[2].replace(/,/g, ' ').trim().split(/\s+/);
    let r = null;
    if (m[1] === 'inset') {
      const at = args.indexOf('round');
      const [t, right = t, b = t, l = right] = at < 0 ? args : args.slice(0, at);
      r = {left: box.left + lengthOf(l, w), top: box.top + lengthOf(t, h),
           right: box.right - lengthOf(right, w), bottom: box.bottom - lengthOf(b, h)};
    } else if (m[1] === 'circle' || m[1] === 'ellipse') {
      const at = args.indexOf('at');
      const radii = at < 0 ? args : args.slice(0, at);
      const place = at < 0 ? ['50%', '50%'] : args.slice(at + 1);
      const cx = box.left + lengthOf(place[0], w);
      const cy = box.top + lengthOf(place[1] || '50%', h);
      const side = (v, whole, centre, low) => {
        if (v === undefined || v === 'closest-side') return Math.min(centre - low, low + whole - centre);
        if (v === 'farthest-side') return Math.max(centre - low, low + whole - centre);
        return lengthOf(v, whole);
      };
      let rx, ry;
      if (m[1] === 'circle') {
        const sides = [cx - box.left, box.right - cx, cy - box.top, box.bottom - cy];
        const v = radii[0];
        if (v === undefined || v === 'closest-side') rx = Math.min(...sides);
        else if (v === 'farthest-side') rx = Math.max(...sides);
        else rx = lengthOf(v, Math.hypot(w, h) / Math.SQRT2);
        ry = rx;
      } else {
        rx = side(radii[0], w, cx, box.left);
        ry = side(radii[1], h, cy, box.top);
      }
      r = {left: cx - rx, top: cy - ry, right: cx + rx, bottom: cy + ry};
    } else if (m[1] === 'polygon') {
      const points = args.filter((a) => !/^(nonzero|evenodd)$/.test(a));
      const xs = [], ys = [];
      for (let i = 0; i + 1 < points.length; i += 2) {
        xs.push(box.left + lengthOf(points[i], w));
        ys.push(box.top + lengthOf(points[i + 1], h));
      }
      if (xs.length) r = {left: Math.min(...xs), top: Math.min(...ys), right: Math.max(...xs), bottom: Math.max(...ys)};
    } else if (m[1] === 'rect' && args.length >= 4) {
      const side = (v, whole, otherwise) => (v === 'auto' ? otherwise : lengthOf(v, whole));
      r = {left: box.left + side(args[3], w, 0), top: box.top + side(args[0], h, 0),
           right: box.left + side(args[1], w, w), bottom: box.top + side(args[2], h, h)};
    } else if (m[1] === 'xywh' && args.length >= 4) {
      const x = lengthOf(args[0], w), y = lengthOf(args[1], h);
      r = {left: box.left + x, top: box.top + y, right: box.left + x + lengthOf(args[2], w),
           bottom: box.top + y + lengthOf(args[3], h)};
    } else if (m[1] === 'url') {
      r = svgClipRect(e, m[2], box);
    }
    if (r === null) return null;
    if ([r.left, r.top, r.right, r.bottom].some((v) => Number.isNaN(v))) return box;
    return cut(box, r);
  }

  // An SVG <clipPath> of the page: the rectangle around its shapes, null when it has none.
  function svgClipRect(e, reference, box) {
    const id = /#([^"')]+)/.exec(reference);
    const clip = id && e.getRootNode().getElementById ? e.getRootNode().getElementById(id[1]) : null;
    if (!clip || clip.tagName.toLowerCase() !== 'clippath') return box;
    const shapes = Array.from(clip.children).filter((c) => typeof c.getBBox === 'function');
    if (!shapes.length) return null;
    const bound = clip.getAttribute('clipPathUnits') === 'objectBoundingBox';
    let r = null;
    for (const shape of shapes) {
      let b;
      try { b = shape.getBBox(); } catch (err) { return box; }
      const w = bound ? box.right - box.left : 1, h = bound ? box.bottom - box.top : 1;
      const one = {left: box.left + b.x * w, top: box.top + b.y * h, right: box.left + (b.x + b.width) * w,
                   bottom: box.top + (b.y + b.height) * h};
      r = r === null ? one : {left: Math.min(r.left, one.left), top: Math.min(r.top, one.top),
                              right: Math.max(r.right, one.right), bottom: Math.max(r.bottom, one.bottom)};
    }
    return r;
  }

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
