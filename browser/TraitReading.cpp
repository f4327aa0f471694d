/*
 * Reads four traits of the page shown in a browser: whether it shows a captcha, demands a link
 * back, asks for a password, or asks for payment. The script below is injected into the main frame
 * only, in its own world, through PageScript, and defines tarvikTraits.read(). Read() calls that
 * function under a time limit, turns each boolean of the returned object into a CatalogueTraits
 * bit and hands their union to the callback. The script counts only elements it finds visible: at
 * least 4 by 4 pixels, not wholly left of or above the page, and with no ancestor hidden or under
 * 0.1 opacity.
 */
#include "browser/TraitReading.h"

#include "catalogue/CatalogueTraits.h"

namespace tarvik {

namespace {

// The world the script runs in; its global tarvikTraits lives there, out of the page's reach, and
// the call in Read() finds it there.
constexpr const char* kWorld = "tarvik-traits";
constexpr const char* kHandler = "tarvikTraits";

// Runs in the script's own world, so the page's redefinitions of the DOM's functions in its
// world are not what it calls.
constexpr const char* kScript = R"JS(
var tarvikTraits = (function () {
  'use strict';
  const captchaWords = /captcha|капч|код с картинки|код на картинке|защитный код|проверочный код|символы с картинки|цифры с картинки|security ?code|verification code/i;
  const captchaFrames = /recaptcha|hcaptcha|turnstile|captcha/i;
  const returnWords = /обратн\S* ссылк|ссылк\S* на наш|reciprocal|back ?-?link/i;
  const requiredWords = /\*|обязательн|required/i;
  const notRequired = /необязательн|не обязательн|optional|not required/i;
  const returnRequired = /обратн\S* ссылк[^.!?\n]{0,60}обязательн|обязательн[^.!?\n]{0,60}обратн\S* ссылк|reciprocal link[^.!?\n]{0,30}(required|mandatory)|(require|must)[^.!?\n]{0,40}(reciprocal|back ?-?link)/i;
  const amount = /\d[\d \u00a0]*(?:[.,]\d+)?\s*(?:руб|р\.|₽|\$|€|usd|eur|долл|евро|грн)|[$€₽]\s*\d/gi;
  const priceWords = /платн|стоимост|цена|оплат|тариф|\bprice|\bpaid\b|\bpayment|\bfee\b|\bcost/i;
  const freeWords = /бесплатн\S*|\bfree\b/gi;

  function visible(el) {
    if (!el || !el.isConnected) return false;
    const r = el.getBoundingClientRect();
    if (r.width < 4 || r.height < 4) return false;
    if (r.right + window.scrollX <= 0 || r.bottom + window.scrollY <= 0) return false;
    for (let e = el; e && e.nodeType === 1; e = e.parentElement) {
      const s = getComputedStyle(e);
      if (s.display === 'none' || s.visibility === 'hidden' || s.visibility === 'collapse' ||
          parseFloat(s.opacity) < 0.1)
        return false;
    }
    return true;
  }

  const controls = 'input,select,textarea,button';

  // The words a person reads as the box's caption: its labels, and the text before it up to the
  // control before it, in its parent and the table cell before its own.
  function caption(el) {
    const parts = [];
    if (el.labels) for (const l of el.labels) parts.push(l.textContent);
    const aria = el.getAttribute('aria-label');
    if (aria) parts.push(aria);
    const parent = el.parentElement;
    if (parent) {
      const range = document.createRange();
      range.setStart(parent, 0);
      for (const c of parent.querySelectorAll(controls)) {
        if (c === el) break;
        if (c.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING) range.setStartAfter(c);
      }
      range.setEndBefore(el);
      parts.push(range.toString().slice(-160));
      const cell = el.closest('td,dd');
      if (cell && cell.previousElementSibling && !cell.previousElementSibling.querySelector(controls))
        parts.push(cell.previousElementSibling.textContent.slice(-160));
    }
    return parts.join(' ');
  }

  function attributes(el) {
    return ['name', 'id', 'class', 'placeholder', 'title', 'alt', 'src']
      .map((a) => el.getAttribute(a) || '').join(' ');
  }

  function textBox(el) {
    if (el.tagName === 'TEXTAREA') return true;
    if (el.tagName !== 'INPUT') return false;
    const type = (el.getAttribute('type') || 'text').toLowerCase();
    return ['text', 'url', 'search', 'email', 'tel', 'number'].includes(type);
  }

  function hasCaptcha() {
    for (const img of document.images)
      if (captchaWords.test(attributes(img)) && visible(img)) return true;
    for (const frame of document.querySelectorAll('iframe'))
      if (captchaFrames.test(frame.getAttribute('src') || '') && visible(frame)) return true;
    for (const box of document.querySelectorAll('.g-recaptcha,.h-captcha,.cf-turnstile,[data-sitekey]'))
      if (visible(box)) return true;
    for (const el of document.querySelectorAll('input,textarea'))
      if (textBox(el) && captchaWords.test(attributes(el) + ' ' + caption(el)) && visible(el))
        return true;
    return false;
  }

  function required(el, words) {
    if (el.required || el.getAttribute('aria-required') === 'true') return true;
    return requiredWords.test(words) && !notRequired.test(words);
  }

  // The text around each form a person can see: the form's own and its container's.
  function formAreas() {
    const areas = [];
    for (const form of document.forms) {
      if (!visible(form)) continue;
      const around = form.parentElement && form.parentElement !== document.body
        ? form.parentElement : form;
      areas.push((around.innerText || '').slice(0, 6000));
    }
    return areas;
  }

  function needsReturnLink(areas) {
    for (const el of document.querySelectorAll('input,textarea')) {
      if (!textBox(el)) continue;
      const words = caption(el);
      if (returnWords.test(words + ' ' + attributes(el)) && required(el, words) && visible(el))
        return true;
    }
    return areas.some((text) => returnRequired.test(text.replace(/необязательн|не обязательн/gi, '')));
  }

  function hasAccount() {
    for (const el of document.querySelectorAll('input[type=password i]'))
      if (visible(el)) return true;
    return false;
  }

  // An amount of money with words of paying close by, in a form's area.
  function paid(areas) {
    for (const area of areas) {
      const text = area.replace(freeWords, ' ');
      amount.lastIndex = 0;
      let found;
      while ((found = amount.exec(text)) !== null) {
        const near = text.slice(Math.max(0, found.index - 120), found.index + found[0].length + 120);
        if (priceWords.test(near)) return true;
      }
    }
    return false;
  }

  return {
    read() {
      const areas = formAreas();
      return {
        captcha: hasCaptcha(),
        returnLink: needsReturnLink(areas),
        account: hasAccount(),
        paid: paid(areas),
      };
    },
  };
})();
)JS";

// True only for a property that exists, is a boolean and is true: a missing property, the string
// "true" or the number 1 all read as false. The fetched value is released when the pointer goes
// out of scope.
bool Flag(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  return value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
}

}  // namespace

// With MainOnly, documents inside frames are not read; hasCaptcha still sees an iframe element of
// the main document, through its src.
TraitReading::TraitReading(TCppWebBrowser& browser)
    : script_(browser, kWorld, kHandler, kScript, PageScript::Frames::MainOnly) {}

void TraitReading::Read(std::function<void(unsigned traits)> done) {
  // The callback takes ownership of done, so the caller's function lives until the answer comes or
  // kAnswerMs runs out.
  script_.Call("return tarvikTraits.read();", nullptr, kAnswerMs,
               [done = std::move(done)](const PageScript::Answer& answer) {
                 JSCValue* found = answer.value.get();
                 // A failed or late call, or an answer that is not an object, returns without
                 // calling done at all, so a caller cannot count on hearing back.
                 if (!answer.Answered() || !found || !jsc_value_is_object(found)) return;
                 // Each true flag adds its bit: captcha and paid true, the rest false, gives
                 // kCaptcha | kPaid.
                 unsigned traits = 0;
                 // Set by a visible image whose attributes name a captcha, a frame whose src names
                 // a known captcha service, a widget box with its class or data-sitekey, or a text
                 // box whose attributes or caption ask for a code.
                 if (Flag(found, "captcha")) traits |= CatalogueTraits::kCaptcha;
                 // Set by a visible text box that mentions a return link and is required
                 // (attribute, aria-required, or an asterisk or required word without a
                 // not-required word), or by a form's text tying a return link to obligation
                 // within 60 characters, once the words meaning not required are removed.
                 if (Flag(found, "returnLink")) traits |= CatalogueTraits::kReturnLink;
                 // Any visible password input, anywhere on the page, counts.
                 if (Flag(found, "account")) traits |= CatalogueTraits::kAccount;
                 // An amount with a currency sign or word must lie within 120 characters of a
                 // payment word in a visible form's area. Words for free are blanked first,
                 // because the stem for paid is contained in the word for free and would otherwise
                 // match.
                 if (Flag(found, "paid")) traits |= CatalogueTraits::kPaid;
                 done(traits);
               });
}

}  // namespace tarvik
