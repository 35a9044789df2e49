# Mesa's off-screen OpenGL (llvmpipe or softpipe, chosen by GALLIUM_DRIVER) as the renderer's peer.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::QUILLET_OSMESA)
    pkg_check_modules(QUILLET_OSMESA REQUIRED IMPORTED_TARGET osmesa)
endif()
list(APPEND QUILLET_BENCH_DEPS PkgConfig::QUILLET_OSMESA)
