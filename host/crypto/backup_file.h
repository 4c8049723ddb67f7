#pragma once
// The encrypted backup file: one JSON object whose keys come in this order, written with an
// indentation of two spaces and each array element on its own line:
//   version 1, algorithme "AES-256-GCM", kdf "PBKDF2-SHA-256", iterations (PBKDF2 count),
//   sel (salt bytes), iv (AES-GCM nonce bytes), donnees (ciphertext followed by the 16-byte tag),
// every byte written as a decimal number from 0 to 255. That layout is byte for byte what
// JavaScript's JSON.stringify(file, null, 2) gives, so files are interchangeable with a page.
//
// A file carries about nine bytes of text per encrypted byte (a shop's 130 MB of records make a
// 1.2 GB file), so neither direction goes through a JSON tree, and reading never holds the file:
// one pass over its text finds the parts, a second one decrypts the ciphertext as it is read.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_reader.h"
#include "core/result.h"

namespace kaldeo::host {

inline constexpr unsigned backupIterations = 600000;

// What the user reads for any file that cannot be opened, whatever the reason: a wrong passphrase
// and a damaged file are indistinguishable to the authenticated decryption anyway.
inline constexpr std::string_view backupUnreadableMessage = "Phrase secrète incorrecte ou fichier de sauvegarde invalide.";

struct BackupFile {
    unsigned iterations = backupIterations;
    std::vector<unsigned char> sel;
    std::vector<unsigned char> iv;
    std::vector<unsigned char> donnees;
};

void writeBackupFile(const BackupFile& file, std::ostream& out);

// Writes the file's text up to its "donnees" array, whose values follow through ByteArrayWriter.
void writeBackupFileHead(unsigned iterations, const std::vector<unsigned char>& sel, const std::vector<unsigned char>& iv, std::ostream& out);

// Writes one member of byte values of the file as its bytes come: the member's name, one line
// per value, and the closing bracket with what follows it (the file's end for the last member).
class ByteArrayWriter {
public:
    ByteArrayWriter(std::ostream& out, std::string_view key);
    void write(const unsigned char* bytes, std::size_t count);
    void close(bool last);

private:
    std::ostream& out_;
    std::string chunk_;  // lines gathered before each stream call: one call per byte would dominate
    bool any_ = false;
};

// Where the parts of a backup file lie, the ciphertext being left where it is.
struct BackupFileLayout {
    unsigned iterations = backupIterations;
    std::vector<unsigned char> sel;
    std::vector<unsigned char> iv;
    std::uint64_t donneesAt = 0;     // position of the opening bracket of the "donnees" array
    std::uint64_t donneesBytes = 0;  // how many byte values it holds
};

// Reads the whole file from `reader`: `sel`, `iv`, `iterations` (backupIterations when absent or
// zero) and where `donnees` lies (the last of each, should one repeat); other members are checked
// to be JSON and otherwise ignored. Fails on anything that is not such an object, on a missing
// byte array and on an element of `sel` or `iv` that is not a byte value. The elements of
// `donnees` are only counted here: they are checked as they are read for decryption.
Result<BackupFileLayout> scanBackupFile(ByteReader& reader);

// Reads the byte values of an array from its opening bracket, one at a time.
class ByteArrayReader {
public:
    explicit ByteArrayReader(ByteReader& reader) : reader_(reader) {}
    // The next value; nullopt after the closing bracket, and for anything that is not a byte
    // value (then failed() tells).
    std::optional<unsigned char> next();
    // Up to `most` next values into `out`: how many, fewer only at the closing bracket or a fault.
    std::size_t read(unsigned char* out, std::size_t most);
    bool failed() const { return failed_; }

private:
    // The values after a first one that lie whole in the reader's buffer, read in one tight loop:
    // a backup's ciphertext is tens of millions of them.
    std::size_t readBuffered(unsigned char* out, std::size_t most);

    ByteReader& reader_;
    bool opened_ = false, closed_ = false, failed_ = false, afterValue_ = false;
};

}  // namespace kaldeo::host
