# Mesa's off-screen OpenGL draws the same holes as the renderer's peer (GALLIUM_DRIVER picks llvmpipe).
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::QUILLET_OSMESA)
    pkg_check_modules(QUILLET_OSMESA REQUIRED IMPORTED_TARGET osmesa)
endif()
list(APPEND QUILLET_BENCH_DEPS PkgConfig::QUILLET_OSMESA)
