# Configures the embedding project of this folder afresh in BINARY_DIR, with the
# given generator and compilers, and builds its "wizardstate" target there.
# Run as: cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DC_COMPILER=...
#         -DCXX_COMPILER=... -P BuildSubproject.cmake
# The compiler cache stays off: its files would go to the user's home, outside
# the test's folder, and this build is made afresh each time anyway.
file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env CCACHE_DISABLE=1
          "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/subproject" -B "${BINARY_DIR}" -G "${GENERATOR}"
          "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DCMAKE_BUILD_TYPE=Debug
          "-DEMBEDDED_SOURCE_DIR=${SOURCE_DIR}"
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the embedding project did not configure")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env CCACHE_DISABLE=1
                        "${CMAKE_COMMAND}" --build "${BINARY_DIR}" --target wizardstate --parallel 2
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the embedded project's wizard state machine did not build")
endif()
