# libsndfile: its MS ADPCM encoder makes the test files, its decoder is the oracle.
if(NOT TARGET PkgConfig::SNDFILE)
    pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
endif()
list(APPEND QUILLET_TEST_DEPS PkgConfig::SNDFILE)
