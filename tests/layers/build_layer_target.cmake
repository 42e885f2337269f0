# Builds one layer target (-DBUILD_DIR, -DTARGET, -DHEADER, -DKIND).
# An allowed include must build: the exit code is the build's.
# A forbidden include runs under WILL_FAIL: it exits 1 only when the build
# stopped because HEADER was not found, and 0 when it built or failed for any
# other reason, so that the test reports both as failures.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
message("${out}")
if(KIND STREQUAL "allowed")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET}: \"${HEADER}\" should compile")
  endif()
  return()
endif()
if(result EQUAL 0)
  message("${TARGET}: \"${HEADER}\" was found; the layer is not enforced")
  return()
endif()
string(FIND "${out}" "${HEADER}: No such file or directory" gcc_missing)
string(FIND "${out}" "'${HEADER}' file not found" clang_missing)
if(gcc_missing EQUAL -1 AND clang_missing EQUAL -1)
  message("${TARGET}: the build failed, but not on \"${HEADER}\" being out of reach")
  return()
endif()
message(FATAL_ERROR "${TARGET}: \"${HEADER}\" is out of reach, as it should be")
