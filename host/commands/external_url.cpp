/*
 * Checks the address against the allow-list before passing it to openTarget, and prefixes an
 * opening failure with a French message while keeping its detail.
 */
#include "host/commands/external_url.h"

#include "core/messaging_link.h"

namespace kaldeo::host {

Result<void> openExternalUrl(const std::string& url, const std::function<Result<void>(const std::string&)>& openTarget) {
    if (!isAllowedExternalUrl(url)) return makeError(externalUrlRefusal, "address outside the allow-list");
    auto opened = openTarget(url);
    if (!opened.ok()) return makeError("Ouverture externe impossible : " + opened.error().message, opened.error().detail);
    return {};
}

}  // namespace kaldeo::host
