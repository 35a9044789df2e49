# lib3ds reads the same 3D Studio files as the model oracle; it has no pkg-config entry.
find_library(LIB3DS_LIBRARY NAMES 3ds REQUIRED)
find_path(LIB3DS_INCLUDE_DIR lib3ds/file.h REQUIRED)
list(APPEND QUILLET_TEST_DEPS ${LIB3DS_LIBRARY})
