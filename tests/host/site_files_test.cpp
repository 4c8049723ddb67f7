/*
 * Checks that siteFile answers each request path with the right status, media type, caching header
 * and security policy, and that only page paths get the host description inlined into the body. A
 * table of cases runs through one loop, and the local header helper reads single header values out
 * of each response.
 */
#include <gtest/gtest.h>

#include "host/assets/site_files.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

// Returns the value of the first header whose name matches exactly, or an empty string when there
// is none, so a 404 without Cache-Control compares equal to the empty expectation.
std::string header(const SiteFile& file, std::string_view name) {
    for (const auto& [key, value] : file.headers)
        if (key == name) return value;
    return {};
}

}  // namespace

TEST(SiteFiles, ThePageForTheRootAndTheApplicationsAddressesTheFilesByPathAndNotFoundElse) {
    const Json description{{"canal", "http"}, {"secret", "s</script>"}};
    struct Case { std::string path; int status; std::string mediaType; std::string cacheControl; bool page; };
    const Case cases[] = {
        {"/", 200, "text/html; charset=utf-8", "no-store", true},
        {"", 200, "text/html; charset=utf-8", "no-store", true},
        {"/index.html", 200, "text/html; charset=utf-8", "no-store", true},
        {"/rejoindre-equipe", 200, "text/html; charset=utf-8", "no-store", true},
        {"/v1.2/equipe", 200, "text/html; charset=utf-8", "no-store", true},  // only the last segment counts
        {"/assets/app.wasm", 200, "application/wasm", "no-cache", false},
        {"/assets/runtime.js", 200, "text/javascript; charset=utf-8", "no-cache", false},
        {"/assets/polices/inter-latin-400-normal.woff2", 200, "font/woff2", "no-cache", false},
        {"/favicon.svg", 200, "image/svg+xml", "no-cache", false},
        {"/absent.js", 404, "text/plain; charset=utf-8", "", false},
        {"/../../etc/passwd.txt", 404, "text/plain; charset=utf-8", "", false},
    };
    for (const Case& c : cases) {
        const SiteFile file = siteFile(c.path, description);
        EXPECT_EQ(file.status, c.status) << c.path;
        EXPECT_EQ(file.mediaType, c.mediaType) << c.path;
        EXPECT_EQ(header(file, "Cache-Control"), c.cacheControl) << c.path;
        // The policy prefix must be present exactly when the status is 200, so no 404 carries it.
        EXPECT_EQ(header(file, "Content-Security-Policy").rfind("default-src 'self'", 0) == 0, c.status == 200) << c.path;
        EXPECT_EQ(file.body.find(R"(window.__KALDEO_HOTE__={"canal":"http","secret":"s\u003c/script>"};)") != std::string::npos, c.page)
            << c.path;
        // Every unknown path, including one that climbs out with "..", gets the same fixed French
        // body.
        if (c.status == 404) {
            EXPECT_EQ(file.body, "Fichier introuvable.");
        }
    }
}
