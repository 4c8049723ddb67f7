/*
 * Streams a backup document through a ByteReader without holding it. DocumentReading walks the
 * top-level object member by member. Each array belonging to a module table goes to the sink
 * record by record, as raw JSON text that has been checked, together with its id. Only the
 * "structure" member is parsed, and every other member is checked and skipped. written_ remembers
 * the tables already sent, so that a later non-array value for one of them is refused. A failure
 * of the source is returned in place of any parsing message.
 */
#include "core/backup_document.h"

#include <set>

#include "core/catalogue/module_catalogue.h"
#include "core/json_scanner.h"
#include "core/streamed_json.h"

namespace kaldeo {

namespace {

// Longest value kept whole: a record, the organisation profile with its logo, a member's name.
constexpr std::size_t maxValueBytes = 64 * 1024 * 1024;

// The record's "id" when it is a text (the last one, should it repeat); "" otherwise.
std::string recordId(std::string_view record) {
    const auto id = memberText(record, "id");
    // A number or any other non-text id gives "", since only a value starting with a quote is
    // decoded.
    if (!id || !id->starts_with('"')) return "";
    return JsonScanner(*id).string().value_or("");
}

bool isModuleTable(std::string_view name) { return findModuleByTable(name) != nullptr; }

class DocumentReading {
public:
    DocumentReading(ByteReader& reader, BackupDocumentSink& sink) : reader_(reader), sink_(sink) {}

    Result<std::optional<Json>> run() {
        if (!reader_.consume('{')) return unreadable("document is not an object");
        if (!reader_.consume('}')) {
            do {
                const auto name = readString(reader_, maxValueBytes);
                if (!name || !reader_.consume(':')) return unreadable("member name not read");
                KALDEO_TRY(readMember(*name));
            } while (reader_.consume(','));
            if (!reader_.consume('}')) return unreadable("object not closed");
        }
        // Only white space may follow the closing brace. peek gives -1 both at the end and after a
        // failure, so the failure is checked separately just below.
        reader_.skipSpace();
        if (reader_.peek() >= 0) return unreadable("text after the document");
        if (reader_.failure()) return *reader_.failure();
        return structure_;
    }

private:
    Error unreadable(std::string detail) const {
        if (reader_.failure()) return *reader_.failure();
        return makeError("Document de sauvegarde illisible.", std::move(detail) + " at byte " + std::to_string(reader_.position()));
    }

    Result<void> readMember(const std::string& name) {
        reader_.skipSpace();
        // Peeking after the white space tells an array from any other value without taking it;
        // table() takes the '[' itself.
        const bool array = reader_.peek() == '[';
        if (isModuleTable(name)) {
            if (array) return table(name);
            // A table first seen as an array and later as something else is refused. A non-array
            // value that comes before any array falls through and is skipped.
            if (written_.count(name)) return unreadable("table " + name + " given as an array, then otherwise");
        }
        if (name == "structure") {
            const auto text = captureValue(reader_, maxValueBytes);
            const auto parsed = text ? parseJson(*text) : std::nullopt;
            if (!parsed) return unreadable("structure not read");
            // A structure that parses but is not an object clears any earlier one, since the last
            // value counts.
            structure_ = parsed->is_object() ? std::optional<Json>(*parsed) : std::nullopt;
            return {};
        }
        // One level of depth is already used by the enclosing document object.
        if (!skipValue(reader_, maxJsonDepth - 1, maxValueBytes)) return unreadable("member " + name + " not read");
        return {};
    }

    Result<void> table(const std::string& name) {
        // beginTable comes before the '[' is taken, so a table repeated as an array begins again
        // at the sink.
        KALDEO_TRY(sink_.beginTable(name));
        written_.insert(name);
        reader_.take();
        if (reader_.consume(']')) return {};
        do {
            const auto text = captureValue(reader_, maxValueBytes);
            // Each record is captured as text and checked for depth and validity before it reaches
            // the sink; its id is read from that same text.
            if (!text || exceedsJsonDepth(*text) || !isValidJson(*text)) return unreadable("a record of " + name + " not read");
            KALDEO_TRY(sink_.record(recordId(*text), *text));
        } while (reader_.consume(','));
        if (!reader_.consume(']')) return unreadable("records of " + name + " not closed");
        return {};
    }

    ByteReader& reader_;
    BackupDocumentSink& sink_;
    std::set<std::string, std::less<>> written_;
    std::optional<Json> structure_;
};

}  // namespace

Result<std::optional<Json>> readBackupDocument(ByteReader& reader, BackupDocumentSink& sink) {
    return DocumentReading(reader, sink).run();
}

}  // namespace kaldeo
