# SQLite and simdjson for the android preset, compiled from their
# amalgamations (sqlite3.c / sqlite3.h and simdjson.cpp / simdjson.h) in
# ZUNA_ANDROID_THIRD_PARTY: the NDK has no SQLite, and the host's simdjson is
# built for the host. Use the versions docs/architecture.md lists for Debian.
set(ZUNA_ANDROID_THIRD_PARTY "${CMAKE_SOURCE_DIR}/third_party" CACHE PATH
    "Folder holding sqlite3.c, sqlite3.h, simdjson.cpp and simdjson.h for the Android build")

foreach(_file sqlite3.c sqlite3.h simdjson.cpp simdjson.h)
  if(NOT EXISTS "${ZUNA_ANDROID_THIRD_PARTY}/${_file}")
    message(FATAL_ERROR "The android preset needs ${_file} in ZUNA_ANDROID_THIRD_PARTY (${ZUNA_ANDROID_THIRD_PARTY}): the SQLite and simdjson amalgamations.")
  endif()
endforeach()

add_library(zuna_sqlite STATIC "${ZUNA_ANDROID_THIRD_PARTY}/sqlite3.c")
target_include_directories(zuna_sqlite PUBLIC "${ZUNA_ANDROID_THIRD_PARTY}")
# The store's own settings (WAL, synchronous=FULL) are set per connection.
target_compile_definitions(zuna_sqlite PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
set_target_properties(zuna_sqlite PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(zuna_simdjson STATIC "${ZUNA_ANDROID_THIRD_PARTY}/simdjson.cpp")
target_include_directories(zuna_simdjson PUBLIC "${ZUNA_ANDROID_THIRD_PARTY}")
set_target_properties(zuna_simdjson PROPERTIES POSITION_INDEPENDENT_CODE ON)

set(ZUNA_SQLITE_LIBRARY zuna_sqlite)
set(ZUNA_SIMDJSON_LIBRARY zuna_simdjson)
