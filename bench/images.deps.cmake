# The peers of the image benchmarks: giflib's decoder and a bare libjpeg decode loop.
find_package(GIF REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND QUILLET_BENCH_DEPS GIF::GIF JPEG::JPEG)
