# The controls are part of the framework.
set(QUILLET_TEST_LAYER framework)
