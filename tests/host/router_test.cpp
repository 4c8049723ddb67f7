/*
 * Checks how the HTTP router picks a handler: exact paths first, then the longest matching prefix,
 * then a fallback, each registered for one method. It also checks the answer when the path is
 * known but the method is not, and when nothing matches. Every handler here answers with its own
 * name, so the response body shows which registration won.
 */
#include <gtest/gtest.h>

#include "host/http/router.h"

using namespace kaldeo::host::http;

namespace {

// The name is captured by value so the handler keeps its own copy after this call returns; it
// answers 200 with that name as its body whatever the request holds.
Handler answering(std::string name) {
    return [name](const Request&) { return textResponse(200, name); };
}

// Returns the value of the first header whose name matches exactly (case counts), or an empty
// string when there is none, which is why cases without an Allow header expect "".
std::string header(const Response& response, std::string_view name) {
    for (const auto& [key, value] : response.headers)
        if (key == name) return value;
    return {};
}

}  // namespace

// The cases show that HEAD is answered by a GET registration. "/commande/lan/etat" takes the
// longer of two matching prefixes. A GET on "/commande/enregistrer" gets 405 with Allow POST
// rather than the fallback, because a POST prefix already claims that path. "/commande" without
// its slash matches no prefix and falls through. Allow lists every method the matched path
// accepts, with HEAD implied by GET.
TEST(Router, ExactPathsThenLongestPrefixThenFallbackWithTheMethodChecked) {
    Router router;
    router.add(Method::Get, "/etat", answering("etat"));
    router.add(Method::Post, "/etat", answering("etat modifié"));
    router.add(Method::Get, "/commande/liste", answering("liste"));
    router.addPrefix(Method::Post, "/commande/", answering("commande"));
    router.addPrefix(Method::Post, "/commande/lan/", answering("commande lan"));
    router.setFallback(Method::Get, answering("site"));

    struct Case { Method method; std::string path; int status; std::string body; std::string allow; };
    const Case cases[] = {
        {Method::Get, "/etat", 200, "etat", ""},
        {Method::Head, "/etat", 200, "etat", ""},
        {Method::Post, "/etat", 200, "etat modifié", ""},
        {Method::Delete, "/etat", 405, "Méthode non autorisée.", "GET, HEAD, POST"},
        {Method::Post, "/commande/enregistrer", 200, "commande", ""},
        {Method::Post, "/commande/lan/etat", 200, "commande lan", ""},
        {Method::Get, "/commande/liste", 200, "liste", ""},
        {Method::Get, "/commande/enregistrer", 405, "Méthode non autorisée.", "POST"},
        {Method::Get, "/commande", 200, "site", ""},
        {Method::Get, "/rejoindre-equipe", 200, "site", ""},
        {Method::Head, "/assets/app.wasm", 200, "site", ""},
        {Method::Post, "/rejoindre-equipe", 405, "Méthode non autorisée.", "GET, HEAD"},
        {Method::Other, "/", 405, "Méthode non autorisée.", "GET, HEAD"},
    };
    for (const Case& c : cases) {
        Request request;
        request.method = c.method;
        request.path = c.path;
        const Response response = router.route(request);
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
        EXPECT_EQ(header(response, "Allow"), c.allow) << c.path;
    }
}

// With no fallback set, a path matching no exact route or prefix gets 404 with this body, not 405.
TEST(Router, WithoutAFallbackAnUnknownPathIsNotFound) {
    Router router;
    router.add(Method::Get, "/etat", answering("etat"));
    Request request;
    request.method = Method::Get;
    request.path = "/ailleurs";
    const Response response = router.route(request);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "Fichier introuvable.");
}
