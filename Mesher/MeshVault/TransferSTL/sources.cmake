# The STL tests also give the reader the hostile samples that stopped other readers.
list(APPEND MESHVAULT_TEST_DEFINITIONS
  KORVAN_HOSTILE_SAMPLES="${CMAKE_SOURCE_DIR}/result/tests/data/mutation/hostile")
