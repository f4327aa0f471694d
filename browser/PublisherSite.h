#pragma once

#include <string>
#include <vector>

namespace tarvik {

// The publisher's web site and the partner shop, in one place: the start page and the promotional
// list are built from these. The hosts live under a domain reserved for examples.
struct PublisherSite {
  static constexpr const char* kHost = "http://tarvik.example";
  static constexpr const char* kShop = "http://shop.tarvik.example/";
  static constexpr const char* kPartnerNumber = "1000";

  // The publisher's home page: an address without a path.
  static std::string StartPage() { return std::string(kHost) + "/"; }

  // The ten promotional addresses, in the order the panels take them.
  static std::vector<std::string> PromoPages() {
    const std::string site = kHost;
    return {
        std::string(kShop) + "?from_partner=" + kPartnerNumber,
        site + "/soft.php",
        site + "/",
        site + "/math/",
        site + "/cadir/",
        site + "/story/",
        site + "/cadir/",
        site + "/konkurs.html",
        site + "/",
        site + "/raskrutka.php",
    };
  }
};

}  // namespace tarvik
