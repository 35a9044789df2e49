# The file tests make their zip archives with minizip's writer.
list(APPEND QUILLET_TEST_DEPS PkgConfig::MINIZIP)
