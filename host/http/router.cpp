/*
 * Routes each request to a handler. Exact paths live in a map, prefixes in a vector kept longest
 * first, and fallback handlers in a per-method table. `route` tries those three in that order.
 * `dispatch` then calls the matched table's handler for the method, where HEAD borrows GET, or
 * answers 405 with an Allow header.
 */
#include "host/http/router.h"

#include <algorithm>

namespace kaldeo::host::http {

namespace {

const Handler* handlerFor(const MethodHandlers& handlers, Method method) {
    auto found = handlers.find(method);
    // HEAD borrows the GET handler only when no HEAD handler is registered for the same path.
    if (found == handlers.end() && method == Method::Head) found = handlers.find(Method::Get);
    return found == handlers.end() ? nullptr : &found->second;
}

Response dispatch(const MethodHandlers& handlers, Request& request) {
    if (const Handler* handler = handlerFor(handlers, request.method)) return (*handler)(request);
    std::string allowed;
    for (const auto& [method, handler] : handlers) {
        if (!allowed.empty()) allowed += ", ";
        allowed += methodName(method);
        // A GET without its own HEAD entry is listed with HEAD after it, so a path registered only
        // for GET yields "Allow: GET, HEAD".
        if (method == Method::Get && !handlers.count(Method::Head)) allowed += ", HEAD";
    }
    Response refusal = textResponse(405, "Méthode non autorisée.");
    refusal.headers.emplace_back("Allow", allowed);
    return refusal;
}

}  // namespace

void Router::add(Method method, std::string path, Handler handler) { exact_[std::move(path)][method] = std::move(handler); }

void Router::addPrefix(Method method, std::string prefix, Handler handler) {
    // The same prefix registered again only gains or replaces a method handler; no second entry is
    // made.
    auto found = std::find_if(prefixes_.begin(), prefixes_.end(), [&](const auto& entry) { return entry.first == prefix; });
    if (found == prefixes_.end()) {
        // The new entry goes before the first shorter prefix, so the vector stays longest first,
        // and equal lengths keep registration order. Example: with "/a/b/" and "/a/" present,
        // "/x/" lands after "/a/".
        found = prefixes_.insert(std::find_if(prefixes_.begin(), prefixes_.end(),
                                              [&](const auto& entry) { return entry.first.size() < prefix.size(); }),
                                 {prefix, {}});
    }
    found->second[method] = std::move(handler);
}

void Router::setFallback(Method method, Handler handler) { fallback_[method] = std::move(handler); }

void Router::setRefusal(Handler handler) { refusal_ = std::move(handler); }

Response Router::route(Request& request) const {
    const MethodHandlers* matched = nullptr;
    if (const auto exact = exact_.find(request.path); exact != exact_.end()) matched = &exact->second;
    // The vector is sorted longest first, so the first prefix that matches is the longest one. A
    // path shorter than the prefix never matches.
    for (auto prefix = prefixes_.begin(); !matched && prefix != prefixes_.end(); ++prefix)
        if (request.path.compare(0, prefix->first.size(), prefix->first) == 0) matched = &prefix->second;
    // In Fallback mode, a known path lacking a handler for the method falls through to the refusal
    // and fallback steps below.
    if (matched && (otherMethod_ == OtherMethod::Refuse || handlerFor(*matched, request.method))) return dispatch(*matched, request);
    // The custom refusal replaces the fallback's 405 only for methods the fallback cannot take.
    // HEAD counts as taken when the fallback has GET.
    if (refusal_ && !handlerFor(fallback_, request.method)) return refusal_(request);
    // With no fallback at all, every method gets 404, not 405.
    if (fallback_.empty()) return textResponse(404, "Fichier introuvable.");
    return dispatch(fallback_, request);
}

}  // namespace kaldeo::host::http
