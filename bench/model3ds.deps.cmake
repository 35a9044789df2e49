# lib3ds, the peer that reads the same 3D Studio file.
find_library(LIB3DS_LIBRARY NAMES 3ds REQUIRED)
list(APPEND QUILLET_BENCH_DEPS ${LIB3DS_LIBRARY})
