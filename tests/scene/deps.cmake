# lib3ds reads the same 3D Studio files as the model oracle; it has no pkg-config entry.
find_library(LIB3DS_LIBRARY NAMES 3ds REQUIRED)
find_path(LIB3DS_INCLUDE_DIR lib3ds/file.h REQUIRED)
list(APPEND QUILLET_TEST_DEPS ${LIB3DS_LIBRARY})
# The scene graph test writes its pictures with giflib through the image suite's peers.
find_package(GIF REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND QUILLET_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/image/Peers.cpp)
list(APPEND QUILLET_TEST_DEPS GIF::GIF JPEG::JPEG)
