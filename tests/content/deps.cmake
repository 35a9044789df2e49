# The content check decodes the generated JPEG pictures with libjpeg, tests the generator's writers, and
# reads every model and GIF once more with lib3ds and giflib, well-kept readers of the same formats.
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_library(LIB3DS_LIBRARY NAMES 3ds REQUIRED)
find_path(LIB3DS_INCLUDE_DIR lib3ds/file.h REQUIRED)
list(APPEND QUILLET_TEST_DEPS JPEG::JPEG GIF::GIF ${LIB3DS_LIBRARY} content_writers)
# The content check reads the generated courses and the copied templates of this build.
list(APPEND QUILLET_TEST_NEEDS content gui_resources)
# The title music's test reads the module with libopenmpt itself (the program opens it only when music plays).
list(APPEND QUILLET_TEST_DEPS PkgConfig::OPENMPT)
