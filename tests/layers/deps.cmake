# The include check reads the source tree only; it needs no layer beyond the lowest.
set(QUILLET_TEST_LAYER base)
