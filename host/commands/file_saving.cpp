/*
 * Saves into the named folder under the documents folder by writing a hidden partial file beside
 * the target and renaming it over the target. saveLocalFile decodes the Base64 content, hands
 * saveLocalFileWith a writer for those bytes, and then may open the saved file.
 */
#include "host/commands/file_saving.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "core/base64.h"
#include "host/sanitize_name.h"

namespace kaldeo::host {

namespace fs = std::filesystem;

Result<std::string> saveLocalFileWith(const std::string& dossierApp, const std::string& nomFichier, const fs::path& documentsFolder,
                                      const std::function<void(std::ostream&)>& write) {
    const std::string folder = sanitizeName(dossierApp, "KALDEO");
    const std::string file = sanitizeName(nomFichier, "document-kaldeo.pdf");
    const fs::path directory = documentsFolder / folder;
    std::error_code error;
    fs::create_directories(directory, error);
    // create_directories reports no error when the folder already exists, so is_directory is what
    // catches a non-folder entry of that name.
    if (error || !fs::is_directory(directory))
        return makeError("Création dossier impossible : " + (error ? error.message() : directory.string() + " n'est pas un dossier"),
                         directory.string());

    // Written beside the target then renamed over it, so an interrupted save never leaves a
    // truncated file in place of the previous one.
    const fs::path target = directory / file;
    const fs::path partial = directory / ("." + file + ".partiel");
    bool written = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (out) write(out);
        // The stream is flushed before its state is read, so write failures still held in its
        // buffer show up in written.
        out.flush();
        written = static_cast<bool>(out);
    }
    // Removed once closed: Windows keeps an open file.
    if (!written) {
        fs::remove(partial, error);
        return makeError("Écriture fichier impossible : " + target.string(), "write failed");
    }
    // rename replaces an existing target file, which is how a file of the same name gets
    // overwritten.
    fs::rename(partial, target, error);
    if (error) {
        // A separate error code keeps the rename's error intact for the message.
        std::error_code ignored;
        fs::remove(partial, ignored);
        return makeError("Écriture fichier impossible : " + error.message(), target.string());
    }
    return target.string();
}

Result<std::string> saveLocalFile(const FileSaveRequest& request, const fs::path& documentsFolder,
                                  const std::function<void(const std::string&)>& openFile) {
    // Invalid Base64 fails here, before any folder or file is created.
    const std::string bytes = KALDEO_TRY(decodeBase64(request.contenuBase64));
    const std::string target = KALDEO_TRY(saveLocalFileWith(request.dossierApp, request.nomFichier, documentsFolder, [&](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }));
    // The opener's outcome is not checked, so the path is returned once the file is saved.
    if (request.ouvrirApres && openFile) openFile(target);
    return target;
}

}  // namespace kaldeo::host
