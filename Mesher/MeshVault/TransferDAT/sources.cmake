# The DAT tests read their fixtures from tests/data.
list(APPEND MESHVAULT_TEST_DEFINITIONS TRANSFERDAT_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")
