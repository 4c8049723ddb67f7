# Linux: the libraries come from Debian's development packages.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(QRCODEGEN REQUIRED IMPORTED_TARGET qrcodegencpp)
find_package(nlohmann_json 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)

add_library(kaldeo_system INTERFACE)
target_link_libraries(kaldeo_system INTERFACE PkgConfig::GLIB PkgConfig::QRCODEGEN OpenSSL::Crypto ${CMAKE_DL_LIBS})
set(other_system_suffix windows)
