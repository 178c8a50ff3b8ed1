# Fails when a text of the program is missing from the English translation,
# is not translated, or the translation holds a text the program no longer has.
#   cmake -DLUPDATE=... -DSOURCE_DIR=... -DWORK_DIR=... -P CheckTranslations.cmake
set(ts "${WORK_DIR}/vantrell_en-check.ts")
configure_file("${SOURCE_DIR}/translations/vantrell_en.ts" "${ts}" COPYONLY)
execute_process(COMMAND "${LUPDATE}" -locations none -source-language ja_JP -target-language en
                        "${SOURCE_DIR}/src" -ts "${ts}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${errors}")
endif()
file(STRINGS "${ts}" lines)
set(problems "")
set(source "")
foreach(line IN LISTS lines)
    if(line MATCHES "<source>")
        set(source "${line}")
    elseif(line MATCHES "type=\"(unfinished|vanished|obsolete)\"")
        list(APPEND problems "${CMAKE_MATCH_1}: ${source}")
    endif()
endforeach()
if(problems)
    list(JOIN problems "\n  " listed)
    message(FATAL_ERROR "translations/vantrell_en.ts is not up to date (run lupdate, then translate):\n  ${listed}")
endif()
