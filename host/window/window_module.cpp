/*
 * Desktop window module built on GTK and WebKitGTK, run through kaldeoRunWindow until its window
 * closes. It gives the web view its own data folder under host.dataFolder. Every page request on
 * the "kaldeo" scheme is answered by host.file. Script messages posted to the "kaldeo" handler go
 * to host.call. Answers may come back on any thread, so each one is queued to the GTK main loop
 * with g_idle_add before it settles the page's promise.
 */
#include "host/window/window_module.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "core/app_info.h"

namespace kaldeo::host {

namespace {

// Used both to register the scheme and its security flags; startAddress must use the same scheme
// so the page loads through serveScheme.
constexpr const char* scheme = "kaldeo";
constexpr const char* startAddress = "kaldeo://app/index.html";

// The window's page and files, as every other surface serves them.
void serveScheme(WebKitURISchemeRequest* request, gpointer data) {
    const auto* host = static_cast<const WindowHost*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A request without a path is served as the root.
    const SiteFile file = host->file(path ? path : "/");
    // g_bytes_new copies the body, so the response does not depend on `file` outliving this
    // function.
    GBytes* bytes = g_bytes_new(file.body.data(), file.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(file.body.size()));
    // The status comes from the SiteFile, so a missing file reaches the page as an HTTP status
    // rather than a failed load.
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(file.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, file.mediaType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : file.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

// Holds what deliverReply needs on the main loop: a reference to the reply and to the message's
// JavaScript context, plus the answer text.
struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string answer;  // JSON text
};

// Runs once on the GTK main thread (G_SOURCE_REMOVE). It settles the promise with the answer as a
// JavaScript string, drops both references and frees `pending`, so each reply must be delivered
// exactly once.
gboolean deliverReply(gpointer data) {
    auto* pending = static_cast<PendingReply*>(data);
    JSCValue* value = jsc_value_new_string(pending->context, pending->answer.c_str());
    webkit_script_message_reply_return_value(pending->reply, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(pending->reply);
    g_object_unref(pending->context);
    delete pending;
    return G_SOURCE_REMOVE;
}

// {commande, args} from the page, handed to the host as it came; the promise is settled with the
// answer's JSON text, {ok, resultat} or {ok: false, erreur}. Messages arrive here, on the interface
// thread, in the order the page posted them.
gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    const auto* host = static_cast<const WindowHost*>(data);
    // A message that cannot be turned into JSON text is passed on as an empty request.
    gchar* text = jsc_value_to_json(message, 0);
    std::string request = text ? text : "";
    g_free(text);
    // References are taken because the answer may arrive after this handler has returned.
    auto* pending = new PendingReply{webkit_script_message_reply_ref(reply),
                                     JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), {}};
    // The reply callback may run on any thread, so it only stores the answer and schedules
    // deliverReply rather than touching WebKit itself.
    host->call(std::move(request), [pending](std::string answer) {
        pending->answer = std::move(answer);
        g_idle_add(deliverReply, pending);
    });
    // TRUE tells WebKit the reply will be given later, through the kept reply object.
    return TRUE;
}

}  // namespace

}  // namespace kaldeo::host

// The entry the program looks up by name (windowEntryName) once the module is loaded.
extern "C" __attribute__((visibility("default"))) std::string kaldeoRunWindow(const kaldeo::host::WindowHost& host) {
    using namespace kaldeo::host;
    // Fails when no display can be opened; the returned text is the reason shown to the user.
    if (!gtk_init_check(nullptr, nullptr)) return "l'affichage ne répond pas";

    // Website data and cache go under dataFolder/webkit and a sibling webkit-cache folder.
    const std::string webData = (host.dataFolder / "webkit").string();
    WebKitWebsiteDataManager* dataManager = webkit_website_data_manager_new(
        "base-data-directory", webData.c_str(), "base-cache-directory", (webData + "-cache").c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(dataManager);
    // `host` is passed as user data to the handlers; it outlives the context, because this
    // function does not return before gtk_main does.
    webkit_web_context_register_uri_scheme(context, scheme, serveScheme, const_cast<WindowHost*>(&host), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The handler name must match the detail of the signal connected just below.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "kaldeo", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::kaldeo", G_CALLBACK(onScriptMessage),
                     const_cast<WindowHost*>(&host));

    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window, "main");
    gtk_window_set_title(GTK_WINDOW(window), std::string(kaldeo::app_info::nom).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
    gtk_container_add(GTK_CONTAINER(window), view);
    // Closing the window quits the main loop, which lets the unrefs and the empty, successful
    // return run.
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), startAddress);
    gtk_widget_show_all(window);
    gtk_main();

    g_object_unref(content);
    g_object_unref(context);
    g_object_unref(dataManager);
    return {};
}
