#pragma once
// Saving a produced file into the application's folder of the user's documents.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "core/result.h"

namespace kaldeo::host {

struct FileSaveRequest {
    std::string dossierApp;
    std::string nomFichier;
    std::string contenuBase64;
    bool ouvrirApres = false;
};

// Decodes the content, creates {documents}/{folder} and writes the file there, replacing a file of
// the same name; returns the full path. `openFile` receives the path when ouvrirApres is set; its
// failure is ignored because the file is saved all the same.
// The same saving with the content written by `write` into the file's stream, for files too large to
// hold as Base64 text: the folder and file names go through the same rules, and the file appears
// whole or not at all.
Result<std::string> saveLocalFileWith(const std::string& dossierApp, const std::string& nomFichier,
                                      const std::filesystem::path& documentsFolder, const std::function<void(std::ostream&)>& write);

Result<std::string> saveLocalFile(const FileSaveRequest& request, const std::filesystem::path& documentsFolder,
                                  const std::function<void(const std::string&)>& openFile);

}  // namespace kaldeo::host
