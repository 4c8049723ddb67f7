# Windows (cross-built with MinGW-w64): zlib from Debian's libz-mingw-w64-dev, the JSON library's
# headers from Debian's nlohmann-json3-dev, and the sources scripts/windows_sources.sh lays in
# .deps/windows compiled here: SQLite's amalgamation, the QR encoder and GoogleTest.
set(windows_deps ${CMAKE_SOURCE_DIR}/.deps/windows)
if(NOT EXISTS ${windows_deps}/sqlite/sqlite3.c OR NOT EXISTS ${windows_deps}/qrcodegen/qrcodegen.cpp)
  message(FATAL_ERROR "Sources de la construction Windows absentes : lancer scripts/setup.sh windows")
endif()

find_package(Threads REQUIRED)

add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION ${CMAKE_FIND_ROOT_PATH}/lib/libz.a
                                            INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_FIND_ROOT_PATH}/include)

# Only the JSON library's own folder of the build machine's headers is seen, never the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json-include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/json-include/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/json-include)

# SQLite's default settings, as in Debian's build: the store sets WAL and synchronous=FULL itself
# when it opens the file.
add_library(kaldeo_sqlite STATIC ${windows_deps}/sqlite/sqlite3.c)
target_include_directories(kaldeo_sqlite SYSTEM PUBLIC ${windows_deps}/sqlite)
target_compile_options(kaldeo_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS kaldeo_sqlite)

add_library(kaldeo_qrcodegen STATIC ${windows_deps}/qrcodegen/qrcodegen.cpp)
target_include_directories(kaldeo_qrcodegen SYSTEM PUBLIC ${windows_deps})

# GoogleTest from the sources of Debian's googletest package (which names its targets GTest::gtest
# and GTest::gtest_main).
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(kaldeo_system INTERFACE)
target_link_libraries(kaldeo_system INTERFACE kaldeo_qrcodegen ws2_32 iphlpapi bcrypt shell32 advapi32)
set(other_system_suffix linux)
