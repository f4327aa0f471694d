/*
 * Builds the status-bar texts for pages that cannot be shown: certificate failures, an ended web
 * process, suppressed script boxes and downloads started without a click. Each function assembles
 * fixed text with its arguments and returns a new string.
 */
#include "browser/BrowserNotice.h"

namespace tarvik {

const char* const BrowserNotice::kNoSandbox =
    "Песочница для веб-страниц (bubblewrap) здесь не запускается: страницы открываются без неё.";

std::string BrowserNotice::CertificateRefused(const std::string& uri, GTlsCertificateFlags errors) {
  struct Reason {
    GTlsCertificateFlags flag;
    const char* text;
  };
  static const Reason kReasons[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, "он выдан неизвестным центром сертификации"},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, "он выдан другому сайту"},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, "срок его действия ещё не начался"},
      {G_TLS_CERTIFICATE_EXPIRED, "срок его действия истёк"},
      {G_TLS_CERTIFICATE_REVOKED, "он отозван"},
      {G_TLS_CERTIFICATE_INSECURE, "он использует ненадёжный алгоритм"},
  };
  std::string why;
  // Every flag set in `errors` that the table knows adds its reason, joined by "; " in table
  // order.
  for (const auto& reason : kReasons) {
    if (!(errors & reason.flag)) continue;
    if (!why.empty()) why += "; ";
    why += reason.text;
  }
  // Flags with none of the listed bits set, such as only a generic error, fall back to a general
  // reason.
  if (why.empty()) why = "его не удалось проверить";
  return "Страница " + uri + " не открыта: сертификат сайта не прошёл проверку (" + why +
         "). Соединение может быть перехвачено.";
}

std::string BrowserNotice::WebProcessEnded(Ending ending) {
  // Crashed is the default; the other two endings replace it.
  const char* what = "аварийно завершился";
  if (ending == Ending::OutOfMemory) what = "превысил допустимый объём памяти и был остановлен";
  if (ending == Ending::Stopped) what = "был остановлен";
  return std::string("Процесс, показывавший страницу, ") + what +
         ". Откройте адрес снова: Enter в адресной строке, «Назад», «Вперёд» или следующий сайт.";
}

std::string BrowserNotice::DialogsSuppressed() {
  return "Страница открывает окна сообщений одно за другим: остальные её окна не показываются.";
}

std::string BrowserNotice::DownloadRefused(const std::string& uri) {
  return "Страница сама начала скачивание без щелчка по ней; файл не сохранён: " + uri;
}

}  // namespace tarvik
