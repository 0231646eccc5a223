# Fails when a source of a layer includes a header through "..": a quoted include is looked
# up beside the including file first, so such a path would reach a layer that the including
# layer does not link, whatever its include roots say.
# Usage: cmake -DFILES=a.cpp|b.h|... [-DSTAMP=file] -P check-includes.cmake
string(REPLACE "|" ";" files "${FILES}")
set(refused "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.[/\\\\]")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        list(APPEND refused "${file}: ${line}")
    endforeach()
endforeach()
if(refused)
    list(JOIN refused "\n" refused)
    message(FATAL_ERROR "includes that climb out of their folder:\n${refused}\n"
        "include a header by its layer and name, as \"core/hms.h\"")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
