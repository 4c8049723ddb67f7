#pragma once
// Effects are data: update() returns them and the runtime performs them, sending each outcome back
// as the message named in `onResult`.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json_access.h"

namespace kaldeo::ui {

// A HostBridge operation. The runtime finds the environment (desktop host, mobile host, plain
// browser) when it performs the call and answers
// {"type": onResult, "environnement": …, "ok": bool, "valeur": …, "erreur": text, "contexte": context}.
struct BridgeCall {
    std::string operation;
    Json args;
    std::string onResult;
    Json context;  // returned untouched with the outcome
};

// A native command of the desktop host (the record store, mostly). The runtime answers
// {"type": onResult, "contexte": context, "reponse": {"ok": true, "resultat": …} or {"ok": false, "erreur": text}}.
struct NativeCommand {
    std::string_view commande;  // one of the names in core/host_commands.h
    Json args;
    std::string onResult;
    Json context = Json::object();
    // Sent at once rather than after the commands before it are answered: a read of the host's
    // own state, such as the progress of the long command those commands wait behind.
    bool outOfTurn = false;
};

// PBKDF2-HMAC-SHA-256 of a secret under a hexadecimal salt, computed in the page (where there is no
// desktop host to ask): with the web cryptography interface, or where the page has none (plain HTTP
// on the shop's network) with the application's own in a worker. The runtime answers
// {"type": onResult, "contexte": context, "empreinte": 64 hex characters} or {…, "erreur": text}.
struct CredentialDigest {
    std::string secret;
    std::string saltHex;
    int iterations = 600000;
    std::string onResult;
    Json context = Json::object();
};

// An HTTP request to the team host that served the page: a secondary device's only link to the
// principal. The runtime answers {"type": onResult, "contexte": context, "reponse": {"statut": n,
// "json": bool, "etag": text, "resultat": body}}, with statut 0 when the host could not be reached;
// the body is read only when the answer says it is JSON.
struct HttpRequest {
    std::string method;       // "GET" or "POST"
    std::string path;
    std::string bearerToken;  // sent as "Authorization: Bearer …" when not empty
    std::optional<Json> body;
    std::string ifNoneMatch;  // the entity tag of the copy held, for a conditional read
    std::string onResult;
    Json context = Json::object();
};

// A PDF drawn from a page layout (core/documents/pdf_layout.h) by the PDF generator, which the
// runtime loads on the first request and runs in a worker. The file's Base64 text never comes back
// through the application: it goes into `then`'s arguments as "contenuBase64" and that host
// operation runs, answered as usual. When drawing fails, the answer is `then` failing, with the
// generator's error and "rendu": false added to its context.
struct PdfRender {
    Json layout;
    BridgeCall then;
};

// Work the application does itself rather than through the runtime: a secondary device reads its
// snapshot tables and sends its changes through its own team client. Resolved inside the
// application before the effects leave it.
struct InAppRequest {
    // SearchOlder: a secondary device asks its host for the records its recent window left out.
    // WriteTicket: a counter ticket, sent as one change the principal takes whole or refuses whole.
    enum class Kind { ReadTable, WriteRecord, ImportRecords, DeleteRecords, SearchOlder, WriteTicket };
    Kind kind;
    Json args;
    std::string onResult;
    Json context = Json::object();
};

// Writes (or, without a value, removes) a key of the page's local or session storage.
struct StorageWrite {
    enum class Area { Local, Session };
    Area area;
    std::string key;
    std::optional<std::string> value;
};

// Starts, replaces or (with a zero interval) stops the named repeating timer; each tick sends
// {"type": onTick, "maintenant": ms, "derniereActivite": ms of the last key or pointer press}.
struct Timer {
    std::string name;
    int intervalMs;
    std::string onTick;
};

// Sets a style property of the document root (a named value such as --kaldeo-field-height).
struct RootStyle {
    std::string property;
    std::string value;
};

// Sets an attribute of the document root (for example data-theme).
struct RootAttribute {
    std::string name;
    std::string value;
};

// Sets or clears a class on the document root.
struct RootClass {
    std::string name;
    bool enabled;
};

struct ScrollToTop {};

// Scrolls the main area (and the window) to this many pixels from the top.
struct ScrollTo {
    double top;
};

// Selects characters [start, end) of the text input with this id.
struct SelectRange {
    std::string elementId;
    int start;
    int end;
};

// Puts the keyboard focus in the element with this id.
struct Focus {
    std::string elementId;
};

// Scrolls the element with this id into view.
struct ScrollIntoView {
    std::string elementId;
};

// Sets window.__kaldeoBackHandled to false and dispatches the application-wide "kaldeo-back" signal.
struct RaiseBack {};

// The back request was consumed: window.__kaldeoBackHandled becomes true.
struct BackHandled {};

// Dispatches a named application-wide signal (for example "kaldeo-back-cal").
struct Signal {
    std::string name;
};

// Puts `text` on the clipboard.
struct CopyText {
    std::string text;
};

// Drops the file the runtime holds for a native command (see ui::onHeldFile), once it is no longer
// needed: a backup's text can take hundreds of megabytes.
struct ReleaseHeldFile {};

// Runs `message` once on a copy of the application, whose page and effects are thrown away, while
// the person waits on slower work (the host checking a PIN): the code that draws the real answer
// is then compiled and ready when that answer comes. Performed after the effects before it.
struct Rehearsal {
    Json message;
};

using Effect = std::variant<BridgeCall, PdfRender, NativeCommand, HttpRequest, InAppRequest, CredentialDigest, StorageWrite, Timer, RootStyle, RootAttribute, RootClass, ScrollToTop, ScrollTo, ScrollIntoView, SelectRange, Focus, RaiseBack, BackHandled, Signal, CopyText, ReleaseHeldFile, Rehearsal>;
using Effects = std::vector<Effect>;

// Takes the effect: a PDF layout of a long register is moved into the result, never copied.
Json effectToJson(Effect effect);

}  // namespace kaldeo::ui
