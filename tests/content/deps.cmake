# The content check decodes the generated JPEG pictures with libjpeg.
find_package(JPEG REQUIRED)
list(APPEND QUILLET_TEST_DEPS JPEG::JPEG)
