// Runs in the page's own world, in every frame, before any script of the page: the one place
// that sees the shadow roots a page closes. It keeps them and, asked by the filler's world with
// the key the program made at start, hands them over as ranges in a highlight of the document's
// registry, which the asking world reads and removes at once, before anything of the page runs.
// Everything it calls was taken before the page could replace it; the page may still go round
// it (a copy of attachShadow from a fresh frame), and then only its closed boxes stay empty.
// What it hands over the filler checks itself: a range can only start in a real node.
(function () {
  'use strict';
  const KEY = 'TARVIK-CLOSED-ROOTS';
  const apply = Reflect.apply;
  const attach = Element.prototype.attachShadow;
  const modeOf = Object.getOwnPropertyDescriptor(ShadowRoot.prototype, 'mode').get;
  const connected = Object.getOwnPropertyDescriptor(Node.prototype, 'isConnected').get;
  const hostOf = Object.getOwnPropertyDescriptor(ShadowRoot.prototype, 'host').get;
  const detailOf = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get;
  const stop = Event.prototype.stopImmediatePropagation;
  const listen = EventTarget.prototype.addEventListener;
  const createRange = Document.prototype.createRange;
  const setStart = Range.prototype.setStart;
  const Mark = typeof Highlight === 'function' ? Highlight : null;
  const add = Mark && Mark.prototype.add;
  const registry = typeof CSS === 'object' && CSS.highlights;
  const put = registry && Object.getPrototypeOf(registry).set;
  const Ref = WeakRef;
  const deref = WeakRef.prototype.deref;
  const doc = document;
  if (!Mark || !put) return;

  // A chain of weak references: no array or set method the page could have redefined is used.
  let kept = null;
  const handler = Object.create(null);
  handler.apply = function (target, self, args) {
    const root = apply(target, self, args);
    if (apply(modeOf, root, []) === 'closed') {
      kept = {__proto__: null, root: new Ref(root), next: kept};
    }
    return root;
  };
  Element.prototype.attachShadow = new Proxy(attach, handler);

  apply(listen, window, [KEY, function (e) {
    if (apply(detailOf, e, []) !== KEY) return;
    apply(stop, e, []);
    const mark = new Mark();
    let previous = null;
    for (let link = kept; link; link = link.next) {
      const root = apply(deref, link.root, []);
      if (!root) {
        // Gone with its host: the chain forgets it.
        if (previous) previous.next = link.next;
        else kept = link.next;
        continue;
      }
      previous = link;
      if (!apply(connected, apply(hostOf, root, []), [])) continue;
      const range = apply(createRange, doc, []);
      apply(setStart, range, [root, 0]);
      apply(add, mark, [range]);
    }
    apply(put, registry, [KEY, mark]);
  }, true]);
})();
