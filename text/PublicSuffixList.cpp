#include "text/PublicSuffixList.h"

#include <libpsl.h>

namespace tarvik {

void PublicSuffixList::Free::operator()(psl_ctx_st* context) const {
  // psl_free() leaves libpsl's built-in list alone, so whatever psl_latest() handed out goes here.
  psl_free(context);
}

PublicSuffixList::PublicSuffixList() {
  // psl_latest(NULL) takes the newer of the distribution's file (kept current by its package,
  // while the copy built into libpsl ages with the library) and the built-in list, so an old
  // system still answers. psl_builtin() only when neither could be read; it must not be freed,
  // which psl_free() knows.
  psl_ctx_t* context = psl_latest(nullptr);
  if (!context) context = const_cast<psl_ctx_t*>(psl_builtin());
  context_.reset(context);
}

PublicSuffixList::~PublicSuffixList() = default;

const PublicSuffixList& PublicSuffixList::System() {
  // Read once: the catalogue, the check and the fill scope all ask it, on any thread; the list
  // is only read after this.
  static const PublicSuffixList list;
  return list;
}

bool PublicSuffixList::IsPublicSuffix(std::string_view host) const {
  if (!context_ || host.empty()) return false;
  return psl_is_public_suffix(context_.get(), std::string(host).c_str()) != 0;
}

std::string PublicSuffixList::RegistrableDomain(std::string_view host) const {
  if (!context_ || host.empty()) return {};
  const std::string name(host);
  // A pointer into `name`, nothing to free.
  const char* domain = psl_registrable_domain(context_.get(), name.c_str());
  return domain ? std::string(domain) : std::string();
}

}  // namespace tarvik
