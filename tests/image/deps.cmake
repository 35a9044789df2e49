# giflib (encoder and reference decoder) for the GIF oracle; pkg-config has no entry for it.
find_package(GIF REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND QUILLET_TEST_DEPS GIF::GIF JPEG::JPEG)
