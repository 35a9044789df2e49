# The pad's pictures are written by the content generator's GIF encoder.
list(APPEND QUILLET_TEST_DEPS content_writers)
# The message box and the input pad are part of the framework.
set(QUILLET_TEST_LAYER framework)
