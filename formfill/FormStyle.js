  // What an element's own style and its parents' let show of a box: the style read once for a
  // look, opacity, masks, colours, clipping shapes. Put first, in the one function the filler's
  // scripts run in (FormVisibility.js, FormWords.js, FormScript.js follow).

  // What a person must see of a box to use it, in CSS pixels.
  const USABLE = 4;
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
  // the scan that first saw them). True for a picture with nothing opaque in it, and for one not
  // read yet or not read at all: a page must not get a box filled by a mask slow to load, and a
  // mask picture that fails shows nothing.
  const pictures = new Map();
  function emptyPicture(address) {
    if (!pictures.has(address)) {
      const img = new Image();
      img.src = address;
      pictures.set(address, {img: img, empty: null});
    }
    const p = pictures.get(address);
    if (p.empty !== null) return p.empty;
    if (!p.img.complete || !p.img.naturalWidth) return true;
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
