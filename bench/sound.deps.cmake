# libsndfile: the peer for MS ADPCM decoding, and the encoder of the file both decode.
if(NOT TARGET PkgConfig::SNDFILE)
    pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
endif()
list(APPEND QUILLET_BENCH_DEPS PkgConfig::SNDFILE)
