# Product and outside-service settings: cache variables, written into
# generated/zuna_build_settings.h. A release build sets its own values.
set(ZUNA_HOME_PAGE "http://127.0.0.1:8765/apps/zuna-games/" CACHE STRING "Address of the home page")
configure_file(${CMAKE_SOURCE_DIR}/cmake/zuna_build_settings.h.in ${CMAKE_BINARY_DIR}/generated/zuna_build_settings.h @ONLY)
