# Regenerates the pictures from candles.txt into a scratch folder and compares them byte for byte
# with the committed ones. Called by CTest with -DPICTUREGEN=... -DSOURCE_DIR=... -DSCRATCH_DIR=...
# -DICON_SIZES=...
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
execute_process(COMMAND "${PICTUREGEN}" "${SOURCE_DIR}/candles.txt" "${SCRATCH_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "picturegen failed: ${status}")
endif()

file(GLOB generated RELATIVE "${SCRATCH_DIR}" "${SCRATCH_DIR}/*")
file(GLOB committed RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.gif" "${SOURCE_DIR}/*.png")
list(SORT generated)
list(SORT committed)
if(NOT generated STREQUAL committed)
    message(FATAL_ERROR "generated files:\n${generated}\ndiffer from committed files:\n${committed}")
endif()
list(LENGTH generated count)
list(LENGTH ICON_SIZES icon_count)
math(EXPR expected "69 + ${icon_count}")
if(NOT count EQUAL expected)
    message(FATAL_ERROR "expected 69 pictures and ${icon_count} icons, got ${count} files")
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
message(STATUS "all ${count} files regenerate byte for byte")
