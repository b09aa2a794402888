# Regenerates the pictures from candles.txt into a scratch folder and compares them byte for byte
# with the committed ones. Called by CTest with -DPICTUREGEN=... -DSOURCE_DIR=... -DSCRATCH_DIR=...
# -DPICTURE_FILES=... (every file the generator must write, as pictures/CMakeLists.txt lists them).
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
execute_process(COMMAND "${PICTUREGEN}" "${SOURCE_DIR}/candles.txt" "${SCRATCH_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "picturegen failed: ${status}")
endif()

file(GLOB generated RELATIVE "${SCRATCH_DIR}" "${SCRATCH_DIR}/*")
file(GLOB committed RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.gif" "${SOURCE_DIR}/*.png")
set(expected ${PICTURE_FILES})
list(SORT generated)
list(SORT committed)
list(SORT expected)
if(NOT generated STREQUAL expected)
    message(FATAL_ERROR "generated files:\n${generated}\ndiffer from the pictures the build lists:\n${expected}")
endif()
if(NOT committed STREQUAL expected)
    message(FATAL_ERROR "committed files:\n${committed}\ndiffer from the pictures the build lists:\n${expected}")
endif()

set(differing)
foreach(name IN LISTS generated)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH_DIR}/${name}" "${SOURCE_DIR}/${name}"
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        list(APPEND differing "${name}")
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "regenerated files differ from the committed ones: ${differing}\n"
                        "run picturegen pictures/candles.txt pictures/ and commit the result")
endif()
list(LENGTH generated count)
message(STATUS "all ${count} files regenerate byte for byte")
