#pragma once
// Routes a request to its handler: an exact path first, then the longest registered prefix, then
// the fallback. A path that is known but not for the request's method is answered 405 with the
// methods it accepts, or, when the router is built so, handled as if no route named it; a GET
// handler also answers HEAD.
#include <map>
#include <string>
#include <vector>

#include "host/http/http_message.h"

namespace kaldeo::host::http {

using MethodHandlers = std::map<Method, Handler>;

// What a router does with a known path requested with a method it was not registered for.
enum class OtherMethod { Refuse, Fallback };

class Router {
public:
    explicit Router(OtherMethod otherMethod = OtherMethod::Refuse) : otherMethod_(otherMethod) {}
    void add(Method method, std::string path, Handler handler);
    // Every path beginning with `prefix`, such as the command path "/commande/".
    void addPrefix(Method method, std::string prefix, Handler handler);
    // Paths no route names; without a fallback they are answered 404.
    void setFallback(Method method, Handler handler);
    // The answer to a method no fallback takes, instead of the standard 405.
    void setRefusal(Handler handler);

    Response route(Request& request) const;

private:
    std::map<std::string, MethodHandlers, std::less<>> exact_;
    std::vector<std::pair<std::string, MethodHandlers>> prefixes_;  // longest first
    MethodHandlers fallback_;
    Handler refusal_;
    OtherMethod otherMethod_;
};

}  // namespace kaldeo::host::http
