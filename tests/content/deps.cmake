# The content check decodes the generated JPEG pictures with libjpeg and tests the generator's writers.
find_package(JPEG REQUIRED)
list(APPEND QUILLET_TEST_DEPS JPEG::JPEG content_writers)
