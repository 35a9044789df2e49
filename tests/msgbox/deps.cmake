# The pad's pictures are written by the content generator's GIF encoder.
list(APPEND QUILLET_TEST_DEPS content_writers)
