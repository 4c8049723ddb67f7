#include "host/http/router.h"

#include <algorithm>

namespace kaldeo::host::http {

namespace {

Response dispatch(const MethodHandlers& handlers, const Request& request) {
    auto found = handlers.find(request.method);
    if (found == handlers.end() && request.method == Method::Head) found = handlers.find(Method::Get);
    if (found != handlers.end()) return found->second(request);
    std::string allowed;
    for (const auto& [method, handler] : handlers) {
        if (!allowed.empty()) allowed += ", ";
        allowed += methodName(method);
        if (method == Method::Get && !handlers.count(Method::Head)) allowed += ", HEAD";
    }
    Response refusal = textResponse(405, "Méthode non autorisée.");
    refusal.headers.emplace_back("Allow", allowed);
    return refusal;
}

}  // namespace

void Router::add(Method method, std::string path, Handler handler) { exact_[std::move(path)][method] = std::move(handler); }

void Router::addPrefix(Method method, std::string prefix, Handler handler) {
    auto found = std::find_if(prefixes_.begin(), prefixes_.end(), [&](const auto& entry) { return entry.first == prefix; });
    if (found == prefixes_.end()) {
        found = prefixes_.insert(std::find_if(prefixes_.begin(), prefixes_.end(),
                                              [&](const auto& entry) { return entry.first.size() < prefix.size(); }),
                                 {prefix, {}});
    }
    found->second[method] = std::move(handler);
}

void Router::setFallback(Method method, Handler handler) { fallback_[method] = std::move(handler); }

Response Router::route(const Request& request) const {
    if (const auto exact = exact_.find(request.path); exact != exact_.end()) return dispatch(exact->second, request);
    for (const auto& [prefix, handlers] : prefixes_)
        if (request.path.compare(0, prefix.size(), prefix) == 0) return dispatch(handlers, request);
    if (fallback_.empty()) return textResponse(404, "Fichier introuvable.");
    return dispatch(fallback_, request);
}

}  // namespace kaldeo::host::http
