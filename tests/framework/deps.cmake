# The sprite template test writes its pictures with giflib through the image suite's peers.
find_package(GIF REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND QUILLET_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/image/Peers.cpp)
list(APPEND QUILLET_TEST_DEPS GIF::GIF JPEG::JPEG)
