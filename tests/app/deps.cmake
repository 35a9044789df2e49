# The qtool path test writes its GIF with the content generator's encoder.
list(APPEND QUILLET_TEST_DEPS content_writers)
